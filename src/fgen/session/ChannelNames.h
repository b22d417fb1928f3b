#pragma once
// How the session names its card's channels: "CH" and one digit.

#include <cstdint>
#include <string>

namespace qarn::fgen {

// The supported cards have at most this many channels, so one digit names each.
inline constexpr std::int32_t kMaxChannelCount = 9;

// "CH" followed by the index as one digit character.
inline std::string ChannelNameOf(std::int32_t index) {
  std::string name = "CH";
  name.push_back(static_cast<char>('0' + index));
  return name;
}

}  // namespace qarn::fgen
