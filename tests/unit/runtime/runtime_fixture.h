// A fresh virtual PC with a runtime as at program start, for the runtime's host tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/seam.h"
#include "runtime/runtime.h"
#include "virtual_pc.h"

class RuntimeTest : public VirtualPcTest {
 protected:
  void SetUp() override {
    VirtualPcTest::SetUp();
    rt::ResetState();
  }
  void TearDown() override {
    rt::ResetState();
    VirtualPcTest::TearDown();
  }
  // The strings of an environment block in emulated memory, joined by '|'.
  static std::string EnvironmentStrings(uint16_t segment) {
    std::string text;
    for (uint16_t at = 0;
         platform::PeekByte(segment, at) != 0 || platform::PeekByte(segment, at + 1) != 0; ++at) {
      const char c = static_cast<char>(platform::PeekByte(segment, at));
      text += c == '\0' ? '|' : c;
    }
    return text;
  }
};
