// Every capability member over the recording implementation: arguments go
// down unchanged, outputs come back converted only after a normal return,
// a thrown record leaves them as passed, and a returned status is dropped
// except where the member keeps it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compat/automation/ErrorInfo.h"
#include "compat/debug/DebugCounters.h"
#include "driver/members/MemberCases.h"
#include "driver/members/DriverOnMock.h"

namespace qarn::driver::testing {
namespace {

using Case = MemberCase<DriverOnMock>;

class MemberBridge : public ::testing::TestWithParam<Case> {
 protected:
  Outcome Run() {
    const compat::debug::LiveCounts before = compat::debug::TakeLiveCounts();
    Outcome outcome = GetParam().run(host_);
    SetErrorInfo(0, nullptr);  // the thread's error information holds its own text
    EXPECT_EQ(compat::debug::TakeLiveCounts(), before) << "a BSTR or array outlived the call";
    return outcome;
  }
  Script& script() { return host_.script(); }
  std::vector<std::string> lines() const { return host_.Lines(); }
  Kind shape() const { return GetParam().kind; }

  DriverOnMock host_;
};

// What a filled output other than an array comes back as.
std::string Filled(OutKind kind, Kind shape) {
  switch (kind) {
    case OutKind::Bool:
      return "-1";
    case OutKind::Long:
      return shape == Kind::Handle ? "1000" : "1000";
    case OutKind::Double:
      return "2.5";
    case OutKind::Enum:
      return "1000";
    case OutKind::Text:
      return "\"CH2\"";
    case OutKind::Array:
      break;
  }
  return "";
}

TEST_P(MemberBridge, ArgumentsReachTheImplementationUnchanged) {
  const Outcome outcome = Run();
  EXPECT_EQ(outcome.hr, S_OK);
  EXPECT_EQ(lines(), std::vector<std::string>{outcome.expectedLine});
}

// The rows with outputs.
class MemberOutputs : public MemberBridge {};

std::vector<Case> WithOutputs() {
  std::vector<Case> cases;
  for (const Case& c : CapabilityCases<DriverOnMock>()) {
    if (c.hasOutputs) {
      cases.push_back(c);
    }
  }
  return cases;
}

TEST_P(MemberOutputs, FilledOutputsComeBackConverted) {
  script().fill = true;
  const Outcome outcome = Run();
  ASSERT_EQ(outcome.hr, S_OK);
  std::size_t arrays = 0;
  for (const Output& output : outcome.outputs) {
    if (output.kind == OutKind::Array) {
      if (arrays++ == 0) {
        EXPECT_TRUE(output.value == "R8{1.5, -2.5, 3.25}" || output.value == "I4{4, 5, 6}") << output.value;
      } else {
        EXPECT_EQ(output.value, "I4{4, 5, 6}");
      }
    } else {
      EXPECT_EQ(output.value, Filled(output.kind, shape()));
    }
  }
}

TEST_P(MemberOutputs, AFalseBooleanComesBackAsZero) {
  script().fill = true;
  script().flag = false;
  for (const Output& output : Run().outputs) {
    if (output.kind == OutKind::Bool) {
      EXPECT_EQ(output.value, "0");
    }
  }
}

// Locals start at 0 and false; the caller's own variables keep what they held.
TEST_P(MemberOutputs, OutputsTheImplementationLeavesAlone) {
  const Outcome outcome = Run();
  ASSERT_EQ(outcome.hr, S_OK);
  for (const Output& output : outcome.outputs) {
    switch (output.kind) {
      case OutKind::Bool:
        EXPECT_EQ(output.value, "0");
        break;
      case OutKind::Long:
        EXPECT_EQ(output.value, shape() == Kind::Handle ? "1000" : "0");
        break;
      case OutKind::Double:
        EXPECT_EQ(output.value, "99.5");
        break;
      case OutKind::Enum:
        EXPECT_EQ(output.value, std::to_string(kEnumSentinel));
        break;
      case OutKind::Text:
        EXPECT_EQ(output.value, shape() == Kind::TextResult ? "\"CH2\"" : "\"\"");
        break;
      case OutKind::Array:
        EXPECT_TRUE(output.value == "R8{}" || output.value == "I4{}") << output.value;
        break;
    }
  }
}

TEST_P(MemberBridge, AThrownRecordLeavesEveryOutputAsPassed) {
  script().thrown = link::QARNException(static_cast<link::LinkStatus>(0x80047020), "Unknown channel name.");
  script().fill = true;
  const Outcome outcome = Run();
  EXPECT_EQ(outcome.hr, static_cast<HRESULT>(0x80047020));
  EXPECT_EQ(lines().size(), 1u);
  for (const Output& output : outcome.outputs) {
    const std::string passed[] = {"7", "12345", "99.5", std::to_string(kEnumSentinel), "\"old\"", "null"};
    EXPECT_EQ(output.value, passed[static_cast<int>(output.kind)]);
  }
}

TEST_P(MemberBridge, AReturnedWarningGivesSuccess) {
  script().status = 0x7FFF4001;
  EXPECT_EQ(Run().hr, S_OK);
}

// Only get_SourceChannel keeps a returned status; a failing one leaves no text.
TEST_P(MemberBridge, AReturnedFailureIsDroppedUnlessTheMemberKeepsIt) {
  script().status = static_cast<link::LinkStatus>(0xFFFF4001);
  script().fill = true;
  const Outcome outcome = Run();
  if (shape() == Kind::Stored) {
    EXPECT_EQ(outcome.hr, static_cast<HRESULT>(0x80044002));
    ASSERT_EQ(outcome.outputs.size(), 1u);
    EXPECT_EQ(outcome.outputs[0].value, "null");
  } else {
    EXPECT_EQ(outcome.hr, S_OK);
  }
}

std::string RowName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Rows, MemberBridge, ::testing::ValuesIn(CapabilityCases<DriverOnMock>()), RowName);
INSTANTIATE_TEST_SUITE_P(Rows, MemberOutputs, ::testing::ValuesIn(WithOutputs()), RowName);

TEST(MemberTable, HoldsEveryCapabilityMemberButTheTwoChildGetters) {
  EXPECT_EQ(CapabilityCases<DriverOnMock>().size(), 144u);
}

}  // namespace
}  // namespace qarn::driver::testing

