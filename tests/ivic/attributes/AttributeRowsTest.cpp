// Every row of the driver's attribute table against a stand-in driver
// object: each typed Get and Set reaches the member the row names, with the
// channel only where the row uses one, and hands back that member's answer.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "QarnFgen.h"
#include "compat/core/LiveCountCheck.h"
#include "compat/object/ComObject.h"
#include "interfaces/QARNFgenCounts.h"
#include "interfaces/QARNFgenMembers.h"
#include "ivic/attributes/AttributeMap.h"
#include "ivic/session/ComStart.h"
#include "ivic/session/Session.h"
#include "ivic/support/FakeSession.h"
#include "ivic/support/RegisteredFake.h"
#include "ivic/support/ShimmedSession.h"

namespace {

using namespace qarn::ivic;
using qarn::test::FakeSession;

// What one attribute row must do, given as the operation names of the members it reaches.
struct Expected {
  ViAttr id;
  const char* getter;  // empty where no member is called
  const char* setter;  // empty for read-only rows
  // True where the member call is logged with "CH7," before its arguments.
  bool channel;
};

// Ordered by id and checked against DriverAttributeRows below, so each table row appears here
// exactly once. The rows with both names empty (1050302, 1250201, 1250211) are the fixed prefix
// and the two handles, none of which calls a member.
const Expected kExpected[] = {
    {1050002, "IIviDriverOperation_get_RangeCheck", "IIviDriverOperation_put_RangeCheck", false},
    {1050003, "IIviDriverOperation_get_QueryInstrumentStatus", "IIviDriverOperation_put_QueryInstrumentStatus", false},
    {1050004, "IIviDriverOperation_get_Cache", "IIviDriverOperation_put_Cache", false},
    {1050005, "IIviDriverOperation_get_Simulate", "IIviDriverOperation_put_Simulate", false},
    {1050006, "IIviDriverOperation_get_RecordCoercions", "IIviDriverOperation_put_RecordCoercions", false},
    {1050007, "IIviDriverOperation_get_DriverSetup", "", false},
    {1050021, "IIviDriverOperation_get_InterchangeCheck", "IIviDriverOperation_put_InterchangeCheck", false},
    {1050203, "IIviFgenOutput_get_Count", "", false},
    {1050302, "", "", false},
    {1050304, "IIviDriverOperation_get_IoResourceDescriptor", "", false},
    {1050305, "IIviDriverOperation_get_LogicalName", "", false},
    {1050327, "IIviDriverIdentity_get_SupportedInstrumentModels", "", false},
    {1050401, "IIviDriverIdentity_get_GroupCapabilities", "", false},
    {1050510, "IIviDriverIdentity_get_InstrumentFirmwareRevision", "", false},
    {1050511, "IIviDriverIdentity_get_InstrumentManufacturer", "", false},
    {1050512, "IIviDriverIdentity_get_InstrumentModel", "", false},
    {1050513, "IIviComponentIdentity_get_Vendor", "", false},
    {1050514, "IIviComponentIdentity_get_Description", "", false},
    {1050515, "IIviDriverIdentity_get_SpecificationMajorVersion", "", false},
    {1050516, "IIviDriverIdentity_get_SpecificationMinorVersion", "", false},
    {1050551, "IIviComponentIdentity_get_Revision", "", false},
    {1150046, "IQARNFgenConfiguration_get_Count", "", false},
    {1150047, "IQARNFgenConfiguration_get_List", "", false},
    {1150048, "IQARNFgenPlatform_get_SerialNumber", "", false},
    {1150049, "IQARNFgenPlatform_get_State", "", false},
    {1150055, "IQARNFgenMarker_get_Slope", "IQARNFgenMarker_put_Slope", false},
    {1150056, "IQARNFgenMarker_get_Source", "IQARNFgenMarker_put_Source", false},
    {1150057, "IQARNFgenMarker_get_Width", "IQARNFgenMarker_put_Width", false},
    {1150067, "IQARNFgenOutput_get_Count", "", false},
    {1150068, "IQARNFgenOutput_get_ReferenceClockSource", "IQARNFgenOutput_put_ReferenceClockSource", false},
    {1150069, "IQARNFgenFM_get_InternalDeviation", "IQARNFgenFM_put_InternalDeviation", false},
    {1150070, "IQARNFgenFM_get_InternalFrequency", "IQARNFgenFM_put_InternalFrequency", false},
    {1150071, "IQARNFgenFM_get_InternalWaveform", "IQARNFgenFM_put_InternalWaveform", false},
    {1150072, "IQARNFgenAM_get_InternalDepth", "IQARNFgenAM_put_InternalDepth", false},
    {1150073, "IQARNFgenAM_get_InternalFrequency", "IQARNFgenAM_put_InternalFrequency", false},
    {1150074, "IQARNFgenAM_get_InternalWaveform", "IQARNFgenAM_put_InternalWaveform", false},
    {1150075, "IQARNFgenOutput_get_OutputMode", "IQARNFgenOutput_put_OutputMode", false},
    {1150076, "IQARNFgenTrigger_get_InternalRate", "IQARNFgenTrigger_put_InternalRate", false},
    {1150077, "IQARNFgenArbitrary_get_SampleRate", "IQARNFgenArbitrary_put_SampleRate", false},
    {1150078, "IQARNFgenArbitrarySequence_get_LengthMax", "", false},
    {1150079, "IQARNFgenArbitrarySequence_get_LengthMin", "", false},
    {1150080, "IQARNFgenArbitrarySequence_get_LoopCountMax", "", false},
    {1150081, "IQARNFgenArbitrarySequence_get_NumberSequencesMax", "", false},
    {1150082, "IQARNFgenArbitraryWaveform_get_NumberWaveformsMax", "", false},
    {1150083, "IQARNFgenArbitraryWaveform_get_Quantum", "", false},
    {1150084, "IQARNFgenArbitraryWaveform_get_SizeMax", "", false},
    {1150085, "IQARNFgenArbitraryWaveform_get_SizeMin", "", false},
    {1150086, "IQARNFgenTrigger_get_BackplaneSource", "IQARNFgenTrigger_put_BackplaneSource", false},
    {1150087, "IQARNFgenEvent_get_Source", "IQARNFgenEvent_put_Source", false},
    {1150088, "IQARNFgenEvent_get_Destination", "IQARNFgenEvent_put_Destination", false},
    {1150089, "IQARNFgenEvent_get_SourceChannel", "IQARNFgenEvent_put_SourceChannel", false},
    {1150090, "IQARNFgenEvent_get_Slope", "IQARNFgenEvent_put_Slope", false},
    {1150091, "IQARNFgenMarker_get_Enabled", "IQARNFgenMarker_put_Enabled", false},
    {1250001, "IIviFgenOutput_get_OutputMode", "IIviFgenOutput_put_OutputMode", false},
    {1250002, "IIviFgenOutput_get_ReferenceClockSource", "IIviFgenOutput_put_ReferenceClockSource", false},
    {1250003, "IIviFgenOutput_get_Enabled", "IIviFgenOutput_put_Enabled", true},
    {1250004, "IIviFgenOutput_get_Impedance", "IIviFgenOutput_put_Impedance", true},
    {1250005, "IIviFgenOutput_get_OperationMode", "IIviFgenOutput_put_OperationMode", true},
    {1250101, "IIviFgenStandardWaveform_get_Waveform", "IIviFgenStandardWaveform_put_Waveform", true},
    {1250102, "IIviFgenStandardWaveform_get_Amplitude", "IIviFgenStandardWaveform_put_Amplitude", true},
    {1250103, "IIviFgenStandardWaveform_get_DCOffset", "IIviFgenStandardWaveform_put_DCOffset", true},
    {1250104, "IIviFgenStandardWaveform_get_Frequency", "IIviFgenStandardWaveform_put_Frequency", true},
    {1250105, "IIviFgenStandardWaveform_get_StartPhase", "IIviFgenStandardWaveform_put_StartPhase", true},
    {1250106, "IIviFgenStandardWaveform_get_DutyCycleHigh", "IIviFgenStandardWaveform_put_DutyCycleHigh", true},
    {1250201, "", "", false},
    {1250202, "IIviFgenArbitrary_get_Gain", "IIviFgenArbitrary_put_Gain", true},
    {1250203, "IIviFgenArbitrary_get_Offset", "IIviFgenArbitrary_put_Offset", true},
    {1250204, "IIviFgenArbitrary_get_SampleRate", "IIviFgenArbitrary_put_SampleRate", false},
    {1250205, "IIviFgenArbitraryWaveform_get_NumberWaveformsMax", "", false},
    {1250206, "IIviFgenArbitraryWaveform_get_Quantum", "", false},
    {1250207, "IIviFgenArbitraryWaveform_get_SizeMin", "", false},
    {1250208, "IIviFgenArbitraryWaveform_get_SizeMax", "", false},
    {1250209, "IIviFgenArbitraryWaveform_get_Frequency", "IIviFgenArbitraryWaveform_put_Frequency", true},
    {1250211, "", "", false},
    {1250212, "IIviFgenArbitrarySequence_get_NumberSequencesMax", "", false},
    {1250213, "IIviFgenArbitrarySequence_get_LengthMin", "", false},
    {1250214, "IIviFgenArbitrarySequence_get_LengthMax", "", false},
    {1250215, "IIviFgenArbitrarySequence_get_LoopCountMax", "", false},
    {1250302, "IIviFgenTrigger_get_Source", "IIviFgenTrigger_put_Source", true},
    {1250310, "IIviFgenTrigger_get_InternalRate", "IIviFgenTrigger_put_InternalRate", false},
    {1250350, "IIviFgenTrigger_get_BurstCount", "IIviFgenTrigger_put_BurstCount", true},
    {1250401, "IIviFgenAM_get_Enabled", "IIviFgenAM_put_Enabled", true},
    {1250402, "IIviFgenAM_get_Source", "IIviFgenAM_put_Source", true},
    {1250403, "IIviFgenAM_get_InternalDepth", "IIviFgenAM_put_InternalDepth", false},
    {1250404, "IIviFgenAM_get_InternalWaveform", "IIviFgenAM_put_InternalWaveform", false},
    {1250405, "IIviFgenAM_get_InternalFrequency", "IIviFgenAM_put_InternalFrequency", false},
    {1250501, "IIviFgenFM_get_Enabled", "IIviFgenFM_put_Enabled", true},
    {1250502, "IIviFgenFM_get_Source", "IIviFgenFM_put_Source", true},
    {1250503, "IIviFgenFM_get_InternalDeviation", "IIviFgenFM_put_InternalDeviation", false},
    {1250504, "IIviFgenFM_get_InternalWaveform", "IIviFgenFM_put_InternalWaveform", false},
    {1250505, "IIviFgenFM_get_InternalFrequency", "IIviFgenFM_put_InternalFrequency", false},
};

// A new attribute fails here until kExpected names the members it reaches.
TEST(AttributeRowsTable, NamesEveryRowOfTheAttributeTable) {
  std::set<ViAttr> expected;
  for (const Expected& row : kExpected) {
    // insert reports false for an id already in the set, so a duplicate in this list fails.
    EXPECT_TRUE(expected.insert(row.id).second) << row.id << " is listed twice";
  }
  for (const AttributeEntry& row : DriverAttributeRows()) {
    // erase returns 1 only for a listed id not yet removed, so a table id missing here, or an id
    // present twice in the table, fails.
    EXPECT_EQ(expected.erase(row.id), 1u) << row.id << " has no row in kExpected";
  }
  // Whatever remains are listed ids that no table row has.
  EXPECT_TRUE(expected.empty()) << expected.size() << " ids of kExpected are no attribute";
}

// What the stand-in answers for a member: 100 times its interface index
// plus its slot.
long CodeOf(std::string_view operation) {
  // A linear search of the member table by operation name; for example, interface index 3 with
  // slot 7 gives 307.
  for (const qarn::interfaces::MemberInfo* member : qarn::interfaces::kMemberTable) {
    if (member->operation == operation) {
      return 100L * member->interfaceIndex + member->slot;
    }
  }
  // ADD_FAILURE records the failure but lets the test go on; -1 matches no expected answer, so the
  // caller's checks fail as well.
  ADD_FAILURE() << "no member " << operation;
  return -1;
}

AttributeType TypeOf(ViAttr id) {
  // The type is read from the driver's own table, so Get and Set below always use the export that
  // matches the row.
  for (const AttributeEntry& row : DriverAttributeRows()) {
    if (row.id == id) {
      return row.Type();
    }
  }
  ADD_FAILURE() << "no row " << id;
  // After the recorded failure, Session falls to the default branch of Get and Set, which use the
  // string export.
  return AttributeType::Session;
}

// Calls the exported C functions with a ShimmedSession's handle and reads back the member calls
// that the session's driver logged.
class AttributeRows : public ::testing::Test {
 protected:
  // The typed Get of the row's type; the answer as text.
  ViStatus Get(ViAttr id, std::string* answer) {
    ViStatus status = 0;
    // Each scalar starts at a sentinel (-1, -1 or 9), so a call that writes nothing shows up in
    // the returned text.
    switch (TypeOf(id)) {
      case AttributeType::Int32: {
        ViInt32 value = -1;
        // Every row is read with channel "CH7"; only rows marked channel must pass it on to the
        // member.
        status = QarnFgen_GetAttributeViInt32(vi_, "CH7", id, &value);
        *answer = std::to_string(value);
        break;
      }
      case AttributeType::Real64: {
        ViReal64 value = -1;
        status = QarnFgen_GetAttributeViReal64(vi_, "CH7", id, &value);
        *answer = std::to_string(value);
        break;
      }
      case AttributeType::Boolean: {
        ViBoolean value = 9;
        status = QarnFgen_GetAttributeViBoolean(vi_, "CH7", id, &value);
        *answer = std::to_string(value);
        break;
      }
      // String rows, and any type without its own case, read into 128 bytes; "untouched" survives
      // if nothing is copied.
      default: {
        char value[128] = "untouched";
        status = QarnFgen_GetAttributeViString(vi_, "CH7", id, sizeof value, value);
        *answer = value;
      }
    }
    return status;
  }

