// The driver's attribute table through the ten typed exports, as far as no
// driver object is needed.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "QarnFgen.h"
#include "compat/platform/TempRegistry.h"
#include "interfaces/QARNFgenCounts.h"
#include "ivic/attributes/AttributeMap.h"
#include "ivic/support/FakeSession.h"

namespace {

using namespace qarn::ivic;
using qarn::test::FakeSession;

constexpr ViSession kNoSession = 9999;
constexpr ViStatus St(uint32_t bits) { return static_cast<ViStatus>(bits); }

// Every attribute id constant of the public header.
const std::set<ViAttr> kHeaderIds = {QARNFGEN_ATTR_RANGE_CHECK,
                                     QARNFGEN_ATTR_QUERY_INSTRUMENT_STATUS,
                                     QARNFGEN_ATTR_CACHE,
                                     QARNFGEN_ATTR_SIMULATE,
                                     QARNFGEN_ATTR_RECORD_COERCIONS,
                                     QARNFGEN_ATTR_DRIVER_SETUP,
                                     QARNFGEN_ATTR_INTERCHANGE_CHECK,
                                     QARNFGEN_ATTR_CHANNEL_COUNT,
                                     QARNFGEN_ATTR_SPECIFIC_DRIVER_PREFIX,
                                     QARNFGEN_ATTR_IO_RESOURCE_DESCRIPTOR,
                                     QARNFGEN_ATTR_LOGICAL_NAME,
                                     QARNFGEN_ATTR_SUPPORTED_INSTRUMENT_MODELS,
                                     QARNFGEN_ATTR_GROUP_CAPABILITIES,
                                     QARNFGEN_ATTR_INSTRUMENT_FIRMWARE_REVISION,
                                     QARNFGEN_ATTR_INSTRUMENT_MANUFACTURER,
                                     QARNFGEN_ATTR_INSTRUMENT_MODEL,
                                     QARNFGEN_ATTR_SPECIFIC_DRIVER_VENDOR,
                                     QARNFGEN_ATTR_SPECIFIC_DRIVER_DESCRIPTION,
                                     QARNFGEN_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION,
                                     QARNFGEN_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION,
                                     QARNFGEN_ATTR_SPECIFIC_DRIVER_REVISION,
                                     QARNFGEN_ATTR_CONFIGURATION_COUNT,
                                     QARNFGEN_ATTR_CONFIGURATION_LIST,
                                     QARNFGEN_ATTR_PLATFORM_SERIAL_NUMBER,
                                     QARNFGEN_ATTR_PLATFORM_STATE,
                                     QARNFGEN_ATTR_MARKER_SLOPE,
                                     QARNFGEN_ATTR_MARKER_SOURCE,
                                     QARNFGEN_ATTR_MARKER_WIDTH,
                                     QARNFGEN_ATTR_OUTPUT_COUNT,
                                     QARNFGEN_ATTR_OUTPUT_REFERENCE_CLOCK_SOURCE,
                                     QARNFGEN_ATTR_FM_INTERNAL_DEVIATION_EX,
                                     QARNFGEN_ATTR_FM_INTERNAL_FREQUENCY_EX,
                                     QARNFGEN_ATTR_FM_INTERNAL_WAVEFORM_EX,
                                     QARNFGEN_ATTR_AM_INTERNAL_DEPTH_EX,
                                     QARNFGEN_ATTR_AM_INTERNAL_FREQUENCY_EX,
                                     QARNFGEN_ATTR_AM_INTERNAL_WAVEFORM_EX,
                                     QARNFGEN_ATTR_OUTPUT_MODE_EX,
                                     QARNFGEN_ATTR_TRIGGER_INTERNAL_RATE_EX,
                                     QARNFGEN_ATTR_ARBITRARY_SAMPLE_RATE_EX,
                                     QARNFGEN_ATTR_SEQUENCE_LENGTH_MAX_EX,
                                     QARNFGEN_ATTR_SEQUENCE_LENGTH_MIN_EX,
                                     QARNFGEN_ATTR_SEQUENCE_LOOP_COUNT_MAX_EX,
                                     QARNFGEN_ATTR_SEQUENCE_NUMBER_SEQUENCES_MAX_EX,
                                     QARNFGEN_ATTR_WAVEFORM_NUMBER_WAVEFORMS_MAX_EX,
                                     QARNFGEN_ATTR_WAVEFORM_QUANTUM_EX,
                                     QARNFGEN_ATTR_WAVEFORM_SIZE_MAX_EX,
                                     QARNFGEN_ATTR_WAVEFORM_SIZE_MIN_EX,
                                     QARNFGEN_ATTR_TRIGGER_BACKPLANE_SOURCE,
                                     QARNFGEN_ATTR_EVENT_SOURCE,
                                     QARNFGEN_ATTR_EVENT_DESTINATION,
                                     QARNFGEN_ATTR_EVENT_SOURCE_CHANNEL,
                                     QARNFGEN_ATTR_EVENT_SLOPE,
                                     QARNFGEN_ATTR_MARKER_ENABLED,
                                     QARNFGEN_ATTR_OUTPUT_MODE,
                                     QARNFGEN_ATTR_REF_CLOCK_SOURCE,
                                     QARNFGEN_ATTR_OUTPUT_ENABLED,
                                     QARNFGEN_ATTR_OUTPUT_IMPEDANCE,
                                     QARNFGEN_ATTR_OPERATION_MODE,
                                     QARNFGEN_ATTR_FUNC_WAVEFORM,
                                     QARNFGEN_ATTR_FUNC_AMPLITUDE,
                                     QARNFGEN_ATTR_FUNC_DC_OFFSET,
                                     QARNFGEN_ATTR_FUNC_FREQUENCY,
                                     QARNFGEN_ATTR_FUNC_START_PHASE,
                                     QARNFGEN_ATTR_FUNC_DUTY_CYCLE_HIGH,
                                     QARNFGEN_ATTR_ARB_WAVEFORM_HANDLE,
                                     QARNFGEN_ATTR_ARB_GAIN,
                                     QARNFGEN_ATTR_ARB_OFFSET,
                                     QARNFGEN_ATTR_ARB_SAMPLE_RATE,
                                     QARNFGEN_ATTR_MAX_NUM_WAVEFORMS,
                                     QARNFGEN_ATTR_WAVEFORM_QUANTUM,
                                     QARNFGEN_ATTR_MIN_WAVEFORM_SIZE,
                                     QARNFGEN_ATTR_MAX_WAVEFORM_SIZE,
                                     QARNFGEN_ATTR_ARB_FREQUENCY,
                                     QARNFGEN_ATTR_ARB_SEQUENCE_HANDLE,
                                     QARNFGEN_ATTR_MAX_NUM_SEQUENCES,
                                     QARNFGEN_ATTR_MIN_SEQUENCE_LENGTH,
                                     QARNFGEN_ATTR_MAX_SEQUENCE_LENGTH,
                                     QARNFGEN_ATTR_MAX_LOOP_COUNT,
                                     QARNFGEN_ATTR_TRIGGER_SOURCE,
                                     QARNFGEN_ATTR_INTERNAL_TRIGGER_RATE,
                                     QARNFGEN_ATTR_BURST_COUNT,
                                     QARNFGEN_ATTR_AM_ENABLED,
                                     QARNFGEN_ATTR_AM_SOURCE,
                                     QARNFGEN_ATTR_AM_INTERNAL_DEPTH,
                                     QARNFGEN_ATTR_AM_INTERNAL_WAVEFORM,
                                     QARNFGEN_ATTR_AM_INTERNAL_FREQUENCY,
                                     QARNFGEN_ATTR_FM_ENABLED,
                                     QARNFGEN_ATTR_FM_SOURCE,
                                     QARNFGEN_ATTR_FM_INTERNAL_DEVIATION,
                                     QARNFGEN_ATTR_FM_INTERNAL_WAVEFORM,
                                     QARNFGEN_ATTR_FM_INTERNAL_FREQUENCY};

// Get through the export of the row's own type, with a NULL value where
// scalar; the status says how far the call came.
ViStatus GetWithNullValue(ViSession vi, ViAttr id, AttributeType type) {
  switch (type) {
    case AttributeType::Int32: return QarnFgen_GetAttributeViInt32(vi, "CH1", id, nullptr);
    case AttributeType::Real64: return QarnFgen_GetAttributeViReal64(vi, "CH1", id, nullptr);
    case AttributeType::Boolean: return QarnFgen_GetAttributeViBoolean(vi, "CH1", id, nullptr);
    default: return QarnFgen_GetAttributeViString(vi, "CH1", id, 0, nullptr);
  }
}

// Set through an export of another type than the row's.
ViStatus SetWithWrongType(ViSession vi, ViAttr id, AttributeType type) {
  return type == AttributeType::Int32 ? QarnFgen_SetAttributeViReal64(vi, "", id, 1.0)
                                      : QarnFgen_SetAttributeViInt32(vi, "", id, 1);
}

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
  std::map<AttributeType, std::size_t> types;
  std::set<ViAttr> ids;
  for (const AttributeEntry& row : DriverAttributeRows()) {
    ids.insert(row.id);
    ++types[row.Type()];
  }
  EXPECT_EQ(DriverAttributeRows().size(), counts::kAttributes);
  EXPECT_EQ(ids, kHeaderIds);
  EXPECT_EQ(types[AttributeType::Int32], counts::kInt32Attributes);
  EXPECT_EQ(types[AttributeType::Real64], counts::kReal64Attributes);
  EXPECT_EQ(types[AttributeType::String], counts::kStringAttributes);
  EXPECT_EQ(types[AttributeType::Boolean], counts::kBooleanAttributes);
}

