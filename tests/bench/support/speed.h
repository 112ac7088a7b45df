// dospc's speed on one of the assembled test programs: emulated instructions per second of wall
// time, printed as one line of a table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace bench {

// Runs `program` with drive C: on `drive` (read-only), typing `keys`, until it ends or has run
// `limit` instructions (0: no limit), and prints a line led by `what` in `width` columns.
void PrintSpeed(const char* what, int width, const std::filesystem::path& drive,
                const std::string& program, const std::string& keys, uint64_t limit);

}  // namespace bench
