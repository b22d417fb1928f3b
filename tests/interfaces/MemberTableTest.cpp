// The generated member table against the interface tables of the COM face:
// counts, dispatch ids, the IVI ids, enumeration values, parameter rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compat/base/Guid.h"
#include "interfaces/QARNFgenCounts.h"
#include "interfaces/QARNFgenMembers.h"
#include "interfaces/QARNFgenRecordingOperations.h"
#include "support/SameElements.h"

namespace qarn::test {

using namespace interfaces;
namespace {

// Scans kMemberTable in stored order and returns the first row whose interface name and member
// name both match, or nullptr when none does. The member name is the form used in the table, such
// as "put_Enabled", not the joined operation name.
const MemberInfo* Row(std::string_view iface, std::string_view name) {
  for (const MemberInfo* row : kMemberTable) {
    if (row->interfaceName == iface && row->name == name) {
      return row;
    }
  }
  return nullptr;
}

// A property's rows share their name; the id of its first row is the one to check.
const MemberInfo* FirstByProperty(std::string_view iface, std::string_view property) {
  // Matches on the property field rather than the name, so "Enabled" finds whichever of
  // get_Enabled or put_Enabled comes first in table order. The dispatch cases also expect methods
  // such as Configure to be found through their property value.
  for (const MemberInfo* row : kMemberTable) {
    if (row->interfaceName == iface && row->property == property) {
      return row;
    }
  }
  return nullptr;
}

// Tallies the table in one pass and checks each tally against the counts header. Rows with
// initializedCheck false count as exempt, and each of the four implementation kinds is counted on
// its own. Exactly one FaceOperation row is allowed, and the last line pins it to
// ResetWithDefaults on IIviDriverUtility.
TEST(MemberTable, CountsOfTheFace) {
  // The table's length must equal kMembers, so adding or removing a row without a matching change
  // to the counts fails here first.
  EXPECT_EQ(std::size(kMemberTable), counts::kMembers);
  std::size_t exempt = 0;
  std::size_t plain = 0;
  std::size_t mapping = 0;
  std::size_t operations = 0;
  int face = 0;
  for (const MemberInfo* row : kMemberTable) {
    exempt += row->initializedCheck ? 0 : 1;
    plain += row->implementation == Implementation::PlainForwarder ? 1 : 0;
    mapping += row->implementation == Implementation::MappingForwarder ? 1 : 0;
    operations += row->implementation == Implementation::DriverOperation ? 1 : 0;
    face += row->implementation == Implementation::FaceOperation ? 1 : 0;
  }
  EXPECT_EQ(exempt, counts::kExempt);
  EXPECT_EQ(plain, counts::kPlainForwarders);
  EXPECT_EQ(mapping, counts::kMappingForwarders);
  EXPECT_EQ(operations, counts::kOperations);
  EXPECT_EQ(face, 1);
  EXPECT_EQ(Row("IIviDriverUtility", "ResetWithDefaults")->implementation, Implementation::FaceOperation);
}

// Cross-checks the driver's own interfaces three ways: against the hard-coded names, against
// counts::kOwnInterfaces, and by the number of rows each InterfaceInfo lists. The final counts
// split the 28 interfaces into 14 own ones and, as the IVI test below confirms, 14 that are not.
TEST(MemberTable, DriverInterfacesHaveTheirMemberCounts) {
  const std::set<std::string_view> names = {"IQARNFgen",
                                            "IQARNFgenOutput",
                                            "IQARNFgenTrigger",
                                            "IQARNFgenStandardWaveform",
                                            "IQARNFgenArbitrary",
                                            "IQARNFgenArbitrarySequence",
                                            "IQARNFgenArbitraryWaveform",
                                            "IQARNFgenAM",
                                            "IQARNFgenFM",
                                            "IQARNFgenMarker",
                                            "IQARNFgenCalibration",
                                            "IQARNFgenConfiguration",
                                            "IQARNFgenPlatform",
                                            "IQARNFgenEvent"};
  // Builds a map from name to member count out of the counts header. emplace keeps the first entry
  // when a name repeats, so a duplicate would shrink the map and fail the size check on the next
  // line.
  std::map<std::string_view, std::size_t> expected;
  for (const counts::InterfaceCount& iface : counts::kOwnInterfaces) {
    expected.emplace(iface.name, iface.members);
  }
  // Equal sizes, the contains checks in the loop and own reaching 14 together tie the counts
  // header to the same fourteen names as this set.
  EXPECT_EQ(expected.size(), names.size());
  std::size_t own = 0;
  for (const InterfaceInfo& iface : kInterfaces) {
    if (!iface.driverOwn) {
      continue;
    }
    ++own;
    // The ASSERTs stop this test at the first unknown interface, so the at() call below never
    // meets a missing key. The streamed name shows which interface failed.
    ASSERT_TRUE(names.contains(iface.name)) << iface.name;
    ASSERT_TRUE(expected.contains(iface.name)) << iface.name;
    EXPECT_EQ(iface.members.size(), expected.at(iface.name)) << iface.name;
    // IQARNFgen's members begin at slot 9, and every other own interface begins at slot 3.
    EXPECT_EQ(iface.firstSlot, iface.name == "IQARNFgen" ? 9 : 3) << iface.name;
  }
  EXPECT_EQ(own, 14u);
  EXPECT_EQ(std::size(kInterfaces), 28u);
}

// Each interface's member list must run contiguously from firstSlot. For IQARNFgen, whose first
// slot is 9, the rows must carry 9, 10, 11 and so on, with no gap or repeat. Each row must also
// point back to its interface by name and IID. Its operation must be the interface name, an
// underscore and the member name, such as "IQARNFgenOutput_put_Enabled".
TEST(MemberTable, RowsAreInSlotOrderWithoutGaps) {
  for (const InterfaceInfo& iface : kInterfaces) {
    // slot advances through the post-increment inside the check. A mismatch therefore still moves
    // on, and later rows are compared against their expected position rather than against the
    // faulty row.
    int slot = iface.firstSlot;
    for (const MemberInfo* row : iface.members) {
      EXPECT_EQ(row->slot, slot++) << row->operation;
      EXPECT_EQ(row->interfaceName, iface.name);
      // Compares the IIDs by value through the pointers, so two separate objects holding the same
      // GUID also pass.
      EXPECT_EQ(*row->iid, *iface.iid);
      EXPECT_EQ(row->operation, std::string(iface.name) + "_" + std::string(row->name));
    }
  }
}

// Exempt rows are those whose initializedCheck is false. The list holds the IVI Initialize and
// identity members, the getters returning sub-interface objects on both faces, and the platform
// log-file pair. Any change to which rows are exempt must be mirrored in this list.
TEST(MemberTable, ExemptMembersAreTheListedOnes) {
  const std::set<std::string> expected = {"IIviDriver_Initialize",
                                          "IIviDriver_get_Initialized",
                                          "IIviDriver_get_DriverOperation",
                                          "IIviDriver_get_Identity",
                                          "IIviDriver_get_Utility",
                                          "IIviComponentIdentity_get_Description",
                                          "IIviComponentIdentity_get_Revision",
                                          "IIviComponentIdentity_get_Vendor",
                                          "IIviDriverIdentity_get_Identifier",
                                          "IIviDriverIdentity_get_SupportedInstrumentModels",
                                          "IIviDriverIdentity_get_SpecificationMajorVersion",
                                          "IIviDriverIdentity_get_SpecificationMinorVersion",
                                          "IIviFgen_get_Output",
                                          "IIviFgen_get_Trigger",
                                          "IIviFgen_get_StandardWaveform",
                                          "IIviFgen_get_Arbitrary",
                                          "IIviFgen_get_AM",
                                          "IIviFgen_get_FM",
                                          "IIviFgenArbitrary_get_Sequence",
                                          "IIviFgenArbitrary_get_Waveform",
                                          "IQARNFgen_get_Output",
                                          "IQARNFgen_get_Trigger",
                                          "IQARNFgen_get_StandardWaveform",
                                          "IQARNFgen_get_Arbitrary",
                                          "IQARNFgen_get_AM",
                                          "IQARNFgen_get_FM",
                                          "IQARNFgen_get_Marker",
                                          "IQARNFgen_get_Calibration",
                                          "IQARNFgen_get_Configuration",
                                          "IQARNFgen_get_Platform",
                                          "IQARNFgen_get_Event",
                                          "IQARNFgenArbitrary_get_Sequence",
                                          "IQARNFgenArbitrary_get_Waveform",
                                          "IQARNFgenPlatform_OpenLogFile",
                                          "IQARNFgenPlatform_CloseLogFile"};
  // Collected by operation name into a set, so the check is on set contents and the order of rows
  // in the table plays no part.
  std::set<std::string> exempt;
  for (const MemberInfo* row : kMemberTable) {
    if (!row->initializedCheck) {
      exempt.insert(std::string(row->operation));
    }
  }
  EXPECT_TRUE(SameElements(exempt, expected, "the member table", "this list"));
}

// One expected dispatch id for a property or method name within an interface, looked up through
// FirstByProperty.
struct DispatchCase {
  const char* iface;
  const char* property;
  // The row's dispatchId is cast to uint32_t before comparing, so these hex literals compare as
  // unsigned whatever type dispatchId has.
  uint32_t id;
};

class DispatchIds : public ::testing::TestWithParam<DispatchCase> {};

// Checks the id on the first row carrying the property. Then every row of that interface with the
// same property must share it. This covers both accessors of a read-write property, while a
// method's single row only meets itself.
TEST_P(DispatchIds, AsStated) {
  const DispatchCase& c = GetParam();
  const MemberInfo* row = FirstByProperty(c.iface, c.property);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(row->dispatchId), c.id);
  // A property's put shares its get's id.
  for (const MemberInfo* other : kMemberTable) {
    if (other->interfaceName == c.iface && other->property == c.property) {
      EXPECT_EQ(other->dispatchId, row->dispatchId) << other->name;
    }
  }
}

// The same id value recurs across interfaces, so ids are compared per interface, not across the
// whole table. For example, IQARNFgenOutput's Enabled and IQARNFgenStandardWaveform's Configure
// both expect 0x60010000.
const DispatchCase kDispatchCases[] = {
    {"IQARNFgenOutput", "Enabled", 0x60010000},
    {"IQARNFgenOutput", "Impedance", 0x60010002},
    {"IQARNFgenOutput", "Count", 0x6001000A},
    {"IQARNFgenOutput", "Name", 0x6001000B},
    {"IQARNFgenOutput", "ActualRange", 0x60010017},
    {"IQARNFgen", "AbortGeneration", 0x60020000},
    {"IQARNFgen", "InitiateGeneration", 0x60020001},
    {"IQARNFgen", "Event", 0x6002000C},
    {"IQARNFgenStandardWaveform", "Configure", 0x60010000},
    {"IQARNFgenStandardWaveform", "DutyCycleHigh", 0x60010001},
    {"IQARNFgenStandardWaveform", "Amplitude", 0x60010003},
    {"IQARNFgenStandardWaveform", "DCOffset", 0x60010005},
    {"IQARNFgenStandardWaveform", "Frequency", 0x60010007},
    {"IQARNFgenStandardWaveform", "StartPhase", 0x60010009},
    {"IQARNFgenStandardWaveform", "Waveform", 0x6001000B},
    {"IQARNFgenArbitrary", "ClearMemory", 0x60010000},
    {"IQARNFgenArbitrary", "Gain", 0x60010001},
    {"IQARNFgenArbitrary", "Offset", 0x60010003},
    {"IQARNFgenArbitrary", "SampleRate", 0x60010005},
    {"IQARNFgenArbitrary", "Sequence", 0x60010007},
    {"IQARNFgenArbitrary", "Waveform", 0x60010008},
    {"IQARNFgenArbitrary", "ChannelSampleRate", 0x60010009},
    {"IQARNFgenArbitraryWaveform", "Create", 0x60010000},
    {"IQARNFgenArbitraryWaveform", "Clear", 0x60010001},
    {"IQARNFgenArbitraryWaveform", "Configure", 0x60010002},
    {"IQARNFgenArbitraryWaveform", "Retrieve", 0x60010003},
    {"IQARNFgenArbitraryWaveform", "GetList", 0x60010004},
    {"IQARNFgenArbitraryWaveform", "Frequency", 0x60010005},
    {"IQARNFgenArbitraryWaveform", "NumberWaveformsMax", 0x60010007},
    {"IQARNFgenArbitraryWaveform", "Quantum", 0x60010008},
    {"IQARNFgenArbitraryWaveform", "SizeMax", 0x60010009},
    {"IQARNFgenArbitraryWaveform", "SizeMin", 0x6001000A},
    {"IQARNFgenArbitraryWaveform", "Handle", 0x6001000B},
    {"IQARNFgenArbitrarySequence", "Create", 0x60010000},
    {"IQARNFgenArbitrarySequence", "Clear", 0x60010001},
    {"IQARNFgenArbitrarySequence", "Configure", 0x60010002},
    {"IQARNFgenArbitrarySequence", "GetList", 0x60010003},
    {"IQARNFgenArbitrarySequence", "Retrieve", 0x60010004},
    {"IQARNFgenArbitrarySequence", "LengthMax", 0x60010005},
    {"IQARNFgenArbitrarySequence", "LengthMin", 0x60010006},
    {"IQARNFgenArbitrarySequence", "LoopCountMax", 0x60010007},
    {"IQARNFgenArbitrarySequence", "NumberSequencesMax", 0x60010008},
    {"IQARNFgenArbitrarySequence", "AsyncAdvance", 0x60010009},
    {"IQARNFgenTrigger", "SendSoftwareTrigger", 0x60010000},
    {"IQARNFgenTrigger", "BurstCount", 0x60010001},
    {"IQARNFgenTrigger", "InternalRate", 0x60010003},
    {"IQARNFgenTrigger", "Source", 0x60010005},
    {"IQARNFgenTrigger", "Slope", 0x60010007},
    {"IQARNFgenTrigger", "BackplaneSource", 0x60010009},
    {"IQARNFgenAM", "ConfigureInternal", 0x60010000},
    {"IQARNFgenAM", "Enabled", 0x60010001},
    {"IQARNFgenAM", "Source", 0x60010003},
    {"IQARNFgenAM", "InternalDepth", 0x60010005},
    {"IQARNFgenAM", "InternalFrequency", 0x60010007},
    {"IQARNFgenAM", "InternalWaveform", 0x60010009},
    {"IQARNFgenFM", "ConfigureInternal", 0x60010000},
    {"IQARNFgenFM", "Enabled", 0x60010001},
    {"IQARNFgenFM", "Source", 0x60010003},
    {"IQARNFgenFM", "InternalDeviation", 0x60010005},
    {"IQARNFgenFM", "InternalFrequency", 0x60010007},
    {"IQARNFgenFM", "InternalWaveform", 0x60010009},
    {"IQARNFgenMarker", "Enabled", 0x60010000},
    {"IQARNFgenMarker", "Slope", 0x60010002},
    {"IQARNFgenMarker", "Source", 0x60010004},
    {"IQARNFgenMarker", "Width", 0x60010006},
    {"IQARNFgenMarker", "Position", 0x60010008},
    {"IQARNFgenEvent", "Source", 0x60010000},
    {"IQARNFgenEvent", "Destination", 0x60010002},
    {"IQARNFgenEvent", "SourceChannel", 0x60010004},
    {"IQARNFgenEvent", "Slope", 0x60010006},
    {"IQARNFgenConfiguration", "Delete", 0x60010000},
    {"IQARNFgenConfiguration", "DeleteAll", 0x60010001},
    {"IQARNFgenConfiguration", "Exists", 0x60010002},
    {"IQARNFgenConfiguration", "Load", 0x60010003},
    {"IQARNFgenConfiguration", "Save", 0x60010004},
    {"IQARNFgenConfiguration", "Count", 0x60010005},
    {"IQARNFgenConfiguration", "List", 0x60010006},
    {"IQARNFgenPlatform", "CloseLogFile", 0x60010000},
    {"IQARNFgenPlatform", "OpenLogFile", 0x60010001},
    {"IQARNFgenPlatform", "SerialNumber", 0x60010002},
    {"IQARNFgenPlatform", "State", 0x60010003},
};

// Each generated test name joins interface and property, for example "IQARNFgenOutput_Enabled".
// GoogleTest rejects duplicate parameter names and names with characters other than letters,
// digits and underscores, so each pair may appear only once.
INSTANTIATE_TEST_SUITE_P(Stated, DispatchIds, ::testing::ValuesIn(kDispatchCases),
                         [](const ::testing::TestParamInfo<DispatchCase>& info) {
                           return std::string(info.param.iface) + "_" + info.param.property;
                         });

// Every interface not owned by the driver must be one of the fourteen named here. Its IID,
// rendered by compat::FormatGuid, must equal the braced text exactly, so the formatting is checked
// along with the value.
TEST(MemberTable, IviInterfacesKeepTheFoundationsIds) {
  const std::map<std::string_view, const char*> expected = {
      {"IIviDriver", "{47ED5184-A398-11D4-BA58-000064657374}"},
      {"IIviComponentIdentity", "{47ED5185-A398-11D4-BA58-000064657374}"},
      {"IIviDriverIdentity", "{47ED5186-A398-11D4-BA58-000064657374}"},
      {"IIviDriverOperation", "{47ED5188-A398-11D4-BA58-000064657374}"},
      {"IIviDriverUtility", "{47ED5189-A398-11D4-BA58-000064657374}"},
      {"IIviFgen", "{47ED521A-A398-11D4-BA58-000064657374}"},
      {"IIviFgenOutput", "{47ED521B-A398-11D4-BA58-000064657374}"},
      {"IIviFgenStandardWaveform", "{47ED521C-A398-11D4-BA58-000064657374}"},
      {"IIviFgenArbitrary", "{47ED521D-A398-11D4-BA58-000064657374}"},
      {"IIviFgenArbitrarySequence", "{47ED521E-A398-11D4-BA58-000064657374}"},
      {"IIviFgenArbitraryWaveform", "{47ED521F-A398-11D4-BA58-000064657374}"},
      {"IIviFgenTrigger", "{47ED5220-A398-11D4-BA58-000064657374}"},
      {"IIviFgenAM", "{47ED5221-A398-11D4-BA58-000064657374}"},
      {"IIviFgenFM", "{47ED5222-A398-11D4-BA58-000064657374}"}};
  std::size_t ivi = 0;
  for (const InterfaceInfo& iface : kInterfaces) {
    if (iface.driverOwn) {
      continue;
    }
    ++ivi;
    ASSERT_TRUE(expected.contains(iface.name)) << iface.name;
    EXPECT_EQ(compat::FormatGuid(*iface.iid), expected.at(iface.name));
  }
  EXPECT_EQ(ivi, 14u);
  // Also checks that compat::IidOf, given the IIviFgenTrigger type, yields the same IID as the
  // IID_IIviFgenTrigger constant.
  EXPECT_EQ(compat::IidOf<IIviFgenTrigger>(), IID_IIviFgenTrigger);
}

TEST(MemberTable, IviSlotOrders) {
  // Class interfaces put before get; IIviDriverOperation get before put.
  EXPECT_EQ(Row("IIviFgenOutput", "put_Enabled")->slot, 3);
  EXPECT_EQ(Row("IIviFgenOutput", "get_Enabled")->slot, 4);
  EXPECT_EQ(Row("IIviFgenTrigger", "put_BurstCount")->slot, 4);
  // Pairs with the line above: IIviFgenTrigger holds put_BurstCount at slot 4, while the driver's
  // own IQARNFgenTrigger holds get_BurstCount at that same slot.
  EXPECT_EQ(Row("IQARNFgenTrigger", "get_BurstCount")->slot, 4);
  EXPECT_EQ(Row("IIviDriverOperation", "get_Cache")->slot, 5);
  EXPECT_EQ(Row("IIviDriverOperation", "put_Cache")->slot, 6);
  // Both IIviFgen and IQARNFgen have a member at slot 9, matching the firstSlot of 9 checked
  // earlier for IQARNFgen. The member there differs: InitiateGeneration on one, AbortGeneration on
  // the other.
  EXPECT_EQ(Row("IIviFgen", "InitiateGeneration")->slot, 9);
  EXPECT_EQ(Row("IQARNFgen", "AbortGeneration")->slot, 9);
  EXPECT_EQ(Row("IIviDriver", "get_DriverOperation")->slot, 3);
  EXPECT_EQ(Row("IIviDriver", "Close")->slot, 8);
  EXPECT_EQ(Row("IIviDriverIdentity", "get_InstrumentManufacturer")->slot, 6);
  // These two rows fix two points of the IIviDriverIdentity layout, at 6 and 13. A member inserted
  // or removed between them would move the second one.
  EXPECT_EQ(Row("IIviDriverIdentity", "get_GroupCapabilities")->slot, 13);
}

// Expected attributes of one parameter of one member, addressed by its zero-based index into the
// row's params.
struct ParamCase {
  const char* iface;
  const char* member;
  std::size_t index;
  // In these cases checkName and traceName differ only by a leading asterisk on the trace form.
  // For example, the Data input of IQARNFgenArbitraryWaveform's Create traces as "*Data", while
  // Retrieve's Data does not.
  const char* checkName;
  const char* traceName;
  bool nullChecked;
  // In these cases cleared is set only on val parameters of getters and Create methods, and always
  // together with nullChecked. The val of put_Enabled has neither.
  bool cleared;
  // masked appears only on the Password parameters of IQARNFgenCalibration. The test further down
  // checks that no other member carries it.
  bool masked;
};

class ParamRules : public ::testing::TestWithParam<ParamCase> {};

TEST_P(ParamRules, NamesAndTreatment) {
  const ParamCase& c = GetParam();
  // Looks the member up by exact name, then asserts that it exists and that the index is within
  // its parameter list. A bad case then fails cleanly instead of reading outside params.
  const MemberInfo* row = Row(c.iface, c.member);
  ASSERT_NE(row, nullptr);
  ASSERT_LT(c.index, row->params.size());
  const ParamInfo& param = row->params[c.index];
  EXPECT_EQ(param.checkName, c.checkName);
  EXPECT_EQ(param.traceName, c.traceName);
  EXPECT_EQ(param.nullChecked, c.nullChecked);
  EXPECT_EQ(param.cleared, c.cleared);
  EXPECT_EQ(param.masked, c.masked);
}

// put_Enabled lists ChannelName at index 0 and the value at 1. get_Output on IQARNFgen has its val
// at index 0, so the value's index differs from member to member.
const ParamCase kParamCases[] = {
    {"IQARNFgenOutput", "get_Enabled", 1, "val", "val", true, true, false},
    {"IQARNFgenOutput", "put_Enabled", 1, "val", "val", false, false, false},
    {"IQARNFgenOutput", "put_Enabled", 0, "ChannelName", "ChannelName", false, false, false},
    {"IQARNFgenArbitraryWaveform", "Create", 0, "Data", "*Data", true, false, false},
    {"IQARNFgenArbitraryWaveform", "Create", 1, "val", "val", true, true, false},
    {"IQARNFgenArbitraryWaveform", "Retrieve", 1, "Data", "Data", true, false, false},
    {"IQARNFgenArbitrarySequence", "Create", 0, "WfmHandle", "*WfmHandle", true, false, false},
    {"IQARNFgenArbitrarySequence", "Create", 1, "LoopCount", "*LoopCount", true, false, false},
    {"IIviFgenArbitrarySequence", "Create", 2, "val", "val", true, true, false},
    {"IQARNFgenArbitrarySequence", "Retrieve", 2, "LoopCount", "LoopCount", true, false, false},
    {"IQARNFgenCalibration", "LinearFit", 0, "Dac", "*Dac", true, false, false},
    {"IQARNFgenCalibration", "LinearFit", 1, "MeasuredVoltage", "*MeasuredVoltage", true, false, false},
    {"IQARNFgenCalibration", "LinearFit", 2, "Terms", "Terms", false, false, false},
    {"IQARNFgenCalibration", "LinearFit", 3, "Coefficient", "Coefficient", true, false, false},
    {"IQARNFgenCalibration", "Read", 4, "Value", "Value", true, false, false},
    {"IQARNFgenCalibration", "Save", 1, "Password", "Password", false, false, true},
    {"IQARNFgenCalibration", "get_File", 1, "Password", "Password", false, false, true},
    {"IQARNFgenCalibration", "put_File", 1, "Password", "Password", false, false, true},
    {"IQARNFgenCalibration", "put_File", 2, "val", "val", false, false, false},
    {"IIviDriverUtility", "SelfTest", 0, "TestResult", "TestResult", true, false, false},
    {"IIviDriverUtility", "SelfTest", 1, "TestMessage", "TestMessage", true, false, false},
    {"IIviDriverUtility", "ErrorQuery", 0, "ErrorCode", "ErrorCode", true, false, false},
    {"IIviDriverUtility", "ErrorQuery", 1, "ErrorMessage", "ErrorMessage", true, false, false},
    {"IIviDriver", "Initialize", 0, "ResourceName", "ResourceName", false, false, false},
    {"IQARNFgen", "get_Output", 0, "val", "val", true, true, false},
};

// The index is part of the test name because one member supplies several cases, as LinearFit does
// with indexes 0 to 3.
INSTANTIATE_TEST_SUITE_P(Members, ParamRules, ::testing::ValuesIn(kParamCases),
                         [](const ::testing::TestParamInfo<ParamCase>& info) {
                           return std::string(info.param.iface) + "_" + info.param.member + "_" +
                                  std::to_string(info.param.index);
                         });

// Builds two sets of operation names: rows with at least one masked parameter, and rows flagged
// serialNumberCache. A row with several masked parameters is still inserted once. Each set must
// equal its list exactly, and the one cached member must be a DriverOperation.
TEST(MemberTable, MaskedAndCachedMembersAreExactlyTheListedOnes) {
  std::set<std::string> masked;
  std::set<std::string> cached;
  for (const MemberInfo* row : kMemberTable) {
    for (const ParamInfo& param : row->params) {
      if (param.masked) {
        masked.insert(std::string(row->operation));
      }
    }
    if (row->serialNumberCache) {
      cached.insert(std::string(row->operation));
    }
  }
  EXPECT_TRUE(SameElements(masked,
                           std::set<std::string>{"IQARNFgenCalibration_Save", "IQARNFgenCalibration_get_File",
                                                 "IQARNFgenCalibration_put_File"},
                           "the masked members", "this list"));
  EXPECT_TRUE(SameElements(cached, std::set<std::string>{"IQARNFgenPlatform_get_SerialNumber"}, "the cached members",
                           "this list"));
  EXPECT_EQ(members::IQARNFgenPlatform_get_SerialNumber.implementation, Implementation::DriverOperation);
}

// One mapping-forwarder row: param is the index expected in mappedParam, and domain is the
// expected classDomain values in stored order.
struct MappingCase {
  const char* iface;
  const char* member;
  int param;
  std::vector<int32_t> domain;
};

class Mapping : public ::testing::TestWithParam<MappingCase> {};

// The row must map one parameter over the listed domain and forward to a twin with the same name
// on the driver's own interface, which must be a DriverOperation. The twin's interface swaps the
// eight-character "IIviFgen" prefix for "IQARNFgen": "IIviFgenOutput" keeps "Output" after
// substr(8) and becomes "IQARNFgenOutput".
TEST_P(Mapping, ClassDomainAndTwin) {
  const MappingCase& c = GetParam();
  const MemberInfo* row = Row(c.iface, c.member);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->implementation, Implementation::MappingForwarder);
  EXPECT_EQ(row->mappedParam, c.param);
  // classDomain is copied into a vector so it compares by value and order with the case; the same
  // values in a different order fail.
  EXPECT_EQ(std::vector<int32_t>(row->classDomain.begin(), row->classDomain.end()), c.domain);
  ASSERT_NE(row->twin, nullptr);
  EXPECT_EQ(row->twin->name, row->name);
  EXPECT_EQ(row->twin->interfaceName, "IQARNFgen" + std::string(row->interfaceName.substr(8)));
  EXPECT_EQ(row->twin->implementation, Implementation::DriverOperation);
}

