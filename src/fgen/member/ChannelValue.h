#pragma once
// A card setting whose value is one of the card's channels (the marker's and
// the event's source): the name goes to the card as its index and comes back
// as one. Unlike a plain setting, an empty reply (simulation) must be told
// apart from an index, as index 0 names no channel.

#include <cstdint>
#include <optional>
#include <string>

#include "fgen/member/CardAccess.h"
#include "link/connections/ModuleRequests.h"

namespace qarn::fgen {

// Sends the channel's index ("%4"; an unknown name throws kIviUnknownChannelName and
// sends nothing) and reads the card's status.
inline LinkStatus SendChannel(const CardAccess& card, std::uint32_t functionId, ChannelName channel) {
  const std::int32_t index = card.ChannelIndex(channel);
  card.Send(functionId, "%4", &index);
  return card.Receive(functionId, "%4");
}

struct ChannelAnswer {
  LinkStatus status = link::status::kSuccess;  // the card's status
  std::optional<std::string> name;             // none when the reply carried no index
};

// Asks for the channel (empty request, reply "%4 %4"). A failed exchange or
// a reply that lacks its index (without a refusing status) throws; with a card status that is not
// negative the index becomes its name, and one outside the channel table
// throws kIviUnknownChannelName.
inline ChannelAnswer ReceiveChannel(const CardAccess& card, std::uint32_t functionId) {
  card.Send(functionId, "");
  ChannelAnswer answer;
  std::int32_t index = 0;
  std::int32_t replyLink = card.CardId();
  link::RpcReplyItems items;
  const LinkStatus read = link::RpcReplyCounted(card.Handle(), &replyLink, link::RpcReplyId(functionId), &items,
                                                "%4 %4", &answer.status, &index);
  card.ReportFailure(link::CheckReplyItems(read, items, answer.status));
  if (read > 0 && items.Complete() && answer.status >= 0) {
    answer.name = ChannelNameFromIndex(card.FgenState(), index);
  }
  return answer;
}

}  // namespace qarn::fgen
