// The driver's attribute table through the ten typed exports, as far as no
// driver object is needed.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "QarnFgen.h"
#include "compat/platform/TempRegistry.h"
#include "interfaces/QARNFgenCounts.h"
#include "ivic/attributes/AttributeMap.h"
#include "ivic/support/FakeSession.h"
#include "support/SameElements.h"

namespace {

using namespace qarn::ivic;
using qarn::test::FakeSession;

// A handle that no session is opened under; calls that get past their own checks fail when they
// look it up, so a refusal seen with it happened before the lookup.
constexpr ViSession kNoSession = 9999;
// Takes a status as its hex bit pattern; codes with the top bit set become negative ViStatus
// values.
constexpr ViStatus St(uint32_t bits) { return static_cast<ViStatus>(bits); }

// Every attribute id constant of the public header, by its name.
#define QARN_HEADER_ID(name) \
  { name, #name }
// Keyed by id, so two constants with the same value would keep only the first name, and the set
// comparison below would then miss one of them.
const std::map<ViAttr, std::string_view> kHeaderIds = {
    QARN_HEADER_ID(QARNFGEN_ATTR_RANGE_CHECK),
    QARN_HEADER_ID(QARNFGEN_ATTR_QUERY_INSTRUMENT_STATUS),
    QARN_HEADER_ID(QARNFGEN_ATTR_CACHE),
    QARN_HEADER_ID(QARNFGEN_ATTR_SIMULATE),
    QARN_HEADER_ID(QARNFGEN_ATTR_RECORD_COERCIONS),
    QARN_HEADER_ID(QARNFGEN_ATTR_DRIVER_SETUP),
    QARN_HEADER_ID(QARNFGEN_ATTR_INTERCHANGE_CHECK),
    QARN_HEADER_ID(QARNFGEN_ATTR_CHANNEL_COUNT),
    QARN_HEADER_ID(QARNFGEN_ATTR_SPECIFIC_DRIVER_PREFIX),
    QARN_HEADER_ID(QARNFGEN_ATTR_IO_RESOURCE_DESCRIPTOR),
    QARN_HEADER_ID(QARNFGEN_ATTR_LOGICAL_NAME),
    QARN_HEADER_ID(QARNFGEN_ATTR_SUPPORTED_INSTRUMENT_MODELS),
    QARN_HEADER_ID(QARNFGEN_ATTR_GROUP_CAPABILITIES),
    QARN_HEADER_ID(QARNFGEN_ATTR_INSTRUMENT_FIRMWARE_REVISION),
    QARN_HEADER_ID(QARNFGEN_ATTR_INSTRUMENT_MANUFACTURER),
    QARN_HEADER_ID(QARNFGEN_ATTR_INSTRUMENT_MODEL),
    QARN_HEADER_ID(QARNFGEN_ATTR_SPECIFIC_DRIVER_VENDOR),
    QARN_HEADER_ID(QARNFGEN_ATTR_SPECIFIC_DRIVER_DESCRIPTION),
    QARN_HEADER_ID(QARNFGEN_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION),
    QARN_HEADER_ID(QARNFGEN_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION),
    QARN_HEADER_ID(QARNFGEN_ATTR_SPECIFIC_DRIVER_REVISION),
    QARN_HEADER_ID(QARNFGEN_ATTR_CONFIGURATION_COUNT),
    QARN_HEADER_ID(QARNFGEN_ATTR_CONFIGURATION_LIST),
    QARN_HEADER_ID(QARNFGEN_ATTR_PLATFORM_SERIAL_NUMBER),
    QARN_HEADER_ID(QARNFGEN_ATTR_PLATFORM_STATE),
    QARN_HEADER_ID(QARNFGEN_ATTR_MARKER_SLOPE),
    QARN_HEADER_ID(QARNFGEN_ATTR_MARKER_SOURCE),
    QARN_HEADER_ID(QARNFGEN_ATTR_MARKER_WIDTH),
    QARN_HEADER_ID(QARNFGEN_ATTR_OUTPUT_COUNT),
    QARN_HEADER_ID(QARNFGEN_ATTR_OUTPUT_REFERENCE_CLOCK_SOURCE),
    QARN_HEADER_ID(QARNFGEN_ATTR_FM_INTERNAL_DEVIATION_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_FM_INTERNAL_FREQUENCY_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_FM_INTERNAL_WAVEFORM_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_AM_INTERNAL_DEPTH_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_AM_INTERNAL_FREQUENCY_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_AM_INTERNAL_WAVEFORM_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_OUTPUT_MODE_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_TRIGGER_INTERNAL_RATE_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_ARBITRARY_SAMPLE_RATE_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_SEQUENCE_LENGTH_MAX_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_SEQUENCE_LENGTH_MIN_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_SEQUENCE_LOOP_COUNT_MAX_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_SEQUENCE_NUMBER_SEQUENCES_MAX_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_WAVEFORM_NUMBER_WAVEFORMS_MAX_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_WAVEFORM_QUANTUM_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_WAVEFORM_SIZE_MAX_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_WAVEFORM_SIZE_MIN_EX),
    QARN_HEADER_ID(QARNFGEN_ATTR_TRIGGER_BACKPLANE_SOURCE),
    QARN_HEADER_ID(QARNFGEN_ATTR_EVENT_SOURCE),
    QARN_HEADER_ID(QARNFGEN_ATTR_EVENT_DESTINATION),
    QARN_HEADER_ID(QARNFGEN_ATTR_EVENT_SOURCE_CHANNEL),
    QARN_HEADER_ID(QARNFGEN_ATTR_EVENT_SLOPE),
    QARN_HEADER_ID(QARNFGEN_ATTR_MARKER_ENABLED),
    QARN_HEADER_ID(QARNFGEN_ATTR_OUTPUT_MODE),
    QARN_HEADER_ID(QARNFGEN_ATTR_REF_CLOCK_SOURCE),
    QARN_HEADER_ID(QARNFGEN_ATTR_OUTPUT_ENABLED),
    QARN_HEADER_ID(QARNFGEN_ATTR_OUTPUT_IMPEDANCE),
    QARN_HEADER_ID(QARNFGEN_ATTR_OPERATION_MODE),
    QARN_HEADER_ID(QARNFGEN_ATTR_FUNC_WAVEFORM),
    QARN_HEADER_ID(QARNFGEN_ATTR_FUNC_AMPLITUDE),
    QARN_HEADER_ID(QARNFGEN_ATTR_FUNC_DC_OFFSET),
    QARN_HEADER_ID(QARNFGEN_ATTR_FUNC_FREQUENCY),
    QARN_HEADER_ID(QARNFGEN_ATTR_FUNC_START_PHASE),
    QARN_HEADER_ID(QARNFGEN_ATTR_FUNC_DUTY_CYCLE_HIGH),
    QARN_HEADER_ID(QARNFGEN_ATTR_ARB_WAVEFORM_HANDLE),
    QARN_HEADER_ID(QARNFGEN_ATTR_ARB_GAIN),
    QARN_HEADER_ID(QARNFGEN_ATTR_ARB_OFFSET),
    QARN_HEADER_ID(QARNFGEN_ATTR_ARB_SAMPLE_RATE),
    QARN_HEADER_ID(QARNFGEN_ATTR_MAX_NUM_WAVEFORMS),
    QARN_HEADER_ID(QARNFGEN_ATTR_WAVEFORM_QUANTUM),
    QARN_HEADER_ID(QARNFGEN_ATTR_MIN_WAVEFORM_SIZE),
    QARN_HEADER_ID(QARNFGEN_ATTR_MAX_WAVEFORM_SIZE),
    QARN_HEADER_ID(QARNFGEN_ATTR_ARB_FREQUENCY),
    QARN_HEADER_ID(QARNFGEN_ATTR_ARB_SEQUENCE_HANDLE),
    QARN_HEADER_ID(QARNFGEN_ATTR_MAX_NUM_SEQUENCES),
    QARN_HEADER_ID(QARNFGEN_ATTR_MIN_SEQUENCE_LENGTH),
    QARN_HEADER_ID(QARNFGEN_ATTR_MAX_SEQUENCE_LENGTH),
    QARN_HEADER_ID(QARNFGEN_ATTR_MAX_LOOP_COUNT),
    QARN_HEADER_ID(QARNFGEN_ATTR_TRIGGER_SOURCE),
    QARN_HEADER_ID(QARNFGEN_ATTR_INTERNAL_TRIGGER_RATE),
    QARN_HEADER_ID(QARNFGEN_ATTR_BURST_COUNT),
    QARN_HEADER_ID(QARNFGEN_ATTR_AM_ENABLED),
    QARN_HEADER_ID(QARNFGEN_ATTR_AM_SOURCE),
    QARN_HEADER_ID(QARNFGEN_ATTR_AM_INTERNAL_DEPTH),
    QARN_HEADER_ID(QARNFGEN_ATTR_AM_INTERNAL_WAVEFORM),
    QARN_HEADER_ID(QARNFGEN_ATTR_AM_INTERNAL_FREQUENCY),
    QARN_HEADER_ID(QARNFGEN_ATTR_FM_ENABLED),
    QARN_HEADER_ID(QARNFGEN_ATTR_FM_SOURCE),
    QARN_HEADER_ID(QARNFGEN_ATTR_FM_INTERNAL_DEVIATION),
    QARN_HEADER_ID(QARNFGEN_ATTR_FM_INTERNAL_WAVEFORM),
    QARN_HEADER_ID(QARNFGEN_ATTR_FM_INTERNAL_FREQUENCY),
};
#undef QARN_HEADER_ID

// An id as the header names it, or its number.
std::string NameOfId(ViAttr id) {
  const auto found = kHeaderIds.find(id);
  // Ids not in the header are reported by their number.
  return found != kHeaderIds.end() ? std::string(found->second) : std::to_string(id);
}

// Get through the export of the row's own type, with a NULL value where
// scalar; the status says how far the call came.
ViStatus GetWithNullValue(ViSession vi, ViAttr id, AttributeType type) {
  switch (type) {
    case AttributeType::Int32: return QarnFgen_GetAttributeViInt32(vi, "CH1", id, nullptr);
    case AttributeType::Real64: return QarnFgen_GetAttributeViReal64(vi, "CH1", id, nullptr);
    case AttributeType::Boolean: return QarnFgen_GetAttributeViBoolean(vi, "CH1", id, nullptr);
    // For strings, a zero size with a null buffer is a size query rather than a null value, which
    // is why the null check below skips String rows.
    default: return QarnFgen_GetAttributeViString(vi, "CH1", id, 0, nullptr);
  }
}

// Set through an export of another type than the row's.
ViStatus SetWithWrongType(ViSession vi, ViAttr id, AttributeType type) {
  // Int32 rows get the Real64 export and every other type gets the Int32 one, so the type never
  // matches.
  return type == AttributeType::Int32 ? QarnFgen_SetAttributeViReal64(vi, "", id, 1.0)
                                      : QarnFgen_SetAttributeViInt32(vi, "", id, 1);
}

// One valid value per type (1, 1.0, VI_TRUE or "x"), used to see how far a set of the right type
// gets.
ViStatus SetOfOwnType(ViSession vi, ViAttr id, AttributeType type) {
  switch (type) {
    case AttributeType::Int32: return QarnFgen_SetAttributeViInt32(vi, "", id, 1);
    case AttributeType::Real64: return QarnFgen_SetAttributeViReal64(vi, "", id, 1.0);
    case AttributeType::Boolean: return QarnFgen_SetAttributeViBoolean(vi, "", id, VI_TRUE);
    default: return QarnFgen_SetAttributeViString(vi, "", id, "x");
  }
}

TEST(AttributeTable, HoldsTheAttributesOfTheHeaderWithTheirTypes) {
  namespace counts = qarn::interfaces::counts;
  // Counts the rows per type; these are compared with the generated counts once the id sets match.
  std::map<AttributeType, std::size_t> types;
  std::set<ViAttr> ids;
  for (const AttributeEntry& row : DriverAttributeRows()) {
    // set::insert returns false for an id seen before.
    EXPECT_TRUE(ids.insert(row.id).second) << NameOfId(row.id) << " has two rows";
    ++types[row.Type()];
  }
  std::set<ViAttr> header;
  for (const auto& [id, name] : kHeaderIds) header.insert(id);
  // The table ids and the header ids must be the same set; NameOfId is passed so that mismatches
  // can be shown by name.
  EXPECT_TRUE(qarn::test::SameElements(ids, header, "the table", "the header", NameOfId));
  EXPECT_EQ(DriverAttributeRows().size(), counts::kAttributes);
  EXPECT_EQ(types[AttributeType::Int32], counts::kInt32Attributes);
  EXPECT_EQ(types[AttributeType::Real64], counts::kReal64Attributes);
  EXPECT_EQ(types[AttributeType::String], counts::kStringAttributes);
  EXPECT_EQ(types[AttributeType::Boolean], counts::kBooleanAttributes);
}

// Every call runs on kNoSession, so each expected refusal happens before the session lookup.
TEST(AttributeTable, EveryRowRefusesWhatItCannotDoWithoutASession) {
  std::size_t readOnly = 0;
  for (const AttributeEntry& row : DriverAttributeRows()) {
    SCOPED_TRACE(row.id);
    const AttributeType type = row.Type();
    ViSession session = 5;
    // Both ViSession exports refuse every row with the wrong-type status, so no row is of session
    // type, and session stays at 5.
    EXPECT_EQ(QarnFgen_GetAttributeViSession(kNoSession, "", row.id, &session), St(0xBFFA0015));
    EXPECT_EQ(QarnFgen_SetAttributeViSession(kNoSession, "", row.id, 1), St(0xBFFA0015));
    EXPECT_EQ(session, 5u);
    EXPECT_EQ(SetWithWrongType(kNoSession, row.id, type), St(0xBFFA0015));
    // A set of the row's own type either stops as read-only or, for a writable row, gets as far as
    // the session lookup. The two handle ids skip this check because they answer with the
    // unsupported status.
    const ViStatus set = SetOfOwnType(kNoSession, row.id, type);
    if (set == St(0xBFFA000D)) {
      ++readOnly;
    } else if (row.id != 1250201 && row.id != 1250211) {
      EXPECT_EQ(set, St(0xBFFA1190));  // writable: it went on to look the session up
    }
    // Scalar rows must refuse a null value before the lookup; the handle ids are left out for the
    // same reason as above.
    if (type != AttributeType::String && row.id != 1250201 && row.id != 1250211) {
      EXPECT_EQ(GetWithNullValue(kNoSession, row.id, type), St(0xBFFA0058));
    }
  }
  // This counts all read-only rows, fixed texts included, unlike AttributeRows, which counts only
  // those that have a getter.
  EXPECT_EQ(readOnly, qarn::interfaces::counts::kReadOnlyAttributes);
}

// Runs on a real FakeSession, so each refusal also leaves its text on the session.
TEST(AttributeTable, UnknownIdsAreRecognisedByNoTypedFunction) {
  FakeSession session;
  ViInt32 value = 3;
  // Id 1 is no row, and the unknown-id status comes back from the Int32 export and from both
  // ViSession exports alike.
  EXPECT_EQ(QarnFgen_GetAttributeViInt32(session.vi, "", 1, &value), St(0xBFFA000C));
  EXPECT_EQ(session.Error().second, "Attribute ID not recognized.");
  ViSession handle = 0;
  EXPECT_EQ(QarnFgen_GetAttributeViSession(session.vi, "", 1, &handle), St(0xBFFA000C));
  EXPECT_EQ(QarnFgen_SetAttributeViSession(session.vi, "", 1, 1), St(0xBFFA000C));
  // The wrong-type status takes precedence over the null pointer passed here.
  EXPECT_EQ(QarnFgen_GetAttributeViReal64(session.vi, "", QARNFGEN_ATTR_OUTPUT_MODE, nullptr), St(0xBFFA0015));
  // The configuration count row is read-only, so the session now holds the read-only text.
  EXPECT_EQ(QarnFgen_SetAttributeViInt32(session.vi, "", QARNFGEN_ATTR_CONFIGURATION_COUNT, 1), St(0xBFFA000D));
  EXPECT_EQ(session.Error().second, "Attribute is read-only.");
  EXPECT_EQ(QarnFgen_GetAttributeViInt32(session.vi, "", QARNFGEN_ATTR_OPERATION_MODE, nullptr), St(0xBFFA0058));
  EXPECT_EQ(session.Error().second, "Parameter AttributeValue is VI_NULL.");
  // No refused call wrote through value.
  EXPECT_EQ(value, 3);
}

// The fixed prefix answers the same way on session 0 and on kNoSession.
TEST(AttributeTable, ThePrefixIsAFixedTextForAnySession) {
  for (const ViSession vi : {ViSession{0}, kNoSession}) {
    char text[9] = {};
    // A null buffer with size 0 returns the needed 9 bytes; a 9-byte buffer then takes the whole
    // text and returns 0.
    EXPECT_EQ(QarnFgen_GetAttributeViString(vi, nullptr, QARNFGEN_ATTR_SPECIFIC_DRIVER_PREFIX, 0, nullptr), 9);
    EXPECT_EQ(QarnFgen_GetAttributeViString(vi, nullptr, QARNFGEN_ATTR_SPECIFIC_DRIVER_PREFIX, 9, text), 0);
    EXPECT_STREQ(text, "QarnFgen");
  }
}

TEST(AttributeTable, TheSequenceAndWaveformHandlesAreNotSupported) {
  FakeSession session;
  // Both handles refuse on get and set with the real session, and also on kNoSession, without ever
  // reaching the driver.
  for (const ViAttr id : {QARNFGEN_ATTR_ARB_WAVEFORM_HANDLE, QARNFGEN_ATTR_ARB_SEQUENCE_HANDLE}) {
    ViInt32 value = 17;
    EXPECT_EQ(QarnFgen_GetAttributeViInt32(session.vi, "", id, &value), St(0xBFFA0012));
    EXPECT_EQ(QarnFgen_SetAttributeViInt32(session.vi, "", id, 3), St(0xBFFA0012));
    EXPECT_EQ(QarnFgen_GetAttributeViInt32(kNoSession, "", id, &value), St(0xBFFA0012));
    EXPECT_EQ(value, 17);
    EXPECT_EQ(session.Error().second, "Does not support this class-compliant feature: property %1.");
  }
  EXPECT_TRUE(session.Driver().calls.empty());
}

TEST(AttributeTable, IdentityOnSessionZeroNamesAMissingRegistration) {
  // Held for the whole test; while it is in place, session 0 cannot create the driver object, as
  // the expected error text says.
  const qarn::test::TempRegistry registry;
  char text[64] = "untouched";
  // The failure status comes back and the buffer keeps "untouched".
  EXPECT_EQ(QarnFgen_GetAttributeViString(0, "", QARNFGEN_ATTR_SPECIFIC_DRIVER_DESCRIPTION, 64, text), St(0x80000000));
  EXPECT_STREQ(text, "untouched");
  // The error recorded for session 0 names the failed object creation and its code.
  EXPECT_EQ(FakeSession::ErrorOf(0).second,
            "Could not create the driver object (0x80040154); is the module registered?");
}

}  // namespace
