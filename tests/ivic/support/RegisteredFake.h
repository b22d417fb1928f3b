#pragma once
// Test suites whose tests create the fake driver class: a temporary registry
// with the fake driver module registered by qarn-regsvr, for the suite's life.

#include <gtest/gtest.h>

#include <memory>

#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"

namespace qarn::test {

class RegisteredFakeSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    registry_ = std::make_unique<TempRegistry>();
    EXPECT_EQ(RunProgram({QARN_REGSVR, QARN_FAKE_DRIVER_MODULE}), 0);
  }
  static void TearDownTestSuite() { registry_.reset(); }

 private:
  static inline std::unique_ptr<TempRegistry> registry_;
};

}  // namespace qarn::test
