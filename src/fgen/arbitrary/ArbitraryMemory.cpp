/*
 * Gives the single-request operations on stored items. Each traces its inputs, checks that the
 * card is initialized, sends one request under the function id it is given and hands the reply's
 * status to Report. The caller chooses the trace name and function id, so one body can serve more
 * than one kind of item.
 */
#include "fgen/arbitrary/ArbitraryMemory.h"

#include "fgen/member/ReceivedArray.h"

namespace qarn::fgen {

LinkStatus ClearStored(const CardAccess& card, const char* traceName, std::uint32_t functionId, std::int32_t handle) {
  // Tracing comes before CheckInitialized, so a call on an uninitialized card still shows up in
  // the trace.
  card.Trace(traceName, card.Arg("Handle", handle));
  card.CheckInitialized();
  return card.Report(card.Wrapped([&] {
    card.Send(functionId, "%4", &handle);
    return card.Receive(functionId, "%4");
  }));
}

LinkStatus ConfigureStored(const CardAccess& card, const char* traceName, std::uint32_t functionId, ChannelName channel,
                           std::int32_t handle, double gain, double offset) {
  card.Trace(traceName, card.Arg("ChannelName", channel), card.Arg("Handle", handle), card.Arg("Gain", gain),
             card.Arg("Offset", offset));
  card.CheckInitialized();
  // The channel is turned into its index before the wrap, and the request carries the index, not
  // the name.
  const std::int32_t index = card.ChannelIndex(channel);
  return card.Report(card.Wrapped([&] {
    card.Send(functionId, "%4 %4 %8 %8", &index, &handle, &gain, &offset);
    return card.Receive(functionId, "%4");
  }));
}

LinkStatus ListStored(const CardAccess& card, const char* traceName, std::uint32_t functionId,
                      std::vector<std::int32_t>& handles) {
  card.Trace(traceName);
  card.CheckInitialized();
  card.Send(functionId, "");
  ReceivedArray<std::int32_t> received;
  const LinkStatus status = card.Receive(functionId, "%4 %a4", &received.count, &received.elements);
  if (status >= 0) handles.assign(received.View().begin(), received.View().end());
  return card.Report(status);
}

}  // namespace qarn::fgen
