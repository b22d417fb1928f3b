#pragma once
// The session state shared by the root object and every capability object of
// one driver instance: initialised flag, card id, channel table and caches.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "fgen/session/ChannelNameLess.h"
#include "fgen/session/FgenCaches.h"
#include "fgen/session/State.h"

namespace qarn::link {
class LinkSession;
}

namespace qarn::fgen {

// Channel name to 1-based channel index, "CH1" up to the channel count.
using ChannelTable = std::map<std::string, std::int32_t, ChannelNameLess>;

// The platform module type of the function generator card.
inline constexpr std::int32_t kFgenCardType = 6;

class ImpFgenState final : public State {
 public:
  explicit ImpFgenState(link::LinkSession* session) : session_(session) {}

  std::int32_t GetCardType() const override { return kFgenCardType; }

  link::LinkSession& Session() const { return *session_; }

  // Position of the card's module record; the link every request names.
  std::int32_t cardId = -1;
  FgenCaches caches;
  std::optional<ChannelTable> channelTable;

 private:
  link::LinkSession* session_;
};

// Every cache at its default for channels 1 to channelCount. The card id,
// the flag and the channel table stay as they are.
void ResetCaches(ImpFgenState& state, std::int32_t channelCount);

}  // namespace qarn::fgen
