// Calibration: sets kept in non-volatile memory (0 the factory's, 1 to 8 the
// users'), the working constants the card runs on, the route of an output to
// the mainframe's internal DMM, raw DAC values and the polynomial fit.
// Writing a set needs the card's calibration password.
#include <bit>
#include <string>

#include "emulator/card/FunctionGroups.h"
#include "emulator/card/PolynomialFit.h"
#include "emulator/card/SettingChecks.h"
#include "emulator/wire/Status.h"

namespace qarn::emu {
namespace {

constexpr std::int32_t kFactorySet = 0;
constexpr std::int32_t kLastUserSet = 8;
// Date, DueDate, Offset, GainX0 to GainX3.
constexpr std::int32_t kFirstConstantType = 1000;
constexpr std::int32_t kLastConstantType = 1006;
// Route of an output to the DMM.
constexpr std::int32_t kRouteNone = 1000;
constexpr std::int32_t kRouteVoltage = 1001;
constexpr std::int32_t kRouteCurrent = 1002;
constexpr std::size_t kFitTermsMax = 8;

Items Status(std::int32_t code) { return {Item::Int32(code)}; }

std::int32_t CheckSet(std::int32_t set) {
  return set >= kFactorySet && set <= kLastUserSet ? status::kSuccess : status::kInvalidValue;
}

// The factory set is there from the start.
const CalibrationSet* StoredSet(CardState& card, std::int32_t set) {
  if (set == kFactorySet) {
    card.calibrationSets.try_emplace(kFactorySet,
                                     CalibrationSet{"Factory calibration of " + card.SerialNumber() + "\n", {}});
  }
  const auto found = card.calibrationSets.find(set);
  return found == card.calibrationSets.end() ? nullptr : &found->second;
}

// Writes the set named first in the request, with the password second; a new
// set starts from the working constants. The card then runs on that set.
template <class Fill>
Items WriteSet(CardState& card, const Call& call, Fill fill) {
  const std::int32_t set = call.args[0].AsInt32();
  if (call.args[1].AsInt32() != card.calibrationPassword) return Status(status::kIncorrectPassword);
  if (const std::int32_t refused = CheckSet(set); refused != status::kSuccess) return Status(refused);
  CalibrationSet& stored = card.calibrationSets.try_emplace(set, card.workingCalibration).first->second;
  fill(stored);
  card.workingCalibration = stored;
  card.activeCalibrationSet = set;
  return Status(status::kSuccess);
}

// Reads the set named first in the request.
template <class Use>
Items ReadSet(CardState& card, const Call& call, Use use) {
  const std::int32_t set = call.args[0].AsInt32();
  if (const std::int32_t refused = CheckSet(set); refused != status::kSuccess) return Status(refused);
  const CalibrationSet* stored = StoredSet(card, set);
  if (stored == nullptr) return Status(status::kCalibrationSetMissing);
  return use(*stored, set);
}

Items PutFile(CardState& card, const Call& call) {
  return WriteSet(card, call, [&](CalibrationSet& stored) { stored.file = call.args[2].AsText(); });
}

Items Save(CardState& card, const Call& call) {
  return WriteSet(card, call, [&](CalibrationSet& stored) { stored = card.workingCalibration; });
}

Items GetFile(CardState& card, const Call& call) {
  return ReadSet(card, call, [](const CalibrationSet& stored, std::int32_t) {
    return Items{Item::Int32(status::kSuccess), Item::Text(stored.file)};
  });
}

Items Load(CardState& card, const Call& call) {
  return ReadSet(card, call, [&](const CalibrationSet& stored, std::int32_t set) {
    card.workingCalibration = stored;
    card.activeCalibrationSet = set;
    return Status(status::kSuccess);
  });
}

// One constant per channel, type, output range and filter path.
struct ConstantAddress {
  std::int32_t status;
  std::string key;
};

ConstantAddress Address(const CardState& card, const Items& args) {
  const std::int32_t channel = args[0].AsInt32();
  const std::int32_t type = args[1].AsInt32();
  if (!card.HasChannel(channel)) return {status::kUnknownChannel, {}};
  if (type < kFirstConstantType || type > kLastConstantType) return {status::kUnknownCalibrationType, {}};
  const auto rangeBits = std::bit_cast<std::uint64_t>(args[2].AsDouble());
  return {status::kSuccess, std::to_string(channel) + "/" + std::to_string(type) + "/" + std::to_string(rangeBits) +
                                "/" + (args[3].AsBool() ? "filtered" : "direct")};
}

Items WriteConstant(CardState& card, const Call& call) {
  const ConstantAddress address = Address(card, call.args);
  if (address.status != status::kSuccess) return Status(address.status);
  card.workingCalibration.constants[address.key] = call.args[4].AsDouble();
  return Status(status::kSuccess);
}

// A constant never written reads as 0.
Items ReadConstant(CardState& card, const Call& call) {
  const ConstantAddress address = Address(card, call.args);
  if (address.status != status::kSuccess) return Status(address.status);
  const auto& constants = card.workingCalibration.constants;
  const auto found = constants.find(address.key);
  return {Item::Int32(status::kSuccess), Item::Double(found != constants.end() ? found->second : 0.0)};
}

// Pairs DAC values with measured values point by point.
Items LinearFit(CardState&, const Call& call) {
  const std::vector<double> dac = call.args[0].AsDoubles();
  const std::vector<double> measured = call.args[1].AsDoubles();
  const std::int32_t terms = call.args[2].AsInt32();
  if (terms < 1 || static_cast<std::size_t>(terms) > kFitTermsMax) return Status(status::kInvalidValue);
  const auto coefficients = FitPolynomial(dac, measured, static_cast<std::size_t>(terms));
  if (!coefficients) return Status(status::kInvalidValue);
  return {Item::Int32(status::kSuccess), Item::Doubles(*coefficients)};
}

}  // namespace

void RegisterCalibrationFunctions(CardFunctions& card) {
  card.Add(0x6001C, "%4 %4 %a1", "%4", PutFile);
  card.Add(0x6001D, "%4", "%4 %a1", GetFile);
  card.Add(0x60020, "%4", "%4", Load);
  card.Add(0x60021, "%4 %4", "%4", Save);
  card.Add(0x6005B, "%4 %4 %8 %1 %8", "%4", WriteConstant);
  card.Add(0x6005C, "%4 %4 %8 %1", "%4 %8", ReadConstant);
  card.Add(0x6005D, "%a8 %a8 %4", "%4 %a8", LinearFit);
  card.AddSetting({0x6001E, 0x6001F, "Calibration.RouteToInternalDmm", "%4", SettingScope::kPerChannel,
                   Item::Int32(kRouteNone), check::OneOf({kRouteNone, kRouteVoltage, kRouteCurrent})});
  card.AddSetting({0x60024, 0x60025, "Calibration.DacRaw", "%4", SettingScope::kPerChannel, Item::Int32(0)});
  card.AddSetting({0x60026, 0x60027, "Calibration.OffsetDacRaw", "%4", SettingScope::kPerChannel, Item::Int32(0)});
}

}  // namespace qarn::emu
