// What a call costs when nothing needs doing: a cached getter in simulation
// with the call log closed builds no text and allocates nothing.

#include <gtest/gtest.h>

#include "FgenTestSupport.h"
#include "fgen/interfaces/LibFgenOutput.h"
#include "link/session/TempFolder.h"
#include "support/AllocationCount.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;

TEST(CachedGetter, AllocatesNothingWithTheLogClosedAndWritesALineWithItOpen) {
  test::FgenSession fgen;
  ASSERT_EQ(fgen.imp.Initialize("", false, false, test::kSimulated8), kSuccess);
  bool enabled = true;
  ASSERT_EQ(fgen.imp.Output->get_Enabled("CH1", &enabled), kSuccess);  // first use fills the cache entry
  const std::int64_t before = qarn::test::Allocations();
  for (int call = 0; call < 100; ++call) ASSERT_EQ(fgen.imp.Output->get_Enabled("CH1", &enabled), kSuccess);
  EXPECT_EQ(qarn::test::Allocations() - before, 0);
  EXPECT_FALSE(enabled);

  // The same call with the log open does build its line.
  const test::TempFolder folder;
  ASSERT_EQ(fgen.session.GetLogWriter().OpenLog((folder.Path() / "call.log").string(), "w"), kSuccess);
  const std::int64_t open = qarn::test::Allocations();
  ASSERT_EQ(fgen.imp.Output->get_Enabled("CH1", &enabled), kSuccess);
  EXPECT_GT(qarn::test::Allocations() - open, 0);
  EXPECT_EQ(fgen.session.GetLogWriter().CloseLog(), kSuccess);
}

}  // namespace
}  // namespace qarn::test
