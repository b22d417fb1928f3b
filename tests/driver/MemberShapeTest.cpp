// Every row of the member table by its shape: bridges over the mock
// implementation (arguments down, outputs back, a thrown record, a returned
// status), child getters and framework calls.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "comface/OperationDispatch.h"
#include "compat/debug/DebugCounters.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "driver/inherent/InherentMembers.h"
#include "driver/support/DriverFixture.h"
#include "framework/support/ErrorInfoReader.h"

namespace qarn::test {
namespace {

// The inherent rows; the capability members have tests of their own.
using DriverMemberTable = driver::inherent::MemberTable;
using driver::Shape;
using driver::Status;

// Turns raw status bits into a LinkStatus for injected throws and returns.
constexpr link::LinkStatus Code(uint32_t bits) { return static_cast<link::LinkStatus>(bits); }

// A value per COM parameter type: what goes in, and how an output reads
// before (sentinel), after a normal return (written) and after clearing.
template <class T>
struct Sample;

// Input samples give an argument and the string the mock records for it; for example 1 is recorded
// as "true".
template <>
struct Sample<VARIANT_BOOL> {
  VARIANT_BOOL Arg() const { return 1; }
  static std::string Input() { return "true"; }
};
template <>
struct Sample<LONG> {
  LONG Arg() const { return 7; }
  static std::string Input() { return "7"; }
};
template <>
struct Sample<double> {
  double Arg() const { return 2.5; }
  static std::string Input() { return "2.5"; }
};
template <>
struct Sample<BSTR> {
  compat::Bstr text = compat::Bstr::FromUtf8("CH1");
  BSTR Arg() const { return text.Get(); }
  static std::string Input() { return "CH1"; }
};
// The 0x55 sentinel prints as "85"; a normal return writes VARIANT_TRUE (-1), and clearing writes
// 0.
template <>
struct Sample<VARIANT_BOOL*> {
  VARIANT_BOOL value = 0x55;
  VARIANT_BOOL* Arg() { return &value; }
  std::string Now() const { return std::to_string(value); }
  static constexpr const char* kSentinel = "85";
  static constexpr const char* kWritten = "-1";
  static constexpr const char* kCleared = "0";
};
// The 0x5555 sentinel prints as "21845".
template <>
struct Sample<LONG*> {
  LONG value = 0x5555;
  LONG* Arg() { return &value; }
  std::string Now() const { return std::to_string(value); }
  static constexpr const char* kSentinel = "21845";
  static constexpr const char* kWritten = "42";
  static constexpr const char* kCleared = "0";
};
// The sentinel string belongs to the sample. The destructor frees only a string the member wrote,
// never the sentinel, and copying is deleted so that free happens once.
template <>
struct Sample<BSTR*> {
  compat::Bstr sentinel = compat::Bstr::FromUtf8("sentinel");
  BSTR value = sentinel.Get();
  Sample() = default;
  Sample(const Sample&) = delete;
  ~Sample() {
    if (value != sentinel.Get()) SysFreeString(value);
  }
  BSTR* Arg() { return &value; }
  // Compares pointers, not text: the sentinel itself, null, or the written text quoted in UTF-8.
  std::string Now() const {
    if (value == sentinel.Get()) return kSentinel;
    return value == nullptr ? std::string("null") : std::string("'").append(compat::Utf8FromBstr(value)).append("'");
  }
  static constexpr const char* kSentinel = "sentinel";
  static constexpr const char* kWritten = "'text'";
  static constexpr const char* kCleared = "null";
};

// A sample counts as an output exactly when it declares kSentinel; input samples have none.
template <class T>
concept Output = requires {
  T::kSentinel;
};

// The expected outputs single out only Thrown; every other outcome expects the written values.
enum class Outcome { Normal, Thrown, StatusReturned, WarningReturned };

struct Observed {
  HRESULT hr;
  std::vector<std::string> inputs;   // the samples' inputs, in order
  std::vector<std::string> outputs;  // each output after the call
};

template <class Operation>
struct Caller;

// Matches the member-pointer type to deduce the parameter pack, so one sample is made per
// parameter.
template <class... Args>
struct Caller<HRESULT (interfaces::QARNFgenOperations::*)(Args...)> {
  template <auto Member>
  static Observed Call(interfaces::QARNFgenOperations& operations) {
    // Output samples live in this tuple, so the pointers Arg hands out are where the member
    // writes.
    std::tuple<Sample<Args>...> samples;
    Observed observed{};
    observed.hr = std::apply([&](auto&... s) { return (operations.*Member)(s.Arg()...); }, samples);
    // After the call the samples are walked in parameter order, and inputs and outputs are
    // recorded into separate lists.
    std::apply(
        [&](auto&... s) {
          [[maybe_unused]] const auto note = [&](auto& sample) {
            if constexpr (Output<std::remove_cvref_t<decltype(sample)>>) {
              observed.outputs.push_back(sample.Now());
            } else {
              observed.inputs.push_back(sample.Input());
            }
          };
          (note(s), ...);
        },
        samples);
    return observed;
  }
  // The outputs as they should read.
  template <class Pick>
  static std::vector<std::string> Expected(Pick pick) {
    std::vector<std::string> expected;
    [[maybe_unused]] const auto add = [&](auto* tag) {
      using S = std::remove_pointer_t<decltype(tag)>;
      if constexpr (Output<S>) expected.push_back(pick(tag));
    };
    (add(static_cast<Sample<Args>*>(nullptr)), ...);
    return expected;
  }
};

struct BridgeCase {
  std::string name;
  driver::MemberRowInfo info;
  // True when the row's steps type is ClearReport, meaning a thrown record leaves the outputs
  // cleared rather than untouched.
  bool clearsOutputs;
  Observed (*call)(interfaces::QARNFgenOperations&);
  std::vector<std::string> (*expected)(Outcome outcome, bool clears);
};

// Lets googletest print a case by its name.
void PrintTo(const BridgeCase& c, std::ostream* os) { *os << c.name; }

template <class Row>
BridgeCase MakeBridgeCase() {
  using Dispatch = comface::Operation<Row::kMember>;
  using C = Caller<std::remove_cvref_t<decltype(Dispatch::kMember)>>;
  return {std::string(Row::kMember.operation), driver::InfoOf<Row>(),
          std::is_same_v<typename Row::StepsType, driver::steps::ClearReport>, &C::template Call<Dispatch::kMember>,
          [](Outcome outcome, bool clears) {
            return C::Expected([&](auto* tag) -> std::string {
              using S = std::remove_pointer_t<decltype(tag)>;
              // After a throw, clearing rows expect kCleared and all other rows keep kSentinel;
              // any other outcome expects kWritten.
              if (outcome == Outcome::Thrown) return clears ? S::kCleared : S::kSentinel;
              return S::kWritten;
            });
          }};
}

// Walks every row type of the table and keeps only the Bridge-shaped ones; null pointers only
// carry the row types.
template <class... Rows>
std::vector<BridgeCase> BridgeCasesOf(const std::tuple<Rows...>*) {
  std::vector<BridgeCase> cases;
  const auto add = [&](auto* row) {
    using Row = std::remove_pointer_t<decltype(row)>;
    if constexpr (Row::kShape == Shape::Bridge) cases.push_back(MakeBridgeCase<Row>());
  };
  (add(static_cast<Rows*>(nullptr)), ...);
  return cases;
}

const std::vector<BridgeCase>& BridgeCases() {
  // Built once on first use and shared by the test instantiation.
  static const std::vector<BridgeCase> cases = BridgeCasesOf(static_cast<const DriverMemberTable*>(nullptr));
  return cases;
}

class BridgeRowTest : public MockDriverTest, public ::testing::WithParamInterface<BridgeCase> {
 protected:
  std::string OperationName() const {
    const auto& info = GetParam().info;
    return std::string(info.group == "LibFgen" ? "LibFgen" : info.group) + "." + std::string(info.member->name);
  }
  // Drops earlier recorded calls and marks the mock open, so each bridge runs as in a live
  // session.
  Observed Run() {
    recorder_.calls.clear();
    mock_->open = true;
    return GetParam().call(Driver());
  }
};

TEST_P(BridgeRowTest, ArgumentsGoDownAndOutputsComeBack) {
  const Observed observed = Run();
  EXPECT_EQ(observed.hr, S_OK);
  ASSERT_EQ(recorder_.calls.size(), 1u);
  EXPECT_EQ(recorder_.calls[0].name, OperationName());
  EXPECT_EQ(recorder_.calls[0].inputs, observed.inputs);
  EXPECT_EQ(observed.outputs, GetParam().expected(Outcome::Normal, GetParam().clearsOutputs));
}

// The thrown record's code becomes the HRESULT, and the error info is taken both before the
// snapshot and after the call, so equal live counts show the bridge itself allocated nothing.
TEST_P(BridgeRowTest, ThrownRecordLeavesOutputsAndAllocatesNothing) {
  recorder_.Throw(OperationName(), {Code(0x80047020), "no such channel"});
  (void)TakeThreadErrorInfo();
  const auto before = compat::debug::TakeLiveCounts();
  const Observed observed = Run();
  (void)TakeThreadErrorInfo();
  EXPECT_EQ(static_cast<uint32_t>(observed.hr), 0x80047020u);
  EXPECT_EQ(observed.outputs, GetParam().expected(Outcome::Thrown, GetParam().clearsOutputs));
  EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
}

// Rows whose status is Stored report the returned code and hand out no text. Rows that drop the
// status succeed with the normal outputs.
TEST_P(BridgeRowTest, ReturnedErrorIsReportedOnlyWhenStored) {
  recorder_.Return(OperationName(), Code(0x80047020));
  (void)TakeThreadErrorInfo();
  const auto before = compat::debug::TakeLiveCounts();
  const Observed observed = Run();
  (void)TakeThreadErrorInfo();
  if (GetParam().info.status == Status::Stored) {
    EXPECT_EQ(static_cast<uint32_t>(observed.hr), 0x80047020u);
    // A failing member hands out no text it made.
    for (const std::string& output : observed.outputs) EXPECT_NE(output, "'text'");
    EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
  } else {
    EXPECT_EQ(observed.hr, S_OK);
    EXPECT_EQ(observed.outputs, GetParam().expected(Outcome::Normal, GetParam().clearsOutputs));
  }
}

TEST_P(BridgeRowTest, ReturnedWarningSucceedsWithTheOutputs) {
  // 0x7FFF4001 has the top bit clear, so it counts as a warning and the call succeeds with its
  // outputs.
  recorder_.Return(OperationName(), Code(0x7FFF4001));
  const Observed observed = Run();
  EXPECT_EQ(observed.hr, S_OK);
  EXPECT_EQ(observed.outputs, GetParam().expected(Outcome::Normal, GetParam().clearsOutputs));
}

INSTANTIATE_TEST_SUITE_P(Rows, BridgeRowTest, ::testing::ValuesIn(BridgeCases()),
                         [](const auto& info) { return info.param.name; });

// The table: every inherent member once, in the order of the interface
// description, and exactly these rows keep the returned status.
TEST(MemberTable, HoldsTheInherentMembersWithTheirShapes) {
  // 37 bridges, 22 child getters and 5 framework rows add up to the 64 rows, and no row may have
  // the Arrays shape.
  const auto& rows = driver::TableInfo<DriverMemberTable>::kRows;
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
  // The list is built in table order, so both membership and order of the dropped-status rows are
  // checked.
  EXPECT_EQ(dropped, (std::vector<std::string>{"IIviDriverOperation_get_Simulate", "IIviDriverUtility_Reset",
                                               "IIviDriverUtility_Disable", "IIviDriverUtility_SelfTest",
                                               "IIviDriverUtility_ErrorQuery", "IQARNFgen_AbortGeneration",
                                               "IQARNFgen_InitiateGeneration"}));
}

}  // namespace
}  // namespace qarn::test
