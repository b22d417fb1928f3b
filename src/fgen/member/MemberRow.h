#pragma once
// One row of a capability's member table: what a getter or setter of one
// setting differs in. CardAccess::Get and Put run the member pattern with it.
//
//   constexpr ChannelMember<bool> kPutEnabled{
//       "ImpFgenOutput::put_Enabled", 0x60002, &FgenCaches::outputEnabled, kTraceChannelAndValue};
//   LinkStatus ImpFgenOutput::put_Enabled(ChannelName ch, bool val) { return Put(kPutEnabled, ch, val); }

#include <cstdint>

#include "fgen/session/FgenCaches.h"

namespace qarn::fgen {

// Which arguments the call-log line carries: "ChannelName" (the channel's
// name) and "val" (a setter's value), in that order.
enum Traced : std::uint8_t {
  kTraceNone = 0,
  kTraceChannel = 1,
  kTraceValue = 2,
  kTraceChannelAndValue = kTraceChannel | kTraceValue,
};

// A setting per channel: the request starts with the channel's index.
template <class T>
struct ChannelMember {
  const char* traceName;
  std::uint32_t functionId;
  // None: a getter reads straight into the caller's output, a setter only sends.
  ChannelCache<T> FgenCaches::*cache = nullptr;
  std::uint8_t traced = kTraceNone;
  // Inside the generation wrap (stop the card around the exchange).
  bool wrapped = false;
  // A getter without a cache may leave a null output to the RPC layer.
  bool checkOutput = true;
};

// A setting of the whole card: the request carries the value alone (setters)
// or nothing (getters).
template <class T>
struct CardMember {
  const char* traceName;
  std::uint32_t functionId;
  T FgenCaches::*cache = nullptr;
  std::uint8_t traced = kTraceNone;
  bool wrapped = false;
  bool checkOutput = true;
};

}  // namespace qarn::fgen