TEST(AttributeTable, EveryRowRefusesWhatItCannotDoWithoutASession) {
  std::size_t readOnly = 0;
  for (const AttributeEntry& row : DriverAttributeRows()) {
    SCOPED_TRACE(row.id);
    const AttributeType type = row.Type();
    ViSession session = 5;
    EXPECT_EQ(QarnFgen_GetAttributeViSession(kNoSession, "", row.id, &session), St(0xBFFA0015));
    EXPECT_EQ(QarnFgen_SetAttributeViSession(kNoSession, "", row.id, 1), St(0xBFFA0015));
    EXPECT_EQ(session, 5u);
    EXPECT_EQ(SetWithWrongType(kNoSession, row.id, type), St(0xBFFA0015));
    const ViStatus set = SetOfOwnType(kNoSession, row.id, type);
    if (set == St(0xBFFA000D)) {
      ++readOnly;
    } else if (row.id != 1250201 && row.id != 1250211) {
      EXPECT_EQ(set, St(0xBFFA1190));  // writable: it went on to look the session up
    }
    if (type != AttributeType::String && row.id != 1250201 && row.id != 1250211) {
      EXPECT_EQ(GetWithNullValue(kNoSession, row.id, type), St(0xBFFA0058));
    }
  }
  EXPECT_EQ(readOnly, qarn::interfaces::counts::kReadOnlyAttributes);
}

