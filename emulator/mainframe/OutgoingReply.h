#pragma once
// A reply ready for the wire: its bytes with the faults of its rules applied,
// and how the connection is to deliver it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "emulator/dispatch/Dispatch.h"
#include "emulator/mainframe/Fault.h"

namespace qarn::emu {

struct OutgoingReply {
  std::vector<std::uint8_t> bytes;
  std::uint64_t frames = 0;  // frame headers put on the connection
  bool drop = false;
  std::chrono::milliseconds delay{0};
  std::optional<std::chrono::microseconds> byteGap;  // sent one byte at a time
  std::optional<std::chrono::milliseconds> hold;     // coalesced with the next reply
  std::optional<std::size_t> closeAfter;             // bytes sent before closing
  bool stopReading = false;
};

// `framesSent` is the number of frames the connection has sent so far.
// The reply takes over the result's payload bytes.
OutgoingReply BuildReply(DispatchResult result, std::uint32_t functionId, std::uint8_t channel,
                         std::uint64_t framesSent, const std::vector<Fault>& faults);

}  // namespace qarn::emu
