// Memory blocks from DOS on the virtual PC: what a block holds, the largest block as it shrinks
// and grows back, and a request one paragraph past it.
#include <gtest/gtest.h>

#include "platform/seam.h"
#include "runtime/runtime.h"
#include "runtime_fixture.h"

namespace {

using FarMemory = RuntimeTest;

TEST_F(FarMemory, ABlockHoldsWhatIsWrittenAcrossItsSegments) {
  // 160 KiB: more than one segment, as a long file list needs.
  const uint16_t paragraphs = 0x2800;
  const uint16_t block = rt::AllocateFar(paragraphs);
  ASSERT_NE(block, 0);
  for (uint16_t p = 0; p < paragraphs; p = static_cast<uint16_t>(p + 0x400)) {
    platform::PokeWord(static_cast<uint16_t>(block + p), 0, p);
  }
  platform::PokeByte(static_cast<uint16_t>(block + paragraphs - 1), 15, 0x5A);
  for (uint16_t p = 0; p < paragraphs; p = static_cast<uint16_t>(p + 0x400)) {
    EXPECT_EQ(platform::PeekWord(static_cast<uint16_t>(block + p), 0), p);
  }
  EXPECT_EQ(platform::PeekByte(static_cast<uint16_t>(block + paragraphs - 1), 15), 0x5A);
  rt::FreeFar(block);
}

TEST_F(FarMemory, TheLargestBlockIsGivenAndOneParagraphMoreIsNot) {
  const uint16_t largest = rt::LargestFar();
  ASSERT_GT(largest, 0x1000);
  EXPECT_EQ(rt::AllocateFar(static_cast<uint16_t>(largest + 1)), 0);
  const uint16_t first = rt::AllocateFar(0x1000);
  ASSERT_NE(first, 0);
  // A block costs its paragraphs and the one of its header.
  EXPECT_EQ(rt::LargestFar(), largest - 0x1001);
  const uint16_t rest = rt::AllocateFar(rt::LargestFar());
  EXPECT_NE(rest, 0);
  EXPECT_EQ(rt::LargestFar(), 0);
  EXPECT_EQ(rt::AllocateFar(1), 0);
  rt::FreeFar(rest);
  rt::FreeFar(first);
  EXPECT_EQ(rt::LargestFar(), largest);
}

TEST_F(FarMemory, ABlockShrinksToGiveBackItsTailAndKeepsItsStart) {
  const uint16_t largest = rt::LargestFar();
  const uint16_t block = rt::AllocateFar(largest);
  ASSERT_NE(block, 0);
  platform::PokeWord(block, 0, 0x1234);
  EXPECT_EQ(rt::LargestFar(), 0);
  ASSERT_TRUE(rt::ResizeFar(block, 0x100));
  EXPECT_EQ(platform::PeekWord(block, 0), 0x1234);
  EXPECT_EQ(rt::LargestFar(), largest - 0x101);
  // Back to its whole size, and one paragraph past what there is.
  EXPECT_TRUE(rt::ResizeFar(block, largest));
  EXPECT_FALSE(rt::ResizeFar(block, static_cast<uint16_t>(largest + 1)));
  rt::FreeFar(block);
  EXPECT_EQ(rt::LargestFar(), largest);
}

}  // namespace