TEST(AttributeTable, UnknownIdsAreRecognisedByNoTypedFunction) {
  FakeSession session;
  ViInt32 value = 3;
  EXPECT_EQ(QarnFgen_GetAttributeViInt32(session.vi, "", 1, &value), St(0xBFFA000C));
  EXPECT_EQ(session.Error().second, "Attribute ID not recognized.");
  ViSession handle = 0;
  EXPECT_EQ(QarnFgen_GetAttributeViSession(session.vi, "", 1, &handle), St(0xBFFA000C));
  EXPECT_EQ(QarnFgen_SetAttributeViSession(session.vi, "", 1, 1), St(0xBFFA000C));
  EXPECT_EQ(QarnFgen_GetAttributeViReal64(session.vi, "", QARNFGEN_ATTR_OUTPUT_MODE, nullptr), St(0xBFFA0015));
  EXPECT_EQ(QarnFgen_SetAttributeViInt32(session.vi, "", QARNFGEN_ATTR_CONFIGURATION_COUNT, 1), St(0xBFFA000D));
  EXPECT_EQ(session.Error().second, "Attribute is read-only.");
  EXPECT_EQ(QarnFgen_GetAttributeViInt32(session.vi, "", QARNFGEN_ATTR_OPERATION_MODE, nullptr), St(0xBFFA0058));
  EXPECT_EQ(session.Error().second, "Parameter AttributeValue is VI_NULL.");
  EXPECT_EQ(value, 3);
}

TEST(AttributeTable, ThePrefixIsAFixedTextForAnySession) {
  for (const ViSession vi : {ViSession{0}, kNoSession}) {
    char text[9] = {};
    EXPECT_EQ(QarnFgen_GetAttributeViString(vi, nullptr, QARNFGEN_ATTR_SPECIFIC_DRIVER_PREFIX, 0, nullptr), 9);
    EXPECT_EQ(QarnFgen_GetAttributeViString(vi, nullptr, QARNFGEN_ATTR_SPECIFIC_DRIVER_PREFIX, 9, text), 0);
    EXPECT_STREQ(text, "QarnFgen");
  }
}

TEST(AttributeTable, TheSequenceAndWaveformHandlesAreNotSupported) {
  FakeSession session;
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
  const qarn::test::TempRegistry registry;
  char text[64] = "untouched";
  EXPECT_EQ(QarnFgen_GetAttributeViString(0, "", QARNFGEN_ATTR_SPECIFIC_DRIVER_DESCRIPTION, 64, text), St(0x80000000));
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(FakeSession::ErrorOf(0).second,
            "Could not create the driver object (0x80040154); is the module registered?");
}

}  // namespace
