// The status record.

#include <gtest/gtest.h>

#include <type_traits>

#include "link/status/QARNException.h"

namespace qarn::test {

using namespace link;
namespace {

// The record must stay copyable, since the last test throws and catches it by value.
static_assert(!std::is_polymorphic_v<QARNException>);
static_assert(std::is_copy_constructible_v<QARNException>);

// The six texts are the message and the five argument slots.
TEST(QARNException, DefaultHasCodeZeroAndSixEmptyTexts) {
  const QARNException e;
  EXPECT_EQ(e.code, 0);
  EXPECT_TRUE(e.message.empty());
  for (const std::string& a : e.arguments) EXPECT_TRUE(a.empty());
}

TEST(QARNException, CodeAndMessageLeaveArgumentsEmpty) {
  const QARNException e(status::kIviOutOfMemory, "Could not allocate necessary memory.");
  EXPECT_EQ(e.code, static_cast<LinkStatus>(0x80047056));
  EXPECT_EQ(e.message, "Could not allocate necessary memory.");
  for (const std::string& a : e.arguments) EXPECT_TRUE(a.empty());
}

// Catching by value copies the thrown record. Equality and the field checks show that the code,
// the message and all five arguments survive the copy.
TEST(QARNException, CopyAndThrowCarryAllSevenFields) {
  const QARNException original(status::kIviNullPointer, "m", {"a1", "a2", "a3", "a4", "a5"});
  try {
    throw original;
  } catch (QARNException caught) {
    EXPECT_EQ(caught, original);
    EXPECT_EQ(caught.code, original.code);
    EXPECT_EQ(caught.message, "m");
    EXPECT_EQ(caught.arguments[0], "a1");
    EXPECT_EQ(caught.arguments[4], "a5");
  }
}

}  // namespace
}  // namespace qarn::test
