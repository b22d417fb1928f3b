// The class-compliant forwarders with the test class: the 21 members that
// map an enumeration, in and out of the class domain; plain forwarding;
// which interface the error information names; nested trace records.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comface/support/FaceTestSupport.h"
#include "framework/errors/Messages.h"
#include "framework/trace/TraceTestSupport.h"

namespace qarn::test {
namespace {

namespace members = interfaces::members;
using compat::ComPtr;
using interfaces::MemberInfo;

// Result expected when a putter or configure method gets an enumeration value that the class
// domain does not hold.
constexpr HRESULT kEnumNotSupported = static_cast<HRESULT>(0x80047013);
// Result expected when the twin reports a value that has no class-compliant form.
constexpr HRESULT kNoClassRepresentation = static_cast<HRESULT>(0x80044001);

// Calls the class member with the number as its enumeration value (a putter
// or configure method) or reads it into *out (a getter).
using ClassCall = std::function<HRESULT(IUnknown* object, BSTR channel, int32_t value, int32_t* out)>;

// Queries the given interface from the object for a single call.
template <class I>
ComPtr<I> On(IUnknown* object) {
  return Query<I>(object);
}

// One class member that maps an enumeration: `name` becomes the test-name suffix, and `row` is the
// member's table row, which holds its twin, kind, interface and class domain.
struct MappingCase {
  const char* name;
  const MemberInfo* row;
  std::vector<int32_t> domain;   // the class domain
  std::vector<int32_t> outside;  // driver or caller values without a class form
  const char* method;            // the report's method insert
  const char* parameter;         // the report's parameter insert (putters)
  ClassCall call;
};

// Casts a raw number to the enumeration type, so that numbers outside the enumeration's domain can
// be passed in.
template <class E>
E As(int32_t value) {
  return static_cast<E>(value);
}

// Built once on first use; the test instantiation below takes its cases from this list, one per
// member.
const std::vector<MappingCase>& MappingCases() {
  static const std::vector<MappingCase> cases = {
      {"OutputModeGet",
       &members::IIviFgenOutput_get_OutputMode,
       {0, 1, 2},
       {3, -1},
       "Get output mode",
       "",
       [](IUnknown* o, BSTR, int32_t, int32_t* out) {
         // Members without a channel parameter ignore the channel argument; the getter writes its
         // result through `out`.
         return On<IIviFgenOutput>(o)->get_OutputMode(reinterpret_cast<IviFgenOutputModeEnum*>(out));
       }},
      {"OutputModePut",
       &members::IIviFgenOutput_put_OutputMode,
       {0, 1, 2},
       {3, -1},
       "Put output mode",
       "#0",
       [](IUnknown* o, BSTR, int32_t v, int32_t*) {
         return On<IIviFgenOutput>(o)->put_OutputMode(As<IviFgenOutputModeEnum>(v));
       }},
      {"OperationModeGet",
       &members::IIviFgenOutput_get_OperationMode,
       {0, 1},
       {1000, 1001},
       "Get operation mode",
       "",
       [](IUnknown* o, BSTR c, int32_t, int32_t* out) {
         return On<IIviFgenOutput>(o)->get_OperationMode(c, reinterpret_cast<IviFgenOperationModeEnum*>(out));
       }},
      {"OperationModePut",
       &members::IIviFgenOutput_put_OperationMode,
       {0, 1},
       {1000, 2},
       "Put operation mode",
       "#1",
       [](IUnknown* o, BSTR c, int32_t v, int32_t*) {
         return On<IIviFgenOutput>(o)->put_OperationMode(c, As<IviFgenOperationModeEnum>(v));
       }},
      {"ReferenceClockGet",
       &members::IIviFgenOutput_get_ReferenceClockSource,
       {0, 1, 101},
       {2, 100},
       "Get reference clock source",
       "",
       [](IUnknown* o, BSTR, int32_t, int32_t* out) {
         return On<IIviFgenOutput>(o)->get_ReferenceClockSource(
             reinterpret_cast<IviFgenReferenceClockSourceEnum*>(out));
       }},
      {"ReferenceClockPut",
       &members::IIviFgenOutput_put_ReferenceClockSource,
       {0, 1, 101},
       {2, 100},
       "Put reference clock source",
       "#0",
       [](IUnknown* o, BSTR, int32_t v, int32_t*) {
         return On<IIviFgenOutput>(o)->put_ReferenceClockSource(As<IviFgenReferenceClockSourceEnum>(v));
       }},
      {"TriggerSourceGet",
       &members::IIviFgenTrigger_get_Source,
       {1, 2, 3},
       {1000, 0},
       "Get trigger source",
       "",
       [](IUnknown* o, BSTR c, int32_t, int32_t* out) {
         return On<IIviFgenTrigger>(o)->get_Source(c, reinterpret_cast<IviFgenTriggerSourceEnum*>(out));
       }},
      {"TriggerSourcePut",
       &members::IIviFgenTrigger_put_Source,
       {1, 2, 3},
       {1000, 0},
       "Put trigger source",
       "#1",
       [](IUnknown* o, BSTR c, int32_t v, int32_t*) {
         return On<IIviFgenTrigger>(o)->put_Source(c, As<IviFgenTriggerSourceEnum>(v));
       }},
      {"WaveformGet",
       &members::IIviFgenStandardWaveform_get_Waveform,
       {1, 2, 3, 4, 5, 6},
       {7, 0},
       "Get waveform",
       "",
       [](IUnknown* o, BSTR c, int32_t, int32_t* out) {
         return On<IIviFgenStandardWaveform>(o)->get_Waveform(c, reinterpret_cast<IviFgenWaveformEnum*>(out));
       }},
      {"WaveformPut",
       &members::IIviFgenStandardWaveform_put_Waveform,
       {1, 2, 3, 4, 5, 6},
       {7, 0},
       "Put waveform",
       "#1",
       [](IUnknown* o, BSTR c, int32_t v, int32_t*) {
         return On<IIviFgenStandardWaveform>(o)->put_Waveform(c, As<IviFgenWaveformEnum>(v));
       }},
      {"StandardConfigure",
       &members::IIviFgenStandardWaveform_Configure,
       {1, 2, 3, 4, 5, 6},
       {7, 0},
       "Configure standard waveform",
       "#1",
       [](IUnknown* o, BSTR c, int32_t v, int32_t*) {
         // The other arguments are fixed; only the waveform value varies between calls.
         return On<IIviFgenStandardWaveform>(o)->Configure(c, As<IviFgenWaveformEnum>(v), 1.0, 0.0, 1000.0, 0.0);
       }},
      {"AMSourceGet",
       &members::IIviFgenAM_get_Source,
       {0, 1},
       {2, -1},
       "Get AM source",
       "",
       [](IUnknown* o, BSTR c, int32_t, int32_t* out) {
         return On<IIviFgenAM>(o)->get_Source(c, reinterpret_cast<IviFgenAMSourceEnum*>(out));
       }},
      {"AMSourcePut",
       &members::IIviFgenAM_put_Source,
       {0, 1},
       {2, -1},
       "Put AM source",
       "#1",
       [](IUnknown* o, BSTR c, int32_t v, int32_t*) {
         return On<IIviFgenAM>(o)->put_Source(c, As<IviFgenAMSourceEnum>(v));
       }},
      {"AMWaveformGet",
       &members::IIviFgenAM_get_InternalWaveform,
       {1, 2, 3, 4, 5},
       {6, 0},
       "Get AM internal waveform",
       "",
       [](IUnknown* o, BSTR, int32_t, int32_t* out) {
         return On<IIviFgenAM>(o)->get_InternalWaveform(reinterpret_cast<IviFgenAMInternalWaveformEnum*>(out));
       }},
      {"AMWaveformPut",
       &members::IIviFgenAM_put_InternalWaveform,
       {1, 2, 3, 4, 5},
       {6, 0},
       "Put AM internal waveform",
       "#0",
       [](IUnknown* o, BSTR, int32_t v, int32_t*) {
         return On<IIviFgenAM>(o)->put_InternalWaveform(As<IviFgenAMInternalWaveformEnum>(v));
       }},
      {"AMConfigure",
       &members::IIviFgenAM_ConfigureInternal,
       {1, 2, 3, 4, 5},
       {6, 0},
       "Configure AM internal",
       "#1",
       [](IUnknown* o, BSTR, int32_t v, int32_t*) {
         // Here the enumeration is the second argument, hence "#1" even though there is no
         // channel.
         return On<IIviFgenAM>(o)->ConfigureInternal(50.0, As<IviFgenAMInternalWaveformEnum>(v), 100.0);
       }},
      {"FMSourceGet",
       &members::IIviFgenFM_get_Source,
       {0, 1},
       {2, -1},
       "Get FM source",
       "",
       [](IUnknown* o, BSTR c, int32_t, int32_t* out) {
         return On<IIviFgenFM>(o)->get_Source(c, reinterpret_cast<IviFgenFMSourceEnum*>(out));
       }},
      {"FMSourcePut",
       &members::IIviFgenFM_put_Source,
       {0, 1},
       {2, -1},
       "Put FM source",
       "#1",
       [](IUnknown* o, BSTR c, int32_t v, int32_t*) {
         return On<IIviFgenFM>(o)->put_Source(c, As<IviFgenFMSourceEnum>(v));
       }},
      {"FMWaveformGet",
       &members::IIviFgenFM_get_InternalWaveform,
       {1, 2, 3, 4, 5},
       {6, 0},
       "Get FM internal waveform",
       "",
       [](IUnknown* o, BSTR, int32_t, int32_t* out) {
         return On<IIviFgenFM>(o)->get_InternalWaveform(reinterpret_cast<IviFgenFMInternalWaveformEnum*>(out));
       }},
      {"FMWaveformPut",
       &members::IIviFgenFM_put_InternalWaveform,
       {1, 2, 3, 4, 5},
       {6, 0},
       "Put FM internal waveform",
       "#0",
       [](IUnknown* o, BSTR, int32_t v, int32_t*) {
         return On<IIviFgenFM>(o)->put_InternalWaveform(As<IviFgenFMInternalWaveformEnum>(v));
       }},
      {"FMConfigure",
       &members::IIviFgenFM_ConfigureInternal,
       {1, 2, 3, 4, 5},
       {6, 0},
       "Configure FM internal",
       "#1",
       [](IUnknown* o, BSTR, int32_t v, int32_t*) {
         return On<IIviFgenFM>(o)->ConfigureInternal(5.0, As<IviFgenFMInternalWaveformEnum>(v), 100.0);
       }},
  };
  return cases;
}

// Each parameter is one MappingCase; SetUp marks the object initialized so the calls get past the
// wrapper's initialization check.
class MappingForwarderTest : public FaceTest, public ::testing::WithParamInterface<MappingCase> {
 protected:
  void SetUp() override { Object().SetInitialized(true); }
  // The driver-specific member that this class member forwards to, taken from the row.
  const MemberInfo& Twin() const { return *GetParam().row->twin; }
  bool IsGetter() const { return GetParam().row->kind == interfaces::MemberKind::Get; }
  // Passes the fixture's channel; members without one ignore it.
  HRESULT Call(int32_t value, int32_t* out) { return GetParam().call(Unknown(), channel_.Get(), value, out); }
};

TEST_P(MappingForwarderTest, RowCarriesTheClassDomain) {
  const MemberInfo& row = *GetParam().row;
  // The row's class domain must list the same numbers, in the same order, as the case.
  EXPECT_EQ(std::vector<int32_t>(row.classDomain.begin(), row.classDomain.end()), GetParam().domain);
  EXPECT_EQ(row.implementation, interfaces::Implementation::MappingForwarder);
}

TEST_P(MappingForwarderTest, ValuesOfTheClassDomainPassAsTheSameNumber) {
  for (const int32_t value : GetParam().domain) {
    SCOPED_TRACE(value);
    // Cleared on each value, so Called() shows only this call's forwarding.
    Operations().Clear();
    // Preset so that a getter which writes nothing would be noticed.
    int32_t out = -77;
    if (IsGetter()) {
      // For a getter, the twin is scripted to report the value; the class member must return it
      // unchanged.
      Object().ScriptOutput(Twin(), value);
    }
    EXPECT_EQ(Call(value, &out), S_OK);
    EXPECT_EQ(Called(), std::vector<const MemberInfo*>{&Twin()});
    if (IsGetter()) {
      EXPECT_EQ(out, value);
    }
    // A successful mapping leaves no error information on the thread.
    EXPECT_FALSE(TakeThreadErrorInfo().has_value());
  }
}

TEST_P(MappingForwarderTest, ValuesOutsideTheClassDomainAreRefusedWithTheirInserts) {
  for (const int32_t value : GetParam().outside) {
    SCOPED_TRACE(value);
    Operations().Clear();
    int32_t out = -77;
    std::string expected;
    if (IsGetter()) {
      // A getter still calls the twin, then refuses the value it reports and zeroes the output.
      Object().ScriptOutput(Twin(), value);
      EXPECT_EQ(Call(value, &out), kNoClassRepresentation);
      EXPECT_EQ(Called(), std::vector<const MemberInfo*>{&Twin()});
      EXPECT_EQ(out, 0);
      expected = std::string("QARNFgen: The Fgens configuration for ") + GetParam().method + " has the value " +
                 std::to_string(value) + " - there is no class compliant representation for it.";
    } else {
      // A putter refuses the value before the twin is called. For example, OutputModePut with 3
      // gives "…Enumeration value '3' passed as the value for parameter '#0' in method 'Put output
      // mode'."
      EXPECT_EQ(Call(value, &out), kEnumNotSupported);
      EXPECT_TRUE(Called().empty());
      expected = "QARNFgen: Does not support this class-compliant feature: Enumeration value '" +
                 std::to_string(value) + "' passed as the value for parameter '" + GetParam().parameter +
                 "' in method '" + GetParam().method + "'.";
    }
    const std::optional<ThreadErrorInfo> info = TakeThreadErrorInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->description, expected);
    // Both refusals name the class member's interface, not the twin's.
    EXPECT_EQ(info->interfaceId, *GetParam().row->iid);
  }
}

TEST_P(MappingForwarderTest, TwinFailureComesBackUnchangedNamingTheTwin) {
  // The twin is made to fail with the unknown-channel report; the first domain value is used so
  // that a putter gets past its own check and reaches the twin.
  Object().ScriptReport(Twin(), framework::messages::kUnknownChannelName);
  int32_t out = -77;
  EXPECT_EQ(Call(GetParam().domain.front(), &out), static_cast<HRESULT>(0x80047020));
  const std::optional<ThreadErrorInfo> info = TakeThreadErrorInfo();
  ASSERT_TRUE(info.has_value());
  // A twin's failure is passed through with its own result and names the twin's interface.
  EXPECT_EQ(info->interfaceId, *Twin().iid);
  if (IsGetter()) {
    EXPECT_EQ(out, 0);
  }
}

// Test names take the case name, for example
// Members/MappingForwarderTest.RowCarriesTheClassDomain/OutputModeGet.
INSTANTIATE_TEST_SUITE_P(Members, MappingForwarderTest, ::testing::ValuesIn(MappingCases()),
                         [](const ::testing::TestParamInfo<MappingCase>& info) {
                           return std::string(info.param.name);
                         });

class PlainForwarderTest : public FaceTest {
 protected:
  void SetUp() override { Object().SetInitialized(true); }
};

TEST_F(PlainForwarderTest, ArgumentsAndResultPassUnchangedToTheTwin) {
  // A scripted failure of the twin must come back from the class member unchanged.
  Operations().Script(members::IQARNFgenOutput_put_Enabled, static_cast<HRESULT>(0x80040F01));
  EXPECT_EQ(Get<IIviFgenOutput>()->put_Enabled(channel_.Get(), VARIANT_TRUE), static_cast<HRESULT>(0x80040F01));
  LONG count = 9;
  EXPECT_EQ(Get<IIviFgenOutput>()->get_Count(&count), S_OK);
  // The recording operation writes 0, which shows that the preset 9 was replaced.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Get<IIviFgen>()->InitiateGeneration(), S_OK);
  EXPECT_EQ(Get<IIviFgen>()->AbortGeneration(), S_OK);
  // Called() lists the twins reached, in call order, one per class call.
  EXPECT_EQ(Called(), (std::vector<const MemberInfo*>{
                          &members::IQARNFgenOutput_put_Enabled, &members::IQARNFgenOutput_get_Count,
                          &members::IQARNFgen_InitiateGeneration, &members::IQARNFgen_AbortGeneration}));
}

TEST_F(PlainForwarderTest, NotInitialisedIsRefusedByTheClassMember) {
  // Uninitialized, the class member refuses the call itself under its own interface id, and the
  // twin is never reached.
  Object().SetInitialized(false);
  EXPECT_EQ(Get<IIviFgenOutput>()->put_Enabled(channel_.Get(), VARIANT_TRUE), static_cast<HRESULT>(0x8004701D));
  const std::optional<ThreadErrorInfo> info = TakeThreadErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->interfaceId, IID_IIviFgenOutput);
  EXPECT_TRUE(Called().empty());
}

