#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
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
  for (std::uint32_t i = 0; i < Table::kMaxOut; ++i) {
    const auto taken = table->Take();
    ASSERT_TRUE(taken.has_value()) << i;
    ASSERT_NE(taken->handle, 0u);
    ASSERT_EQ(table->Find(taken->handle), &taken->entry);
    out.insert(taken->handle);
    entries.insert(&taken->entry);
  }
  EXPECT_EQ(out.size(), Table::kMaxOut);
  EXPECT_EQ(entries.size(), Table::kMaxOut);
  EXPECT_FALSE(table->Take().has_value());

  // A handle given back makes room for one more.
  const std::uint32_t back = *out.begin();
  table->GiveBack(back);
  const auto again = table->Take();
  ASSERT_TRUE(again.has_value());
  EXPECT_FALSE(out.contains(again->handle));
  EXPECT_FALSE(table->Take().has_value());
}

// With the table full, each handle given back is followed by a new one at
// once: the entry of the new one is none of the last kResting given back,
// and no handle given back ever comes again.
TEST(HandleTable, AFullTableStillLetsGivenBackEntriesRest) {
  const auto table = std::make_unique<Table>();
  std::vector<std::uint32_t> out;
  while (const auto taken = table->Take()) {
    out.push_back(taken->handle);
  }
  EXPECT_EQ(out.size(), Table::kMaxOut);
  std::set<std::uint32_t> givenBack;
  std::deque<const int*> resting;
  for (std::uint32_t round = 0; round < 2 * Table::kCapacity; ++round) {
    const std::uint32_t back = out.back();
    out.pop_back();
    table->GiveBack(back);
    givenBack.insert(back);
    resting.push_back(table->Find(back));
    if (resting.size() > Table::kResting) {
      resting.pop_front();
    }
    const auto taken = table->Take();
    ASSERT_TRUE(taken.has_value()) << round;
    ASSERT_FALSE(givenBack.contains(taken->handle)) << "handle " << taken->handle << " again in round " << round;
    const bool rested = std::find(resting.begin(), resting.end(), &taken->entry) == resting.end();
    ASSERT_TRUE(rested) << "the entry of one of the last " << Table::kResting << " given back, in round " << round;
    ASSERT_FALSE(table->Take().has_value()) << round;
    out.push_back(taken->handle);
  }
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
