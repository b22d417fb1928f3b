// Every row of the member table that calls one operation of the recording
// implementation, inherent and capability alike: arguments go down
// unchanged, outputs come back converted only after a normal return, a
// thrown record leaves them as passed (or as the member's own steps set
// them), and a returned status is dropped except where the row keeps it.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "compat/automation/ErrorInfo.h"
#include "compat/debug/DebugCounters.h"
#include "compat/text/SysString.h"
#include "driver/class/MemberTable.h"
#include "driver/members/DriverOnMock.h"
#include "driver/members/RowCase.h"
#include "interfaces/QARNFgenMembers.h"
#include "support/SameElements.h"

namespace qarn::test {
namespace {

using driver::Shape;
using driver::Status;

std::vector<MemberCase> AllRows() {
  std::vector<MemberCase> cases = InherentRowCases();
  const std::vector<MemberCase>& capability = InstrumentRowCases();
  cases.insert(cases.end(), capability.begin(), capability.end());
  return cases;
}

class MemberBridge : public ::testing::TestWithParam<MemberCase> {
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
std::string Filled(OutKind kind) {
  switch (kind) {
    case OutKind::Bool: return "-1";
    case OutKind::Long: return "1000";
    case OutKind::Double: return "2.5";
    case OutKind::Enum: return "1000";
    case OutKind::Text: return "\"CH2\"";
    case OutKind::Array: break;
  }
  return "";
}

void ExpectFilled(const std::vector<Output>& outputs) {
  std::size_t arrays = 0;
  for (const Output& output : outputs) {
    if (output.kind == OutKind::Array) {
      if (arrays++ == 0) {
        EXPECT_TRUE(output.value == "R8{1.5, -2.5, 3.25}" || output.value == "I4{4, 5, 6}") << output.value;
      } else {
        EXPECT_EQ(output.value, "I4{4, 5, 6}");
      }
    } else {
      EXPECT_EQ(output.value, Filled(output.kind));
    }
  }
}

TEST_P(MemberBridge, ArgumentsReachTheImplementationUnchanged) {
  const Outcome outcome = Run();
  EXPECT_EQ(outcome.hr, S_OK);
  EXPECT_EQ(lines(), std::vector<std::string>{outcome.expectedLine});
}

TEST_P(MemberBridge, AThrownRecordLeavesEveryOutputAsPassed) {
  script().thrown = link::QARNException(static_cast<link::LinkStatus>(0x80047020), "Unknown channel name.");
  script().fill = true;
  const Outcome outcome = Run();
  EXPECT_EQ(outcome.hr, static_cast<HRESULT>(0x80047020));
  EXPECT_EQ(lines().size(), 1u);
  for (const Output& output : outcome.outputs) {
    const std::string passed[] = {"7", "12345", "99.5", std::to_string(kEnumSentinel), "\"old\"", "null"};
    // Rows with steps of their own set a number to 0 and a text to null first.
    const std::string cleared[] = {"7", "0", "99.5", std::to_string(kEnumSentinel), "null", "null"};
    EXPECT_EQ(output.value, (GetParam().clearsOutputs ? cleared : passed)[static_cast<int>(output.kind)]);
  }
}

TEST_P(MemberBridge, AReturnedWarningSucceedsWithTheOutputs) {
  script().status = 0x7FFF4001;
  script().fill = true;
  const Outcome outcome = Run();
  EXPECT_EQ(outcome.hr, S_OK);
  ExpectFilled(outcome.outputs);
}

// A row that keeps the status fails with its code (a card status becomes the
// driver's message 50) and hands out no text it made; the others succeed
// with the outputs.
TEST_P(MemberBridge, AReturnedFailureIsDroppedUnlessTheRowKeepsIt) {
  const struct {
    std::uint32_t status;
    std::uint32_t stored;
  } failures[] = {{0x80047020, 0x80047020}, {0xFFFF4001, 0x80044002}};
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.status);
    script().status = static_cast<link::LinkStatus>(failure.status);
    script().fill = true;
    const Outcome outcome = Run();
    if (shape() == Kind::Stored) {
      EXPECT_EQ(outcome.hr, static_cast<HRESULT>(failure.stored));
      for (const Output& output : outcome.outputs) {
        if (output.kind == OutKind::Text) {
          EXPECT_EQ(output.value, "null");
        }
      }
    } else {
      EXPECT_EQ(outcome.hr, S_OK);
      ExpectFilled(outcome.outputs);
    }
  }
}

// The rows with outputs.
class MemberOutputs : public MemberBridge {};

std::vector<MemberCase> WithOutputs() {
  std::vector<MemberCase> cases;
  for (const MemberCase& c : AllRows()) {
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
  ExpectFilled(outcome.outputs);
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
      case OutKind::Bool: EXPECT_EQ(output.value, "0"); break;
      case OutKind::Long: EXPECT_EQ(output.value, shape() == Kind::Handle ? "1000" : "0"); break;
      case OutKind::Double: EXPECT_EQ(output.value, "99.5"); break;
      case OutKind::Enum: EXPECT_EQ(output.value, std::to_string(kEnumSentinel)); break;
      case OutKind::Text: EXPECT_EQ(output.value, shape() == Kind::TextResult ? "\"CH2\"" : "\"\""); break;
      case OutKind::Array: EXPECT_TRUE(output.value == "R8{}" || output.value == "I4{}") << output.value; break;
    }
  }
}

