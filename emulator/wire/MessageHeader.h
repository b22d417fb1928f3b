#pragma once
// The payload of a header frame: sequence word, flags and function id, each
// big-endian ("%2 %2 %4").
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "emulator/wire/Protocol.h"

namespace qarn::emu {

struct MessageHeader {
  std::uint16_t sequence = 0;
  std::uint16_t flags = 0;
  std::uint32_t functionId = 0;
};

std::array<std::uint8_t, kMessageHeaderSize> EncodeMessageHeader(const MessageHeader& header);
// Empty unless the payload has exactly kMessageHeaderSize bytes.
std::optional<MessageHeader> DecodeMessageHeader(std::span<const std::uint8_t> payload);

}  // namespace qarn::emu
