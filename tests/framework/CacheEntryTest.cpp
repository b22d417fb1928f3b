// Cache entries: keys by case, copies out, ownership of the held text.

#include <gtest/gtest.h>

#include "compat/debug/DebugCounters.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "framework/cache/CacheEntry.h"
#include "framework/support/TestDriver.h"

namespace qarn::test {
namespace {

using framework::CCacheEntry;
using framework::FindCacheEntry;

// The fixture checks that no BSTR outlives the test once the driver is gone.
class CacheEntryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The driver is destroyed before the count is compared, so any text still held by its cache
    // entries would show up as a leak.
    driver_.Reset();
    EXPECT_EQ(compat::debug::LiveBstrCount(), bstrsBefore_);
  }

  // Declared before driver_, so the count is read before the driver exists and includes none of
  // the driver's own strings.
  int64_t bstrsBefore_ = compat::debug::LiveBstrCount();
  TestDriverPtr driver_ = CreateTestDriver();
};

TEST_F(CacheEntryTest, KeysAreCaseExact) {
  // Lookup is case-exact: keys that differ only in case give two separate entries. A repeated
  // lookup returns the same entry, which starts out invalid.
  CCacheEntry<BSTR>* upper = FindCacheEntry(*driver_, "IQARNFgenPlatform.SerialNumber");
  CCacheEntry<BSTR>* lower = FindCacheEntry(*driver_, "iqarnfgenplatform.serialnumber");
  EXPECT_NE(upper, lower);
  EXPECT_EQ(FindCacheEntry(*driver_, "IQARNFgenPlatform.SerialNumber"), upper);
  EXPECT_FALSE(upper->IsValid());
}

TEST_F(CacheEntryTest, GetValueHandsOutACopy) {
  CCacheEntry<BSTR>* entry = FindCacheEntry(*driver_, "key");
  // A marker pointer. An entry that has never been set must return false and leave the marker
  // untouched.
  BSTR out = reinterpret_cast<BSTR>(uintptr_t{1});
  EXPECT_FALSE(entry->GetValue(&out));
  EXPECT_EQ(out, reinterpret_cast<BSTR>(uintptr_t{1}));

  // Ten characters with a NUL at index 5. The copy stops there, giving "SN-17".
  compat::Bstr value(std::u16string_view(u"SN-17\0tail", 10));
  entry->SetValue(value.Get());
  ASSERT_TRUE(entry->GetValue(&out));
  const compat::Bstr copy = compat::Bstr::Adopt(out);
  EXPECT_NE(copy.Get(), value.Get());
  // Copies end at the first NUL.
  EXPECT_EQ(copy.View(), u"SN-17");
  compat::Bstr second;
  // Every GetValue allocates a new copy, so the second result has a different address from the
  // first.
  ASSERT_TRUE(entry->GetValue(second.ReleaseAndGetAddressOf()));
  EXPECT_NE(second.Get(), copy.Get());
}

TEST_F(CacheEntryTest, InvalidateAndReplaceFreeTheHeldText) {
  const compat::Bstr value(u"first");
  // Read after value exists, so only the strings the entry holds are counted.
  const int64_t before = compat::debug::LiveBstrCount();
  CCacheEntry<BSTR>* entry = FindCacheEntry(*driver_, "key");
  entry->SetValue(value.Get());
  entry->SetValue(value.Get());
  // Setting the value twice still leaves one extra string, because the replacement frees the
  // earlier copy.
  EXPECT_EQ(compat::debug::LiveBstrCount(), before + 1);
  entry->Invalidate();
  EXPECT_FALSE(entry->IsValid());
  EXPECT_EQ(compat::debug::LiveBstrCount(), before);
  // SetValid after Invalidate marks the entry valid without restoring the text, so GetValue then
  // hands out an empty string.
  entry->SetValid();
  EXPECT_TRUE(entry->IsValid());
  compat::Bstr out;
  ASSERT_TRUE(entry->GetValue(out.ReleaseAndGetAddressOf()));
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(CacheEntryTest, EmptyingTheMapOrDestroyingTheNodeFreesValues) {
  const compat::Bstr value(u"kept");
  const int64_t before = compat::debug::LiveBstrCount();
  FindCacheEntry(*driver_, "a")->SetValue(value.Get());
  FindCacheEntry(*driver_, "b")->SetValue(value.Get());
  driver_->CacheEntries().clear();
  EXPECT_EQ(compat::debug::LiveBstrCount(), before);
  // After clear, looking up "a" creates a new entry that is invalid.
  EXPECT_FALSE(FindCacheEntry(*driver_, "a")->IsValid());
  FindCacheEntry(*driver_, "c")->SetValue(value.Get());
  // TearDown checks that destroying the driver frees "c".
}

}  // namespace
}  // namespace qarn::test
