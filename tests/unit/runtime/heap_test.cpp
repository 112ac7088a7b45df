// The heap on the host: zero-filled blocks, first-fit reuse, merging of free neighbours, a
// sound heap after failures, bad frees and a long random run.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "runtime/runtime.h"

namespace {

class Heap : public ::testing::Test {
 protected:
  void SetUp() override { rt::ResetState(); }
  void TearDown() override { rt::ResetState(); }
};

bool AllZero(const void* block, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(block);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST_F(Heap, BlocksAreZeroFilledEvenWhenReused) {
  auto* a = static_cast<uint8_t*>(rt::Allocate(300));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(AllZero(a, 300));
  std::memset(a, 0xee, 300);
  rt::Free(a);
  auto* b = static_cast<uint8_t*>(rt::Allocate(200));
  EXPECT_EQ(b, a) << "first fit takes the freed block";
  EXPECT_TRUE(AllZero(b, 200));
  EXPECT_TRUE(rt::HeapIsSound());
}

TEST_F(Heap, FreedNeighboursMergeWhateverTheOrder) {
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}, {1, 2, 0}};
  for (const auto& order : orders) {
    rt::ResetState();
    void* blocks[3];
    for (void*& b : blocks) b = rt::Allocate(10000);
    void* guard = rt::Allocate(16);  // keeps the three apart from the rest of the area
    ASSERT_NE(guard, nullptr);
    for (int i : order) rt::Free(blocks[i]);
    EXPECT_TRUE(rt::HeapIsSound());
    EXPECT_EQ(rt::Allocate(30000), blocks[0]) << "the three merged into one block at the first";
  }
}

TEST_F(Heap, RunsOutWithoutHarmAndRecovers) {
  std::vector<void*> blocks;
  while (void* b = rt::Allocate(1000)) blocks.push_back(b);
  EXPECT_GT(blocks.size(), 50u);
  EXPECT_EQ(rt::Allocate(1000), nullptr);
  EXPECT_EQ(rt::Allocate(60000), nullptr);
  EXPECT_TRUE(rt::HeapIsSound());
  for (void* b : blocks) rt::Free(b);
  EXPECT_NE(rt::Allocate(blocks.size() * 1000), nullptr);
}

TEST_F(Heap, RefusesSizesBeyondTheArea) {
  for (size_t size : {size_t{65535}, size_t{1} << 20, ~size_t{0}, ~size_t{0} - 8}) {
    EXPECT_EQ(rt::Allocate(size), nullptr) << size;
  }
  EXPECT_TRUE(rt::HeapIsSound());
  EXPECT_NE(rt::Allocate(0), nullptr) << "a zero-sized block is still a block";
}

TEST_F(Heap, AllocationsFailOnRequest) {
  rt::FailAllocationsAfter(2);
  void* a = rt::Allocate(10);
  void* b = rt::Allocate(10);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(rt::Allocate(10), nullptr);
  EXPECT_EQ(rt::Allocate(10), nullptr);
  rt::FailAllocationsAfter(0);
  EXPECT_EQ(rt::Allocate(1), nullptr);
  rt::FailAllocationsAfter(-1);
  EXPECT_NE(rt::Allocate(10), nullptr);
  EXPECT_TRUE(rt::HeapIsSound());
}

TEST_F(Heap, IgnoresFreesOfWhatItDidNotHandOut) {
  auto* a = static_cast<uint8_t*>(rt::Allocate(64));
  rt::Free(a);
  rt::Free(a);  // twice
  int local = 0;
  rt::Free(&local);
  rt::Free(nullptr);
  auto* b = static_cast<uint8_t*>(rt::Allocate(64));
  rt::Free(b + 1);  // inside a block
  EXPECT_TRUE(rt::HeapIsSound());
  auto* c = static_cast<uint8_t*>(rt::Allocate(64));
  EXPECT_NE(b, c) << "a block is never handed out twice";
}

// Random allocations and frees; every live block keeps its own bytes.
TEST_F(Heap, StaysSoundThroughARandomRun) {
  std::mt19937 random(12345);
  std::map<uint8_t*, std::pair<size_t, uint8_t>> live;
  int failures = 0;
  for (int step = 0; step < 5000; ++step) {
    if (live.empty() || random() % 3 != 0) {
      const size_t size = 1 + random() % 2500;
      auto* block = static_cast<uint8_t*>(rt::Allocate(size));
      if (block == nullptr) {
        ++failures;
      } else {
        ASSERT_TRUE(AllZero(block, size));
        const auto fill = static_cast<uint8_t>(step);
        std::memset(block, fill, size);
        live[block] = {size, fill};
      }
    } else {
      auto it = std::next(live.begin(), static_cast<long>(random() % live.size()));
      rt::Free(it->first);
      live.erase(it);
    }
    ASSERT_TRUE(rt::HeapIsSound()) << "step " << step;
  }
  EXPECT_GT(failures, 0) << "the run should also have met a full heap";
  for (const auto& [block, info] : live) {
    for (size_t i = 0; i < info.first; ++i) ASSERT_EQ(block[i], info.second);
  }
}

}  // namespace