// These domains are narrower than the driver enumerations checked below. OperationMode maps over
// {0, 1} while QARNFgenOperationModeEnum also has 1000 and 1001, and TriggerSource maps over {1,
// 2, 3} without 1000. Both accessors of one property share param and domain.
const MappingCase kMappingCases[] = {
    {"IIviFgenOutput", "get_OutputMode", 0, {0, 1, 2}},
    {"IIviFgenOutput", "put_OutputMode", 0, {0, 1, 2}},
    {"IIviFgenOutput", "get_OperationMode", 1, {0, 1}},
    {"IIviFgenOutput", "put_OperationMode", 1, {0, 1}},
    {"IIviFgenOutput", "get_ReferenceClockSource", 0, {0, 1, 101}},
    {"IIviFgenOutput", "put_ReferenceClockSource", 0, {0, 1, 101}},
    {"IIviFgenTrigger", "get_Source", 1, {1, 2, 3}},
    {"IIviFgenTrigger", "put_Source", 1, {1, 2, 3}},
    {"IIviFgenStandardWaveform", "get_Waveform", 1, {1, 2, 3, 4, 5, 6}},
    {"IIviFgenStandardWaveform", "put_Waveform", 1, {1, 2, 3, 4, 5, 6}},
    {"IIviFgenStandardWaveform", "Configure", 1, {1, 2, 3, 4, 5, 6}},
    {"IIviFgenAM", "get_Source", 1, {0, 1}},
    {"IIviFgenAM", "put_Source", 1, {0, 1}},
    {"IIviFgenAM", "get_InternalWaveform", 0, {1, 2, 3, 4, 5}},
    {"IIviFgenAM", "put_InternalWaveform", 0, {1, 2, 3, 4, 5}},
    {"IIviFgenAM", "ConfigureInternal", 1, {1, 2, 3, 4, 5}},
    {"IIviFgenFM", "get_Source", 1, {0, 1}},
    {"IIviFgenFM", "put_Source", 1, {0, 1}},
    {"IIviFgenFM", "get_InternalWaveform", 0, {1, 2, 3, 4, 5}},
    {"IIviFgenFM", "put_InternalWaveform", 0, {1, 2, 3, 4, 5}},
    {"IIviFgenFM", "ConfigureInternal", 1, {1, 2, 3, 4, 5}},
};

