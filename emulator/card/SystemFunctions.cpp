// System functions as a function generator card answers them.
#include "emulator/card/FunctionGroups.h"
#include "emulator/card/SettingKeys.h"
#include "emulator/wire/FunctionIds.h"
#include "emulator/wire/ModuleType.h"
#include "emulator/wire/Status.h"

namespace qarn::emu {
namespace {

Items Ok() { return {Item::Int32(status::kSuccess)}; }

// A claim is exclusive to one connection until it releases it or closes.
Items Claim(CardState& card, const Call& call) {
  if (card.claimHolder != 0 && card.claimHolder != call.connection) return {Item::Int32(status::kResourceBusy)};
  card.claimHolder = call.connection;
  return Ok();
}

// Only the holder can release: a failed claimant's clean-up must not take the
// card away from the client that holds it.
Items Release(CardState& card, const Call& call) {
  if (card.claimHolder != 0 && card.claimHolder != call.connection) return {Item::Int32(status::kResourceBusy)};
  card.claimHolder = 0;
  return Ok();
}

Items NextError(CardState& card, const Call&) {
  const std::int32_t code = card.PopError().value_or(0);
  return {Item::Int32(status::kSuccess), Item::Int32(static_cast<std::int32_t>(card.ErrorCount())), Item::Int32(code)};
}

}  // namespace

void RegisterSystemFunctions(CardFunctions& card) {
  card.DefineSetting({std::string(setting::kOutputEnabled), SettingScope::kPerChannel, Item::Bool(false)});
  card.Add(fid::kClaim, "", "%4", Claim);
  card.Add(fid::kRelease, "", "%4", Release);
  card.Add(fid::kModuleType, "", "%4 %4", [](CardState&, const Call&) {
    return Items{Item::Int32(status::kSuccess), Item::Int32(module_type::kFunctionGenerator)};
  });
  card.Add(fid::kSerialAndModel, "", "%4 %a1 %a1", [](CardState& state, const Call&) {
    return Items{Item::Int32(status::kSuccess), Item::Text(state.SerialNumber()), Item::Text(state.Model().modelText)};
  });
  // The request's byte is always 0xFF and carries no meaning; the second
  // reply value is the number of errors still queued.
  card.Add(fid::kNextError, "%1", "%4 %4 %4", NextError);
  card.Add(fid::kErrorCount, "", "%4 %4", [](CardState& state, const Call&) {
    return Items{Item::Int32(status::kSuccess), Item::Int32(static_cast<std::int32_t>(state.ErrorCount()))};
  });
  card.Add(fid::kReset, "", "%4", [](CardState& state, const Call&) {
    state.Reset();
    return Ok();
  });
  card.Add(fid::kSelfTest, "", "%4 %4 %a1", [](CardState& state, const Call&) {
    return Items{Item::Int32(status::kSuccess), Item::Int32(state.selfTestResult), Item::Text(state.selfTestMessage)};
  });
  card.Add(fid::kDisable, "", "%4", [](CardState& state, const Call&) {
    state.DisableOutputs();
    return Ok();
  });
}

}  // namespace qarn::emu
