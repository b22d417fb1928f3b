// Channel count and whether the card generates.
#include "emulator/card/FunctionGroups.h"
#include "emulator/wire/FunctionIds.h"
#include "emulator/wire/Status.h"

namespace qarn::emu {
namespace {

// Abort and initiate share this handler and differ only in the captured flag. The reply is a bare
// success whatever the flag was, so repeating either call also succeeds.
CardFunctions::Handler SetGenerating(bool generating) {
  return [generating](CardState& card, const Call&) {
    card.generating = generating;
    return Items{Item::Int32(status::kSuccess)};
  };
}

}  // namespace

void RegisterGenerationFunctions(CardFunctions& card) {
  card.Add(fid::kChannelCount, "", "%4 %4", [](CardState& state, const Call&) {
    return Items{Item::Int32(status::kSuccess), Item::Int32(state.ChannelCount())};
  });
  card.Add(fid::kGenerationState, "", "%4 %1", [](CardState& state, const Call&) {
    // The flag read here is the one the abort and initiate handlers below write.
    return Items{Item::Int32(status::kSuccess), Item::Bool(state.generating)};
  });
  card.Add(fid::kAbortGeneration, "", "%4", SetGenerating(false));
  card.Add(fid::kInitiateGeneration, "", "%4", SetGenerating(true));
}

}  // namespace qarn::emu
