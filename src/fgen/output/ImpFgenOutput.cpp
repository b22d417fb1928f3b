/*
 * Implements the output capability as a table of member descriptors. Each descriptor pairs a trace
 * name with a card function id, an optional FgenCaches field and a trace option. Each getter and
 * setter is a one-line forward to the CardAccess Get or Put helper with its descriptor, so
 * tracing, caching and the card request happen in those helpers, not here. ChannelMember
 * descriptors serve settings that take a channel name; CardMember descriptors serve settings that
 * apply to the whole card and take none. Only get_Count and get_Name skip the descriptors and read
 * the session's channel table instead.
 */
#include "fgen/output/ImpFgenOutput.h"

namespace qarn::fgen {
namespace {

// Trace name for get_Count. It has no descriptor because its answer comes from the channel table,
// and it is also handed to CheckOutput with the out pointer.
constexpr const char* kGetCount = "ImpFgenOutput::get_Count";

// The get and put descriptors of one setting name the same FgenCaches field, so both work on the
// one cached entry for that setting.
constexpr ChannelMember<bool> kGetEnabled{"ImpFgenOutput::get_Enabled", 0x60003, &FgenCaches::outputEnabled};
// Setters trace channel and value. Getters keep the default trace option, except kGetImpedance and
// kGetActualRange, which trace the channel.
constexpr ChannelMember<bool> kPutEnabled{"ImpFgenOutput::put_Enabled", 0x60002, &FgenCaches::outputEnabled,
                                          kTraceChannelAndValue};
constexpr ChannelMember<double> kGetImpedance{"ImpFgenOutput::get_Impedance", 0x60075, &FgenCaches::outputImpedance,
                                              kTraceChannel};
constexpr ChannelMember<double> kPutImpedance{"ImpFgenOutput::put_Impedance", 0x60074, &FgenCaches::outputImpedance,
                                              kTraceChannelAndValue};
// A card-wide setting: as a CardMember, get_OutputMode and put_OutputMode take no channel, and the
// setter traces only the value.
constexpr CardMember<std::int32_t> kGetOutputMode{"ImpFgenOutput::get_OutputMode", 0x60005,
                                                  &FgenCaches::outputOutputMode};
constexpr CardMember<std::int32_t> kPutOutputMode{"ImpFgenOutput::put_OutputMode", 0x60004,
                                                  &FgenCaches::outputOutputMode, kTraceValue};
constexpr ChannelMember<std::int32_t> kGetDriveMode{"ImpFgenOutput::get_DriveMode", 0x60009,
                                                    &FgenCaches::outputDriveMode};
constexpr ChannelMember<std::int32_t> kPutDriveMode{"ImpFgenOutput::put_DriveMode", 0x60008,
                                                    &FgenCaches::outputDriveMode, kTraceChannelAndValue};
constexpr ChannelMember<std::int32_t> kGetOperationMode{"ImpFgenOutput::get_OperationMode", 0x6006A,
                                                        &FgenCaches::outputOperationMode};
constexpr ChannelMember<std::int32_t> kPutOperationMode{"ImpFgenOutput::put_OperationMode", 0x60069,
                                                        &FgenCaches::outputOperationMode, kTraceChannelAndValue};
// Also card-wide, like the OutputMode pair. The per-channel output mode is a separate pair,
// ChannelOutputMode, with its own cache field.
constexpr CardMember<std::int32_t> kGetReferenceClockSource{"ImpFgenOutput::get_ReferenceClockSource", 0x60007,
                                                            &FgenCaches::outputReferenceClockSource};
constexpr CardMember<std::int32_t> kPutReferenceClockSource{"ImpFgenOutput::put_ReferenceClockSource", 0x60006,
                                                            &FgenCaches::outputReferenceClockSource, kTraceValue};
constexpr ChannelMember<std::int32_t> kGetChannelOutputMode{"ImpFgenOutput::get_ChannelOutputMode", 0x6000B,
                                                            &FgenCaches::outputChannelOutputMode};
constexpr ChannelMember<std::int32_t> kPutChannelOutputMode{
    "ImpFgenOutput::put_ChannelOutputMode", 0x6000A, &FgenCaches::outputChannelOutputMode, kTraceChannelAndValue};
constexpr ChannelMember<bool> kGetFilterEnabled{"ImpFgenOutput::get_FilterEnabled", 0x6000D,
                                                &FgenCaches::outputFilterEnabled};
constexpr ChannelMember<bool> kPutFilterEnabled{"ImpFgenOutput::put_FilterEnabled", 0x6000C,
                                                &FgenCaches::outputFilterEnabled, kTraceChannelAndValue};
constexpr ChannelMember<double> kGetRange{"ImpFgenOutput::get_Range", 0x60023, &FgenCaches::outputRange};
constexpr ChannelMember<double> kPutRange{"ImpFgenOutput::put_Range", 0x60022, &FgenCaches::outputRange,
                                          kTraceChannelAndValue};
constexpr ChannelMember<bool> kGetSenseEnabled{"ImpFgenOutput::get_SenseEnabled", 0x60071,
                                               &FgenCaches::outputSenseEnabled};
constexpr ChannelMember<bool> kPutSenseEnabled{"ImpFgenOutput::put_SenseEnabled", 0x60070,
                                               &FgenCaches::outputSenseEnabled, kTraceChannelAndValue};
// What the card measures: no cache, the reply goes to the caller.
constexpr ChannelMember<double> kGetValue{"ImpFgenOutput::get_Value", 0x60028};
// There is no cache field, as with kGetValue, but nullptr is written out so the trace option can
// follow it; this getter traces its channel.
constexpr ChannelMember<double> kGetActualRange{"ImpFgenOutput::get_ActualRange", 0x60080, nullptr, kTraceChannel};

}  // namespace

// All state lives in the CardAccess base, built on the session and state that the other
// capabilities share.
ImpFgenOutput::ImpFgenOutput(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

LinkStatus ImpFgenOutput::get_Enabled(ChannelName ch, bool* val) { return Get(kGetEnabled, ch, val); }
LinkStatus ImpFgenOutput::put_Enabled(ChannelName ch, bool val) { return Put(kPutEnabled, ch, val); }
LinkStatus ImpFgenOutput::get_Impedance(ChannelName ch, double* val) { return Get(kGetImpedance, ch, val); }
LinkStatus ImpFgenOutput::put_Impedance(ChannelName ch, double val) { return Put(kPutImpedance, ch, val); }
LinkStatus ImpFgenOutput::get_OutputMode(std::int32_t* val) { return Get(kGetOutputMode, val); }
LinkStatus ImpFgenOutput::put_OutputMode(std::int32_t val) { return Put(kPutOutputMode, val); }
LinkStatus ImpFgenOutput::get_DriveMode(ChannelName ch, std::int32_t* val) { return Get(kGetDriveMode, ch, val); }
LinkStatus ImpFgenOutput::put_DriveMode(ChannelName ch, std::int32_t val) { return Put(kPutDriveMode, ch, val); }
LinkStatus ImpFgenOutput::get_OperationMode(ChannelName ch, std::int32_t* val) {
  return Get(kGetOperationMode, ch, val);
}
LinkStatus ImpFgenOutput::put_OperationMode(ChannelName ch, std::int32_t val) {
  return Put(kPutOperationMode, ch, val);
}
LinkStatus ImpFgenOutput::get_ReferenceClockSource(std::int32_t* val) { return Get(kGetReferenceClockSource, val); }
LinkStatus ImpFgenOutput::put_ReferenceClockSource(std::int32_t val) { return Put(kPutReferenceClockSource, val); }
LinkStatus ImpFgenOutput::get_ChannelOutputMode(ChannelName ch, std::int32_t* val) {
  return Get(kGetChannelOutputMode, ch, val);
}
LinkStatus ImpFgenOutput::put_ChannelOutputMode(ChannelName ch, std::int32_t val) {
  return Put(kPutChannelOutputMode, ch, val);
}
LinkStatus ImpFgenOutput::get_FilterEnabled(ChannelName ch, bool* val) { return Get(kGetFilterEnabled, ch, val); }
LinkStatus ImpFgenOutput::put_FilterEnabled(ChannelName ch, bool val) { return Put(kPutFilterEnabled, ch, val); }
LinkStatus ImpFgenOutput::get_Range(ChannelName ch, double* val) { return Get(kGetRange, ch, val); }
LinkStatus ImpFgenOutput::put_Range(ChannelName ch, double val) { return Put(kPutRange, ch, val); }
LinkStatus ImpFgenOutput::get_SenseEnabled(ChannelName ch, bool* val) { return Get(kGetSenseEnabled, ch, val); }
LinkStatus ImpFgenOutput::put_SenseEnabled(ChannelName ch, bool val) { return Put(kPutSenseEnabled, ch, val); }
// get_Value and get_ActualRange have no put counterpart in this class.
LinkStatus ImpFgenOutput::get_Value(ChannelName ch, double* val) { return Get(kGetValue, ch, val); }
LinkStatus ImpFgenOutput::get_ActualRange(ChannelName ch, double* val) { return Get(kGetActualRange, ch, val); }

// The channel table answers; nothing goes to the card.
LinkStatus ImpFgenOutput::get_Count(std::int32_t* val) {
  // The trace, the initialised check and CheckOutput on val all run before the channel table is
  // read or val is written.
  Trace(kGetCount);
  CheckInitialized();
  CheckOutput(val, kGetCount);
  const ImpFgenState& state = FgenState();
  // A missing table is reported as not initialised. Otherwise the count is the table's size
  // narrowed to int32; for example, a table of four channels yields 4.
  if (!state.channelTable) Report(link::status::kIviNotInitialized);
  *val = static_cast<std::int32_t>(state.channelTable->size());
  return link::status::kSuccess;
}

// Returns the name itself rather than a status. The index is passed unchanged to
// ChannelNameFromIndex, which decides its valid range.
std::string ImpFgenOutput::get_Name(std::int32_t index) {
  Trace("ImpFgenOutput::get_Name");
  CheckInitialized();
  return ChannelNameFromIndex(FgenState(), index);
}

}  // namespace qarn::fgen
