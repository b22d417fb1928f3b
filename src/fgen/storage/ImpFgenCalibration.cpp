/*
 * Carries each calibration member to the card as a function id with a format string. Begin opens
 * the member with its trace name and arguments. Then either Command sends and reports in one step,
 * or Send, Receive and Report are called separately when a reply value must be handled. Channel
 * members address the card by the index that ChannelIndex gives for the name. The per-channel
 * integer getters and setters share GetChannelValue and PutChannelValue, whose ChannelValue flags
 * choose the null-output check and whether the value is stored only on success.
 */
#include "fgen/storage/ImpFgenCalibration.h"

#include "fgen/member/ReceivedArray.h"
#include "fgen/member/SentArray.h"

namespace qarn::fgen {
namespace {

constexpr std::uint32_t kPutFile = 0x6001C;    // "%4 %4 %a1" set, password, text -> "%4"
constexpr std::uint32_t kGetFile = 0x6001D;    // "%4" set -> "%4 %a1" status, text
constexpr std::uint32_t kPutRoute = 0x6001E;   // "%4 %4" index, route -> "%4"
constexpr std::uint32_t kGetRoute = 0x6001F;   // "%4" index -> "%4 %4"
constexpr std::uint32_t kLoad = 0x60020;       // "%4" set -> "%4"
constexpr std::uint32_t kSave = 0x60021;       // "%4 %4" set, password -> "%4"
constexpr std::uint32_t kPutDacRaw = 0x60024;  // "%4 %4" index, value -> "%4"
constexpr std::uint32_t kGetDacRaw = 0x60025;  // "%4" index -> "%4 %4"
// The offset DAC ids use the same formats as the raw DAC ids, since both go through
// PutChannelValue and GetChannelValue.
constexpr std::uint32_t kPutOffsetDacRaw = 0x60026;
constexpr std::uint32_t kGetOffsetDacRaw = 0x60027;
constexpr std::uint32_t kWrite = 0x6005B;      // "%4 %4 %8 %1 %8" index, type, range, filter, value -> "%4"
constexpr std::uint32_t kRead = 0x6005C;       // "%4 %4 %8 %1" index, type, range, filter -> "%4 %8"
constexpr std::uint32_t kLinearFit = 0x6005D;  // "%a8 %a8 %4" dac, measured, terms -> "%4 %a8"

}  // namespace

ImpFgenCalibration::ImpFgenCalibration(link::LinkSession& session, ImpFgenState& state)
    : CardOnlyAccess(session, state) {}

LinkStatus ImpFgenCalibration::get_File(std::int32_t calibrationSet, std::int32_t password, std::string* val) {
  static_cast<void>(password);  // traced masked; the card reads a set without it
  constexpr const char* kTraceName = "ImpFgenCalibration::get_File";
  Trace(kTraceName, Arg("CalibrationSet", calibrationSet), Masked("Password"));
  CheckInitialized();
  // A non-null output is emptied before any refusal, so no stale text survives a failed call.
  if (val != nullptr) val->clear();
  // The simulation refusal comes before the null-output check.
  RefuseSimulation();
  CheckOutput(val, kTraceName);
  Send(kGetFile, "%4", &calibrationSet);
  ReceivedArray<char> text;
  const LinkStatus status = Receive(kGetFile, "%4 %a1", &text.count, &text.elements);
  // On a negative status the output stays as cleared above.
  if (status >= 0) val->append(text.Text());
  return Report(status);
}

LinkStatus ImpFgenCalibration::put_File(std::int32_t calibrationSet, std::int32_t password, std::string_view val) {
  Begin("ImpFgenCalibration::put_File", Arg("CalibrationSet", calibrationSet), Masked("Password"), Arg("val", val));
  SentText text(val);
  // SentText carries the text as the count and elements of the %a1 field.
  return Command(kPutFile, "%4 %4 %a1", &calibrationSet, &password, &text.count, &text.elements);
}

LinkStatus ImpFgenCalibration::Save(std::int32_t calibrationSet, std::int32_t password) {
  Begin("ImpFgenCalibration::Save", Arg("CalibrationSet", calibrationSet), Masked("Password"));
  return Command(kSave, "%4 %4", &calibrationSet, &password);
}

LinkStatus ImpFgenCalibration::Load(std::int32_t calibrationSet) {
  Begin("ImpFgenCalibration::Load", Arg("CalibrationSet", calibrationSet));
  return Command(kLoad, "%4", &calibrationSet);
}

LinkStatus ImpFgenCalibration::Read(ChannelName channel, std::int32_t type, double range, bool filter, double* val) {
  Begin("ImpFgenCalibration::Read", Arg("ChannelName", channel), Arg("Range", range), Arg("Filter", filter),
        Arg("Type", type));
  const std::int32_t index = ChannelIndex(channel);
  // The filter flag travels as the single byte of the %1 field.
  std::uint8_t filterByte = WireByte(filter);
  Send(kRead, "%4 %4 %8 %1", &index, &type, &range, &filterByte);
  // The reply's %8 value is received straight into val, whatever the status.
  return Report(Receive(kRead, "%4 %8", val));
}

LinkStatus ImpFgenCalibration::Write(ChannelName channel, std::int32_t type, double range, bool filter, double val) {
  Begin("ImpFgenCalibration::Write", Arg("ChannelName", channel), Arg("Range", range), Arg("Type", type),
        Arg("Filter", filter), Arg("val", val));
  const std::int32_t index = ChannelIndex(channel);
  std::uint8_t filterByte = WireByte(filter);
  return Command(kWrite, "%4 %4 %8 %1 %8", &index, &type, &range, &filterByte, &val);
}

LinkStatus ImpFgenCalibration::get_RouteToInternalDmm(ChannelName channel, std::int32_t* val) {
  // Checks the output for null and writes it only on success.
  return GetChannelValue({"ImpFgenCalibration::get_RouteToInternalDmm", kGetRoute, true, true}, channel, val);
}

LinkStatus ImpFgenCalibration::put_RouteToInternalDmm(ChannelName channel, std::int32_t val) {
  return PutChannelValue("ImpFgenCalibration::put_RouteToInternalDmm", kPutRoute, channel, val);
}

LinkStatus ImpFgenCalibration::get_DacRaw(ChannelName channel, std::int32_t* val) {
  // No null-output check here; the value is still written only on success.
  return GetChannelValue({"ImpFgenCalibration::get_DacRaw", kGetDacRaw, true, false}, channel, val);
}

LinkStatus ImpFgenCalibration::put_DacRaw(ChannelName channel, std::int32_t val) {
  return PutChannelValue("ImpFgenCalibration::put_DacRaw", kPutDacRaw, channel, val);
}

LinkStatus ImpFgenCalibration::get_OffsetDacRaw(ChannelName channel, std::int32_t* val) {
  // Neither flag is set: no null check, and the reply is read straight into val.
  return GetChannelValue({"ImpFgenCalibration::get_OffsetDacRaw", kGetOffsetDacRaw, false, false}, channel, val);
}

LinkStatus ImpFgenCalibration::put_OffsetDacRaw(ChannelName channel, std::int32_t val) {
  return PutChannelValue("ImpFgenCalibration::put_OffsetDacRaw", kPutOffsetDacRaw, channel, val);
}

LinkStatus ImpFgenCalibration::LinearFit(const std::vector<double>& dacValues,
                                         const std::vector<double>& measuredValues, std::int32_t terms,
                                         std::vector<double>& coefficients) {
  Begin("ImpFgenCalibration::LinearFit");
  // Lists of different lengths go to the card as they are: it pairs the
  // points and refuses what it cannot fit.
  SentArray<double> dac{std::span<const double>(dacValues)};
  SentArray<double> measured{std::span<const double>(measuredValues)};
  // Each %a8 list goes as its count and elements, followed by the number of terms.
  Send(kLinearFit, "%a8 %a8 %4", &dac.count, &dac.elements, &measured.count, &measured.elements, &terms);
  ReceivedArray<double> fitted;
  const LinkStatus status = Receive(kLinearFit, "%4 %a8", &fitted.count, &fitted.elements);
  if (status >= 0) {
    const std::span<const double> received = fitted.View();
    // coefficients is replaced only on success; on failure it keeps what the caller had.
    coefficients.assign(received.begin(), received.end());
  }
  return Report(status);
}

LinkStatus ImpFgenCalibration::GetChannelValue(const ChannelValue& member, ChannelName channel,
                                               std::int32_t* val) const {
  Begin(member.traceName, Arg("ChannelName", channel));
  if (member.checkOutput) CheckOutput(val, member.traceName);
  const std::int32_t index = ChannelIndex(channel);
  Send(member.functionId, "%4", &index);
  // Without storeOnSuccess, the reply's value lands in val even when the status is negative.
  if (!member.storeOnSuccess) return Report(Receive(member.functionId, "%4 %4", val));
  std::int32_t value = 0;
  const LinkStatus status = Receive(member.functionId, "%4 %4", &value);
  // Reading into a local keeps the caller's *val unchanged when the status is negative.
  if (status >= 0) *val = value;
  return Report(status);
}

LinkStatus ImpFgenCalibration::PutChannelValue(const char* traceName, std::uint32_t functionId, ChannelName channel,
                                               std::int32_t val) const {
  Begin(traceName, Arg("ChannelName", channel), Arg("val", val));
  // The index, not the name, goes on the wire as the first %4 field.
  const std::int32_t index = ChannelIndex(channel);
  return Command(functionId, "%4 %4", &index, &val);
}

}  // namespace qarn::fgen
