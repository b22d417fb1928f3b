#pragma once
// Two sets compared by what each one lacks, so that a failure names the
// missing elements instead of printing both sets (GoogleTest cuts long ones
// short) or two sizes:
//   EXPECT_TRUE(SameElements(ids, headerIds, "the table", "the header", NameOfId));
// fails with "only in the header: QARNFGEN_ATTR_X".

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::test {

// An element as GoogleTest prints it.
struct PrintedElement {
  template <class T>
  std::string operator()(const T& element) const {
    return ::testing::PrintToString(element);
  }
};

// The elements of one sorted set that the other lacks, each written by name.
template <class Set, class Name>
std::string Lacking(const Set& from, const Set& other, const Name& name) {
  std::vector<typename Set::value_type> only;
  std::set_difference(from.begin(), from.end(), other.begin(), other.end(), std::back_inserter(only),
                      from.value_comp());
  std::string text;
  for (const auto& element : only) text.append(text.empty() ? "" : ", ").append(name(element));
  return text;
}

template <class Set, class Name = PrintedElement>
::testing::AssertionResult SameElements(const Set& actual, const Set& expected, std::string_view actualName,
                                        std::string_view expectedName, const Name& name = {}) {
  const std::string extra = Lacking(actual, expected, name);
  const std::string missing = Lacking(expected, actual, name);
  if (extra.empty() && missing.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  if (!missing.empty()) failure << "only in " << expectedName << ": " << missing;
  if (!missing.empty() && !extra.empty()) failure << "; ";
  if (!extra.empty()) failure << "only in " << actualName << ": " << extra;
  return failure;
}

}  // namespace qarn::test
