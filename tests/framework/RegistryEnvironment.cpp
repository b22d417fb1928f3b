// Every framework test runs against a registry of its own.

#include <gtest/gtest.h>

#include <memory>

#include "compat/platform/TempRegistry.h"

namespace qarn::test {
namespace {

class RegistryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { registry_ = std::make_unique<TempRegistry>(); }
  void TearDown() override { registry_.reset(); }

 private:
  std::unique_ptr<TempRegistry> registry_;
};

const auto* const kRegistry = ::testing::AddGlobalTestEnvironment(new RegistryEnvironment);

}  // namespace
}  // namespace qarn::test