// Named by interface and member, for example "IIviFgenAM_get_Source". The interface part keeps the
// same member name on AM and FM distinct.
INSTANTIATE_TEST_SUITE_P(Forwarders, Mapping, ::testing::ValuesIn(kMappingCases),
                         [](const ::testing::TestParamInfo<MappingCase>& info) {
                           return std::string(info.param.iface) + "_" + info.param.member;
                         });

// Every PlainForwarder row must have a twin with the same name and parameter count, and
// mappedParam -1, meaning no parameter is mapped. The InitiateGeneration twin is compared by
// address, so it must be that very object in members. IIviFgen's get_Output is a DriverOperation,
// not a forwarder.
TEST(MemberTable, PlainForwardersCallTheSameNamedTwin) {
  for (const MemberInfo* row : kMemberTable) {
    if (row->implementation != Implementation::PlainForwarder) {
      continue;
    }
    // ASSERT ends the test at the first forwarder without a twin, since the next lines dereference
    // it.
    ASSERT_NE(row->twin, nullptr) << row->operation;
    EXPECT_EQ(row->twin->name, row->name);
    EXPECT_EQ(row->twin->params.size(), row->params.size());
    EXPECT_EQ(row->mappedParam, -1);
  }
  EXPECT_EQ(members::IIviFgen_InitiateGeneration.twin, &members::IQARNFgen_InitiateGeneration);
  EXPECT_EQ(members::IIviFgen_get_Output.implementation, Implementation::DriverOperation);
}

