#pragma once
// Sessions the capability tests start from: one on an emulated card over
// loopback TCP (an mq5400_7108 in slot 2), one simulated with a call log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fgen/EmulatedCard.h"
#include "fgen/FgenTestSupport.h"
#include "link/session/TempFolder.h"

namespace qarn::test {

// The implementation's types by their own names, as in its tests.
using namespace fgen;

using OnCard = EmulatedCard;

class Simulated : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string options = std::string(kSimulated8) + ", LogFile=" + log_;
    ASSERT_EQ(lib_.Initialize("", false, false, options), link::status::kSuccess);
  }

  // The call-log lines without their time: "member    arguments".
  std::vector<std::string> CallLines() const {
    std::istringstream lines(test::ReadFile(log_));
    std::vector<std::string> calls;
    for (std::string line; std::getline(lines, line);) {
      // "Function call:  <time>  <member>    <arguments>", the time as
      // "Www Mmm dd hh:mm:ss yyyy".
      constexpr std::size_t kMember = std::string_view("Function call:  ").size() + 24 + 2;
      if (line.starts_with("Function call:  ") && line.size() > kMember) calls.push_back(line.substr(kMember));
    }
    return calls;
  }
  // The arguments of the member's last call-log line ("" without
  // arguments), or nothing when the member wrote none.
  std::optional<std::string> TraceOf(std::string_view member) const {
    const std::string start = std::string(member) + "    ";
    std::optional<std::string> found;
    for (const std::string& call : CallLines()) {
      if (call.starts_with(start)) found = call.substr(start.size());
    }
    return found;
  }
  // The members of the call-log lines, in order.
  std::vector<std::string> TracedMembers() const {
    std::vector<std::string> members;
    for (const std::string& call : CallLines()) members.push_back(call.substr(0, call.find("    ")));
    return members;
  }
  FgenCaches& Caches() { return fgen_.State().caches; }

  const test::TempFolder folder_;
  const std::string log_ = (folder_ / "call.log").string();
  FgenSession fgen_;
  LibFgen& lib_ = fgen_.imp;
};

}  // namespace qarn::test
