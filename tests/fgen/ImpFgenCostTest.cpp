// What a call costs when nothing needs doing: a cached getter in simulation
// with the call log closed builds no text and allocates nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "FgenTestSupport.h"
#include "fgen/interfaces/LibFgenOutput.h"
#include "link/session/TempFolder.h"

namespace {
// This program's own operator new counts the allocations of the thread.
thread_local std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace qarn::fgen {
namespace {

using namespace link::status;

TEST(CachedGetter, AllocatesNothingWithTheLogClosedAndWritesALineWithItOpen) {
  testing::FgenSession fgen;
  ASSERT_EQ(fgen.imp.Initialize("", false, false, testing::kSimulated8), kSuccess);
  bool enabled = true;
  ASSERT_EQ(fgen.imp.Output->get_Enabled("CH1", &enabled), kSuccess);  // first use fills the cache entry
  const std::size_t before = allocations;
  for (int call = 0; call < 100; ++call) ASSERT_EQ(fgen.imp.Output->get_Enabled("CH1", &enabled), kSuccess);
  EXPECT_EQ(allocations - before, 0u);
  EXPECT_FALSE(enabled);

  // The same call with the log open does build its line.
  const link::testing::TempFolder folder;
  ASSERT_EQ(fgen.session.GetLogWriter().OpenLog((folder.Path() / "call.log").string(), "w"), kSuccess);
  const std::size_t open = allocations;
  ASSERT_EQ(fgen.imp.Output->get_Enabled("CH1", &enabled), kSuccess);
  EXPECT_GT(allocations - open, 0u);
  EXPECT_EQ(fgen.session.GetLogWriter().CloseLog(), kSuccess);
}

}  // namespace
}  // namespace qarn::fgen
