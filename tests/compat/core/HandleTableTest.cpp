#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "compat/base/HandleTable.h"

namespace {

using Table = qarn::compat::HandleTable<int>;

TEST(HandleTable, HandlesOutAtOnceAreDistinctNonZeroAndBounded) {
  const auto table = std::make_unique<Table>();
  std::set<std::uint32_t> out;
  std::set<int*> entries;
  for (std::uint32_t i = 0; i < Table::kCapacity; ++i) {
    const auto taken = table->Take();
    ASSERT_TRUE(taken.has_value()) << i;
    EXPECT_NE(taken->handle, 0u);
    EXPECT_EQ(table->Find(taken->handle), &taken->entry);
    out.insert(taken->handle);
    entries.insert(&taken->entry);
  }
  EXPECT_EQ(out.size(), Table::kCapacity);
  EXPECT_EQ(entries.size(), Table::kCapacity);
  EXPECT_FALSE(table->Take().has_value());

  // A handle given back frees its entry for a handle of its own.
  const std::uint32_t back = *out.begin();
  table->GiveBack(back);
  const auto again = table->Take();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(&again->entry, table->Find(back));
  EXPECT_NE(again->handle, back);
}

TEST(HandleTable, AHandleGivenBackDoesNotComeBackSoon) {
  const auto table = std::make_unique<Table>();
  std::set<std::uint32_t> seen;
  // One handle out at a time: entries are used over and over again.
  for (int i = 0; i < 200000; ++i) {
    const auto taken = table->Take();
    ASSERT_TRUE(taken.has_value());
    ASSERT_TRUE(seen.insert(taken->handle).second) << "handle " << taken->handle << " again after " << i;
    table->GiveBack(taken->handle);
  }
}

TEST(HandleTable, HandlesWhoseEntryWasNeverMadeFindNothing) {
  const auto table = std::make_unique<Table>();
  EXPECT_EQ(table->Find(0x7FFFFFF0u), nullptr);
  const auto taken = table->Take();
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(table->Find(0xFFFFFFFFu), nullptr);
  // The same index under another use leads to the entry, which tells the two apart.
  EXPECT_EQ(table->Find(taken->handle ^ 0x10000u), &taken->entry);
}

}  // namespace
