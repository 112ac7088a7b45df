// An in-memory stand-in for the library file, for the fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>

namespace memory_runtime {

// The next TxtOpen of FileName() reads these bytes.
void SetFile(const uint8_t* data, size_t size);
const char* FileName();

}  // namespace memory_runtime
