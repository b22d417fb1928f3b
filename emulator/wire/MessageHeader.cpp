/*
 * Packs and unpacks the 8-byte payload of a header frame: the sequence word at bytes 0–1, the
 * flags at 2–3 and the function id at 4–7, all big-endian.
 */
#include "emulator/wire/MessageHeader.h"

#include "emulator/wire/ByteOrder.h"

namespace qarn::emu {

std::array<std::uint8_t, kMessageHeaderSize> EncodeMessageHeader(const MessageHeader& header) {
  std::array<std::uint8_t, kMessageHeaderSize> bytes{};
  const std::span<std::uint8_t> out(bytes);
  WriteBigEndian(out.subspan(0, 2), header.sequence);
  WriteBigEndian(out.subspan(2, 2), header.flags);
  WriteBigEndian(out.subspan(4, 4), header.functionId);
  return bytes;
}

std::optional<MessageHeader> DecodeMessageHeader(std::span<const std::uint8_t> payload) {
  // A payload of any other length, shorter or longer, is refused instead of being partly read.
  if (payload.size() != kMessageHeaderSize) return std::nullopt;
  return MessageHeader{static_cast<std::uint16_t>(ReadBigEndian(payload.subspan(0, 2))),
                       static_cast<std::uint16_t>(ReadBigEndian(payload.subspan(2, 2))),
                       static_cast<std::uint32_t>(ReadBigEndian(payload.subspan(4, 4)))};
}

}  // namespace qarn::emu
