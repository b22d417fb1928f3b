/*
 * Counts a format's items for the request check, and reads the status-only replies to starting and
 * stopping generation.
 */
#include "fgen/member/CardExchange.h"

namespace qarn::fgen {

std::int32_t FormatItemCount(std::string_view format) {
  std::int32_t items = 0;
  for (std::size_t at = 0; at < format.size(); ++at) {
    if (format[at] != '%') continue;
    // Example: "%4 %a1" gives 1 + 2 = 3, and a '%' at the very end still counts 1.
    const bool array = at + 1 < format.size() && format[at + 1] == 'a';
    items += array ? 2 : 1;
  }
  return items;
}

link::LinkStatus ReadInitiateReply(link::RpcHandle* handle, std::int32_t cardId) {
  return ReadReply(handle, cardId, kFgenInitiateGeneration, "%4");
}

link::LinkStatus ReadAbortReply(link::RpcHandle* handle, std::int32_t cardId) {
  return ReadReply(handle, cardId, kFgenAbortGeneration, "%4");
}

}  // namespace qarn::fgen
