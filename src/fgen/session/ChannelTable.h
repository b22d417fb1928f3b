#pragma once
// Channel names and indexes of the session's card. The failures are
// reported through the session's CheckStatus, which throws.

#include <cstdint>
#include <string>
#include <string_view>

namespace qarn::fgen {

class ImpFgenState;

// The supported cards have at most this many channels; names are "CH" and
// one digit.
inline constexpr std::int32_t kMaxChannelCount = 9;

// "CH" followed by the index as one digit character.
std::string ChannelNameOf(std::int32_t index);

// Replaces the channel table by channels 1 to count; when simulating the
// count comes from the card's module name instead. A count below 1 or above
// 9 throws 0x80047059: names have one digit, and a card without channels
// cannot be driven.
void BuildChannelTable(ImpFgenState& state, std::int32_t count);

// 8 for "mq5400_7108", 4 for "mq5400_7104"; anything else throws 0xFFFF4005.
std::int32_t ChannelCountFromModel(ImpFgenState& state, std::string_view moduleName);

// The 1-based index; 0x8004701D without a table, 0x80047020 for a name
// that is not in it.
std::int32_t ChannelIndexFromName(ImpFgenState& state, std::string_view channelName);

// The name; 0x8004701D without a table, 0x80047020 outside 1 to its size.
std::string ChannelNameFromIndex(ImpFgenState& state, std::int32_t index);

// Output Enabled of every channel of the table set to on; 0x8004701D
// without a table.
void SetSimulatedGeneration(ImpFgenState& state, bool on);

}  // namespace qarn::fgen
