#pragma once

#include <gtest/gtest.h>

#include "compat/debug/DebugCounters.h"

// Fails the test when a case leaves more (or fewer) strings, arrays or
// objects alive than it found.
class LiveCountCheck {
 public:
  LiveCountCheck() : before_(qarn::compat::debug::TakeLiveCounts()) {}
  ~LiveCountCheck() {
    const auto after = qarn::compat::debug::TakeLiveCounts();
    EXPECT_EQ(after.bstrs, before_.bstrs) << "BSTRs leaked or freed twice";
    EXPECT_EQ(after.safeArrays, before_.safeArrays) << "SAFEARRAYs leaked or freed twice";
    EXPECT_EQ(after.objects, before_.objects) << "objects leaked or released twice";
  }
  LiveCountCheck(const LiveCountCheck&) = delete;
  LiveCountCheck& operator=(const LiveCountCheck&) = delete;

 private:
  qarn::compat::debug::LiveCounts before_;
};
