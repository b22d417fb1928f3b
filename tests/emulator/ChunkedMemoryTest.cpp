/*
 * Tests a memory of int16 entries. An allocation is reserved, filled chunk by chunk, then
 * committed to a handle that Find, Handles and Clear work with. Write copies into the span Chunk
 * returns, which exists only when the offset and length fit inside the allocation. In the
 * constructor, the first number caps sizes (9 of 8 is refused) and the second caps how many
 * allocations are held at once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "emulator/card/ChunkedMemory.h"

namespace qarn::test {

using namespace emu;
namespace {

using ::testing::ElementsAre;

// A chunk written where Chunk puts it; false when it has no place.
bool Write(ChunkedMemory<std::int16_t>& memory, std::int32_t allocation, std::int64_t offset,
           std::span<const std::int16_t> entries) {
  const auto chunk = memory.Chunk(allocation, offset, entries.size());
  if (chunk) std::copy(entries.begin(), entries.end(), chunk->begin());
  return chunk.has_value();
}

TEST(ChunkedMemoryTest, AllocateWriteCommitReadClear) {
  ChunkedMemory<std::int16_t> memory(8, 4);
  const std::int32_t allocation = memory.Allocate(5);
  ASSERT_NE(allocation, 0);
  const std::int16_t first[] = {1, 2, 3};
  const std::int16_t rest[] = {4, 5};
  EXPECT_TRUE(Write(memory, allocation, 0, first));
  EXPECT_TRUE(Write(memory, allocation, 3, rest));
  // An empty chunk at offset 5, the end of a 5-entry allocation, still has a place.
  EXPECT_TRUE(Write(memory, allocation, 5, {})) << "an empty last chunk";
  // Offset 4 plus 2 entries ends at 6, past the 5 allocated.
  EXPECT_FALSE(Write(memory, allocation, 4, rest)) << "beyond the allocation";
  EXPECT_FALSE(Write(memory, allocation, -1, rest));
  // Find sees only committed handles, and Commit returns a nonzero handle.
  EXPECT_EQ(memory.Find(allocation), nullptr) << "not committed yet";
  const std::int32_t handle = memory.Commit(allocation);
  ASSERT_NE(handle, 0);
  EXPECT_THAT(*memory.Find(handle), ElementsAre(1, 2, 3, 4, 5));
  // An allocation commits only once; a second Commit gives 0.
  EXPECT_EQ(memory.Commit(allocation), 0) << "committed once";
  EXPECT_THAT(memory.Handles(), ElementsAre(handle));
  EXPECT_TRUE(memory.Clear(handle));
  EXPECT_FALSE(memory.Clear(handle));
  EXPECT_TRUE(memory.Handles().empty());
}

TEST(ChunkedMemoryTest, LimitsRefuseAllocations) {
  ChunkedMemory<std::int16_t> memory(8, 2);
  EXPECT_EQ(memory.Allocate(9), 0);
  EXPECT_EQ(memory.Allocate(-1), 0);
  // 8 entries meets the size limit exactly, and an allocation of 0 entries still counts toward the
  // item limit of 2.
  EXPECT_NE(memory.Allocate(8), 0);
  EXPECT_NE(memory.Allocate(0), 0);
  EXPECT_EQ(memory.Allocate(1), 0) << "item limit";
  // ClearAll frees the item count, so a new allocation succeeds.
  memory.ClearAll();
  EXPECT_NE(memory.Allocate(1), 0);
}

}  // namespace
}  // namespace qarn::test