// With the trace running, a class member's record encloses its twin's.
TEST_F(PlainForwarderTest, TraceShowsTheTwinsRecordInsideTheClassRecord) {
  const TempWorkingDir dir;
  StartTrace("nested");
  EXPECT_EQ(Get<IIviFgenOutput>()->put_Enabled(channel_.Get(), VARIANT_TRUE), S_OK);
  StopTrace();
  const std::string text = ReadFile(dir.Dir() / "nested.xml");
  // In order: the outer start, the inner start, the inner end, the outer end.
  const std::size_t outer = text.find("<Method Name=\"put_Enabled\" Interface=\"IIviFgenOutput\"");
  // Each search starts where the previous one was found, so success proves the order: outer start,
  // inner start, inner end, outer end.
  const std::size_t inner = text.find("<Method Name=\"put_Enabled\" Interface=\"IQARNFgenOutput\"", outer);
  const std::size_t innerEnd = text.find("</Method>", inner);
  // Searching past the inner end requires a second closing tag, the one that belongs to the outer
  // record.
  const std::size_t outerEnd = text.find("</Method>", innerEnd + 1);
  EXPECT_NE(outer, std::string::npos) << text;
  EXPECT_NE(inner, std::string::npos) << text;
  EXPECT_NE(outerEnd, std::string::npos) << text;
}

}  // namespace
}  // namespace qarn::test