namespace qarn::driver::testing {
namespace {

namespace m = interfaces::members;

// The two child getters hand out the driver object's own interfaces.
TEST(ChildGetters, GiveTheObjectsOwnInterfaceWithAReferenceEach) {
  DriverOnMock host;
  IQARNFgenArbitrarySequence* first = nullptr;
  IQARNFgenArbitrarySequence* second = nullptr;
  EXPECT_EQ(host.Call<m::IQARNFgenArbitrary_get_Sequence>(&first), S_OK);
  EXPECT_EQ(host.Call<m::IQARNFgenArbitrary_get_Sequence>(&second), S_OK);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  IQARNFgenArbitraryWaveform* waveform = nullptr;
  EXPECT_EQ(host.Call<m::IQARNFgenArbitrary_get_Waveform>(&waveform), S_OK);
  ASSERT_NE(waveform, nullptr);
  // Each getter added one reference: releasing them leaves the test's own.
  first->Release();
  second->Release();
  EXPECT_EQ(waveform->Release(), 1u);
  EXPECT_TRUE(host.Lines().empty());
}

// A warning returned by get_SourceChannel is success with the text; a
// failing status returned leaves no text (the other rows drop both).
TEST(SourceChannel, KeepsItsReturnedStatus) {
  DriverOnMock host;
  host.script().fill = true;
  host.script().status = 0x7FFF4001;
  BSTR text = nullptr;
  EXPECT_EQ(host.Call<m::IQARNFgenEvent_get_SourceChannel>(&text), S_OK);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(compat::Utf8FromBstr(text), "CH2");
  SysFreeString(text);
  host.script().status = static_cast<link::LinkStatus>(0x80047020);
  text = nullptr;
  EXPECT_EQ(host.Call<m::IQARNFgenEvent_get_SourceChannel>(&text), static_cast<HRESULT>(0x80047020));
  EXPECT_EQ(text, nullptr);
  SetErrorInfo(0, nullptr);
}

}  // namespace
}  // namespace qarn::driver::testing