  // The typed Set of the row's type; the value as the member sees it.
  ViStatus Set(ViAttr id, std::string_view* passed) {
    // passed holds the argument text the call log should show, and it points at literals, so it
    // outlives this call. The boolean case sends 5 but expects -1, the VARIANT_TRUE that any
    // non-zero value is passed on as.
    switch (TypeOf(id)) {
      case AttributeType::Int32: *passed = "1000"; return QarnFgen_SetAttributeViInt32(vi_, "CH7", id, 1000);
      case AttributeType::Real64: *passed = "2.25"; return QarnFgen_SetAttributeViReal64(vi_, "CH7", id, 2.25);
      case AttributeType::Boolean: *passed = "-1"; return QarnFgen_SetAttributeViBoolean(vi_, "CH7", id, 5);
      default: *passed = "x"; return QarnFgen_SetAttributeViString(vi_, "CH7", id, "x");
    }
  }

  // The text of the most recent member call, written as name(arguments).
  std::string LastCall() const { return session_.LastCall(); }
  // Compared before and after a call to show that no member was reached.
  std::size_t CallCount() const { return session_.Driver().calls.size(); }

  LiveCountCheck counts_;
  qarn::test::ShimmedSession session_;
  // Initialised from session_, which is declared just above and so is already constructed when
  // this runs.
  ViSession vi_ = session_.vi;
};

// The text Get should produce for a row. Int32 gives the member's code, and Real64 gives the code
// plus 0.5 through std::to_string, so code 307 gives "307.500000". Boolean gives "1", and strings
// give the getter's own name.
std::string ExpectedAnswer(const Expected& row, AttributeType type) {
  const long code = CodeOf(row.getter);
  switch (type) {
    case AttributeType::Int32: return std::to_string(code);
    case AttributeType::Real64: return std::to_string(code + 0.5);
    case AttributeType::Boolean: return "1";
    default: return row.getter;
  }
}

// Goes through kExpected in turn; readOnly counts the rows that have a getter but no setter.
TEST_F(AttributeRows, EachRowReachesItsOwnMember) {
  std::size_t readOnly = 0;
  for (const Expected& row : kExpected) {
    SCOPED_TRACE(row.id);
    // Channel rows expect "CH7," ahead of the argument in the call text.
    const std::string channel = row.channel ? "CH7," : "";
    std::string answer;
    const std::size_t before = CallCount();
    const ViStatus got = Get(row.id, &answer);
    // A row with no getter must not reach the driver; the fixed prefix answers 0 and the handles
    // answer with the unsupported-feature status.
    if (std::strlen(row.getter) == 0) {
      EXPECT_EQ(CallCount(), before);
      EXPECT_TRUE(got == 0 || got == static_cast<ViStatus>(0xBFFA0012u)) << got;
      continue;
    }
    EXPECT_EQ(got, VI_SUCCESS);
    // The getter's argument is logged as "*", so a channel row reads as name(CH7,*).
    EXPECT_EQ(LastCall(), std::string(row.getter) + "(" + channel + "*)");
    EXPECT_EQ(answer, ExpectedAnswer(row, TypeOf(row.id)));
    std::string_view passed;
    // Set is tried on every row that has a getter, read-only rows included, to check that those
    // refuse with the read-only status.
    const ViStatus set = Set(row.id, &passed);
    if (std::strlen(row.setter) == 0) {
      EXPECT_EQ(set, static_cast<ViStatus>(0xBFFA000Du));
      ++readOnly;
    } else {
      EXPECT_EQ(set, VI_SUCCESS);
      // For example, a Real64 channel row logs name(CH7,2.25).
      EXPECT_EQ(LastCall(), std::string(row.setter) + "(" + channel + std::string(passed) + ")");
    }
  }
  // The fixed texts are read-only too, but call no member.
  EXPECT_EQ(readOnly, qarn::interfaces::counts::kReadOnlyAttributes - qarn::interfaces::counts::kFixedAttributes);
}

// Two rows that answer without the driver: the prefix copies its fixed text, and the sequence
// handle refuses while leaving handle at 3 and the call log empty.
TEST_F(AttributeRows, TheFixedPrefixAndTheUnsupportedHandlesCallNothing) {
  char prefix[16] = {};
  EXPECT_EQ(QarnFgen_GetAttributeViString(vi_, "", QARNFGEN_ATTR_SPECIFIC_DRIVER_PREFIX, 16, prefix), 0);
  EXPECT_STREQ(prefix, "QarnFgen");
  ViInt32 handle = 3;
  EXPECT_EQ(QarnFgen_GetAttributeViInt32(vi_, "", QARNFGEN_ATTR_ARB_SEQUENCE_HANDLE, &handle),
            static_cast<ViStatus>(0xBFFA0012u));
  EXPECT_EQ(handle, 3);
  EXPECT_EQ(CallCount(), 0u);
}

// There is no session here; each test opens its own through the export functions against the
// registered class.
class DriverExports : public qarn::test::RegisteredFakeSuite {
 protected:
  LiveCountCheck counts_;
};

TEST_F(DriverExports, OpenReadCloseThroughTheRegisteredClass) {
  ViSession vi = 0;
  ASSERT_EQ(QarnFgen_InitWithOptions("TCPIP::h::INSTR", 2, VI_FALSE, "Simulate=True", &vi), VI_SUCCESS);
  char text[64] = {};
  EXPECT_EQ(QarnFgen_GetAttributeViString(vi, nullptr, QARNFGEN_ATTR_SPECIFIC_DRIVER_DESCRIPTION, 64, text), 0);
  // The description row answers with its getter's name, as the session's driver does in
  // AttributeRows.
  EXPECT_STREQ(text, "IIviComponentIdentity_get_Description");
  EXPECT_EQ(QarnFgen_close(vi), VI_SUCCESS);
  // A second close of the same handle fails with the status that a writable set on kNoSession gets
  // in AttributeTable.
  EXPECT_EQ(QarnFgen_close(vi), static_cast<ViStatus>(0xBFFA1190u));
}

TEST_F(DriverExports, IdentityRowsAnswerOnSessionZero) {
  char text[64] = {};
  // Session 0 reads identity rows without any session being open.
  EXPECT_EQ(QarnFgen_GetAttributeViString(0, nullptr, QARNFGEN_ATTR_SPECIFIC_DRIVER_VENDOR, 64, text), 0);
  EXPECT_STREQ(text, "IIviComponentIdentity_get_Vendor");
  ViInt32 major = 0;
  EXPECT_EQ(QarnFgen_GetAttributeViInt32(0, nullptr, QARNFGEN_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION, &major),
            0);
  EXPECT_EQ(major, CodeOf("IIviDriverIdentity_get_SpecificationMajorVersion"));
}

TEST_F(DriverExports, AFailedOpenIsReadFromSessionZero) {
  ViSession vi = 12;
  // The failed open writes 0 into vi, replacing 12, and leaves its error readable on session 0.
  EXPECT_EQ(QarnFgen_init("fail", VI_FALSE, VI_FALSE, &vi), static_cast<ViStatus>(0xBFFA0060u));
  EXPECT_EQ(vi, 0u);
  ViStatus code = 0;
  char text[64] = {};
  // GetError returns 0 and hands back the failed open's status and text.
  EXPECT_EQ(QarnFgen_GetError(0, &code, sizeof text, text), 0);
  EXPECT_EQ(code, static_cast<ViStatus>(0xBFFA0060u));
  EXPECT_STREQ(text, "QARNFgen: Unknown resource.");
}

}  // namespace