// Expected name and ordered constant values of one enumeration.
struct EnumCase {
  const char* name;
  std::vector<int32_t> values;
};

// Enumerations with a null id are left out. The rest are compared with the list position by
// position, so the order in kEnumerations matters as well as names and values. Every one of them
// must carry help text except QARNFgenErrorCodesEnum, which must have none.
TEST(Enumerations, ValuesOfTheLibrary) {
  const std::vector<EnumCase> expected = {
      {"QARNFgenOutputModeEnum", {0, 1, 2}},
      {"QARNFgenOperationModeEnum", {0, 1, 1000, 1001}},
      {"QARNFgenReferenceClockSourceEnum", {0, 1, 101}},
      {"QARNFgenTriggerSourceEnum", {1, 2, 3, 1000}},
      {"QARNFgenWaveformEnum", {1, 2, 3, 4, 5, 6}},
      {"QARNFgenAMInternalWaveformEnum", {1, 2, 3, 4, 5}},
      {"QARNFgenAMSourceEnum", {0, 1}},
      {"QARNFgenFMInternalWaveformEnum", {1, 2, 3, 4, 5}},
      {"QARNFgenFMSourceEnum", {0, 1}},
      {"QARNFgenMarkerSlopeEnum", {1000, 1001}},
      {"QARNFgenRouteDmmEnum", {1000, 1001, 1002}},
      {"QARNFgenDriveModeEnum", {1000, 1001}},
      {"QARNFgenCalibrationConstantEnum", {1000, 1001, 1002, 1003, 1004, 1005, 1006}},
      {"QARNFgenTriggerSlopeEnum", {1000, 1001}},
      {"QARNFgenBackplaneSourceEnum", {0, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007}},
      {"QARNFgenEventSlopeEnum", {1000, 1001}},
      {"QARNFgenBackplaneDestinationEnum", {0, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007}},
      {"QARNFgenEventEnum", {1000, 1001, 1002, 1003, 1004}},
      {"QARNFgenStateEnum", {1000, 1001}},
      {"QARNFgenErrorCodesEnum", {-2147204588, -2147204587, -2147204586, -2147204584, -2147205119, -2147205118}},
  };
  std::vector<const EnumInfo*> own;
  for (const EnumInfo& info : kEnumerations) {
    if (info.id != nullptr) {
      own.push_back(&info);
    }
  }
  // ASSERT keeps the indexed loop from reading past expected when the two counts differ.
  ASSERT_EQ(own.size(), expected.size());
  for (std::size_t i = 0; i < own.size(); ++i) {
    EXPECT_EQ(own[i]->name, expected[i].name);
    std::vector<int32_t> values;
    for (const EnumConstantInfo& constant : own[i]->constants) {
      values.push_back(constant.value);
    }
    EXPECT_EQ(values, expected[i].values) << expected[i].name;
    // help.empty() must be true exactly when the name is the error-codes enumeration. An error
    // enumeration with help, or any other enumeration without it, fails.
    EXPECT_EQ(own[i]->help.empty(), own[i]->name == "QARNFgenErrorCodesEnum") << own[i]->name;
  }
  // Pins the raw value of E_QARNFGEN_NO_IVI_REPRESENTATION as unsigned, and
  // QARNFgenOperationModeSingleStep as 1001, one of the operation mode values listed above.
  EXPECT_EQ(static_cast<uint32_t>(E_QARNFGEN_NO_IVI_REPRESENTATION), 0x80044001u);
  EXPECT_EQ(QARNFgenOperationModeSingleStep, 1001);
}

// RecordingOperations is called through its QARNFgenOperations base reference. A scripted member
// returns the HRESULT scripted for it, and an unscripted one returns S_OK. Calls() holds the
// member rows in call order, compared by address with the members:: objects.
TEST(RecordingOperations, RecordsRowsAndReturnsScriptedResults) {
  RecordingOperations operations;
  QARNFgenOperations& face = operations;
  // Scripting is keyed by the member row, here put_Enabled. get_SerialNumber is left unscripted to
  // show the default result.
  operations.Script(members::IQARNFgenOutput_put_Enabled, static_cast<HRESULT>(0x80047020));
  EXPECT_EQ(face.IQARNFgenOutput_put_Enabled(nullptr, VARIANT_TRUE), static_cast<HRESULT>(0x80047020));
  EXPECT_EQ(face.IQARNFgenPlatform_get_SerialNumber(nullptr), S_OK);
  ASSERT_EQ(operations.Calls().size(), 2u);
  EXPECT_EQ(operations.Calls()[0], &members::IQARNFgenOutput_put_Enabled);
  EXPECT_EQ(operations.Calls()[1], &members::IQARNFgenPlatform_get_SerialNumber);
}

}  // namespace
}  // namespace qarn::test