std::string RowName(const ::testing::TestParamInfo<MemberCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Rows, MemberBridge, ::testing::ValuesIn(AllRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Rows, MemberOutputs, ::testing::ValuesIn(WithOutputs()), RowName);

// The inherent rows: every inherent member once, in the order of the
// interface description, and exactly these rows drop the returned status.
TEST(MemberTable, HoldsTheInherentMembersWithTheirShapes) {
  const auto& rows = driver::TableInfo<driver::inherent::MemberTable>::kRows;
  EXPECT_EQ(rows.size(), 64u);
  std::vector<std::string> dropped;
  int bridges = 0;
  int children = 0;
  int framework = 0;
  for (const auto& row : rows) {
    EXPECT_EQ(row.member->implementation, interfaces::Implementation::DriverOperation) << row.member->operation;
    switch (row.shape) {
      case Shape::Bridge:
        ++bridges;
        if (row.status == Status::Dropped) dropped.emplace_back(row.member->operation);
        break;
      case Shape::ChildGetter: ++children; break;
      case Shape::Framework: ++framework; break;
      case Shape::Arrays: ADD_FAILURE() << "no inherent member has arrays: " << row.member->operation; break;
    }
  }
  EXPECT_EQ(bridges, 37);
  EXPECT_EQ(children, 22);
  EXPECT_EQ(framework, 5);
  EXPECT_EQ(dropped, (std::vector<std::string>{"IIviDriverOperation_get_Simulate", "IIviDriverUtility_Reset",
                                               "IIviDriverUtility_Disable", "IIviDriverUtility_SelfTest",
                                               "IIviDriverUtility_ErrorQuery", "IQARNFgen_AbortGeneration",
                                               "IQARNFgen_InitiateGeneration"}));
  EXPECT_EQ(InherentRowCases().size(), 37u);
}

// The capability rows: every member of the description's capability
// interfaces (the driver's own but the root) save the two child getters,
// which ChildGetters below call.
TEST(MemberTable, HoldsEveryCapabilityMemberButTheTwoChildGetters) {
  std::set<std::string> described;
  for (const interfaces::InterfaceInfo& iface : interfaces::kInterfaces) {
    if (!iface.driverOwn || iface.name == "IQARNFgen") continue;
    for (const MemberInfo* member : iface.members) described.emplace(member->operation);
  }
  for (const char* getter : {"IQARNFgenArbitrary_get_Sequence", "IQARNFgenArbitrary_get_Waveform"}) {
    EXPECT_EQ(described.erase(getter), 1u) << getter << " is no member of the description";
  }
  std::set<std::string> cases;
  for (const MemberCase& c : InstrumentRowCases()) {
    EXPECT_TRUE(cases.insert(c.name).second) << c.name << " has two cases";
  }
  EXPECT_TRUE(SameElements(cases, described, "the capability rows", "the description"));
}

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
}  // namespace qarn::test
