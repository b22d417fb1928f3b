#pragma once
// Channel names and indexes of the session's card. The failures are
// reported through the session's CheckStatus, which throws.

#include <cstdint>
#include <string>
#include <string_view>

#include "fgen/session/ChannelNames.h"

namespace qarn::fgen {

class ImpFgenState;

// Replaces the channel table by channels 1 to count; when simulating the
// count comes from the card's module name instead. A count below 1 or above
// 9 throws 0x80047059: names have one digit, and a card without channels
// cannot be driven.
void BuildChannelTable(ImpFgenState& state, std::int32_t count);

// 8 for "mq5400_7108", 4 for "mq5400_7104"; anything else throws kUnknownModuleType.
std::int32_t ChannelCountFromModel(ImpFgenState& state, std::string_view moduleName);

// The 1-based index; kIviNotInitialized without a table, kIviUnknownChannelName for a name
// that is not in it.
std::int32_t ChannelIndexFromName(ImpFgenState& state, std::string_view channelName);

// The name; kIviNotInitialized without a table, kIviUnknownChannelName outside 1 to its size.
std::string ChannelNameFromIndex(ImpFgenState& state, std::int32_t index);

// Output Enabled of every channel of the table set to on; kIviNotInitialized
// without a table.
void SetSimulatedGeneration(ImpFgenState& state, bool on);

}  // namespace qarn::fgen
