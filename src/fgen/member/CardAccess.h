#pragma once
// The member pattern of the function generator card, written once: every
// capability member is either a row (MemberRow.h) run by Get or Put, or a
// few lines built from the steps below.
//
// Get: trace, initialised check, output check, channel index, request, reply
// (preloaded from the cache), and on a card status that is not negative the
// value goes to the output and the cache. Put: trace, initialised check, the
// cache takes the value first (it keeps it even when the request fails),
// channel index, request, reply. Both end with CheckStatus of the card's
// status. In simulation nothing is sent and every reply is empty, so getters
// return the cache (or leave an uncached output alone).

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "fgen/interfaces/LibTypes.h"
#include "fgen/member/LinkAccess.h"
#include "fgen/member/MemberRow.h"
#include "fgen/member/WireValue.h"
#include "fgen/session/ChannelTable.h"
#include "fgen/session/ImpFgenState.h"

namespace qarn::fgen {

class CardAccess : public LinkAccess {
 public:
  CardAccess(link::LinkSession& session, ImpFgenState& state) : LinkAccess(session, state), state_(&state) {}

  ImpFgenState& FgenState() const { return *state_; }
  std::int32_t CardId() const { return state_->cardId; }
  // The channel's 1-based index; an unknown name throws kIviUnknownChannelName.
  std::int32_t ChannelIndex(ChannelName channel) const { return ChannelIndexFromName(*state_, channel); }

  // A request to the card; its failure is reported at once.
  template <class... Args>
  void Send(std::uint32_t functionId, const char* format, Args*... args) const {
    ReportFailure(Request(CardId(), functionId, format, args...));
  }
  // The card's reply: the read's failure or the card's status.
  template <class... Vars>
  LinkStatus Receive(std::uint32_t functionId, const char* format, Vars*... vars) const {
    return Response(CardId(), functionId, format, vars...);
  }

  // The generation wrap around an operation that changes the card's memory:
  // stop a generating card, run the operation (a negative status is reported
  // and the card stays stopped), restart it. The result is the restart's
  // status, or the operation's when the card was not generating.
  template <class Operation>
  LinkStatus Wrapped(Operation&& operation) const {
    const bool wasGenerating = StopGeneration();
    const LinkStatus status = operation();
    ReportFailure(status);
    return wasGenerating ? RestartGeneration() : status;
  }
  // Asks whether the card generates (no answer counts as yes) and stops it.
  bool StopGeneration() const;
  LinkStatus RestartGeneration() const;

  template <class T>
  LinkStatus Get(const ChannelMember<T>& row, ChannelName channel, T* val) const;
  template <class T>
  LinkStatus Put(const ChannelMember<T>& row, ChannelName channel, T val) const;
  template <class T>
  LinkStatus Get(const CardMember<T>& row, T* val) const;
  template <class T>
  LinkStatus Put(const CardMember<T>& row, T val) const;

  // The cache entry of a channel, added with the type's zero value when new.
  template <class T>
  static T& CacheEntry(ChannelCache<T>& cache, ChannelName channel) {
    const auto found = cache.find(channel);
    return found != cache.end() ? found->second : cache.emplace(std::string(channel), T{}).first->second;
  }

 private:
  template <class T>
  void TraceRow(const char* traceName, std::uint8_t traced, const ChannelName* channel, const T* value) const;
  // Reads a getter's reply "%4 <value>" into the cache's copy or the output.
  template <class T>
  LinkStatus ReadSetting(std::uint32_t functionId, T* cached, T* output) const;
  template <class Exchange>
  LinkStatus Run(bool wrapped, Exchange&& exchange) const {
    return Report(wrapped ? Wrapped(exchange) : exchange());
  }

  ImpFgenState* state_;
};

template <class T>
void CardAccess::TraceRow(const char* traceName, std::uint8_t traced, const ChannelName* channel,
                          const T* value) const {
  link::LogArgText texts[2];
  std::size_t count = 0;
  if ((traced & kTraceChannel) && channel != nullptr) texts[count++] = Arg("ChannelName", *channel);
  if ((traced & kTraceValue) && value != nullptr) texts[count++] = Arg("val", *value);
  Session().GetLogWriter().TraceCall(traceName, count, std::span<link::LogArgText>(texts, count));
}

template <class T>
LinkStatus CardAccess::ReadSetting(std::uint32_t functionId, T* cached, T* output) const {
  using Wire = WireValue<T>;
  if (cached != nullptr) {
    typename Wire::Type value = Wire::To(*cached);
    const LinkStatus status = Receive(functionId, Wire::kReply, &value);
    if (status >= 0) *output = *cached = Wire::From(value);
    return status;
  }
  if constexpr (std::is_same_v<T, bool>) {
    // The byte starts from the output, so an empty reply leaves it alone.
    std::uint8_t byte = WireByte(output != nullptr && *output);
    const LinkStatus status = Receive(functionId, Wire::kReply, &byte);
    if (output != nullptr) *output = Wire::From(byte);
    return status;
  } else {
    return Receive(functionId, Wire::kReply, output);
  }
}

template <class T>
LinkStatus CardAccess::Get(const ChannelMember<T>& row, ChannelName channel, T* val) const {
  TraceRow<T>(row.traceName, row.traced, &channel, nullptr);
  CheckInitialized();
  if (row.checkOutput || row.cache != nullptr) CheckOutput(val, row.traceName);
  T* cached = row.cache != nullptr ? &CacheEntry(state_->caches.*row.cache, channel) : nullptr;
  const std::int32_t index = ChannelIndex(channel);
  return Run(row.wrapped, [&] {
    Send(row.functionId, "%4", &index);
    return ReadSetting(row.functionId, cached, val);
  });
}

template <class T>
LinkStatus CardAccess::Put(const ChannelMember<T>& row, ChannelName channel, T val) const {
  TraceRow(row.traceName, row.traced, &channel, &val);
  CheckInitialized();
  if (row.cache != nullptr) CacheEntry(state_->caches.*row.cache, channel) = val;
  const std::int32_t index = ChannelIndex(channel);
  const auto wire = WireValue<T>::To(val);
  return Run(row.wrapped, [&] {
    Send(row.functionId, WireValue<T>::kIndexValue, &index, &wire);
    return Receive(row.functionId, "%4");
  });
}

template <class T>
LinkStatus CardAccess::Get(const CardMember<T>& row, T* val) const {
  TraceRow<T>(row.traceName, row.traced, nullptr, nullptr);
  CheckInitialized();
  if (row.checkOutput || row.cache != nullptr) CheckOutput(val, row.traceName);
  T* cached = row.cache != nullptr ? &(state_->caches.*row.cache) : nullptr;
  return Run(row.wrapped, [&] {
    Send(row.functionId, "");
    return ReadSetting(row.functionId, cached, val);
  });
}

template <class T>
LinkStatus CardAccess::Put(const CardMember<T>& row, T val) const {
  TraceRow(row.traceName, row.traced, nullptr, &val);
  CheckInitialized();
  if (row.cache != nullptr) state_->caches.*row.cache = val;
  const auto wire = WireValue<T>::To(val);
  return Run(row.wrapped, [&] {
    Send(row.functionId, WireValue<T>::kValue, &wire);
    return Receive(row.functionId, "%4");
  });
}

}  // namespace qarn::fgen
