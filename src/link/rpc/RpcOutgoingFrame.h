#pragma once
// A data frame too large for the connection's output buffer, assembled so
// that it leaves with one sendmsg together with what the buffer holds. The
// frame header and every item converted to wire order go into the
// connection's scratch block, each byte converted once; byte arrays larger
// than the output buffer need no conversion and are sent straight from the
// caller's memory. It is the per-item operation of the packing walk.

#include <array>
#include <cstdint>
#include <span>

#include "link/rpc/RpcByteBlock.h"
#include "link/rpc/RpcConnection.h"
#include "link/rpc/RpcFormat.h"
#include "link/rpc/RpcFrame.h"
#include "link/rpc/RpcSocketIo.h"

namespace qarn::link {

class RpcOutgoingFrame final : public RpcItemOperation {
 public:
  // `length` is the payload length, already sized and checked.
  RpcOutgoingFrame(RpcByteBlock& scratch, std::uint8_t channel, std::int32_t length);

  std::int64_t Item(std::int32_t count, std::int32_t size, std::int32_t secondDigit, void* data) override;
  std::int64_t Elements(std::int32_t count, const RpcElementCodec& codec) override;

  // The frame in wire order: runs of the scratch block and caller arrays.
  std::span<const RpcBytes> Pieces() const { return std::span(pieces_).first(pieceCount_); }

 private:
  // Byte arrays sent from the caller's memory are larger than the output
  // buffer, so a frame has at most this many of them, each one between two
  // runs of the scratch block.
  static constexpr std::size_t kMaxDirect = kRpcFrameMax / (kRpcBufferSize + 1);
  static constexpr std::size_t kMaxPieces = 2 * kMaxDirect + 1;
  static_assert(kMaxPieces + 1 <= kRpcMaxSendParts, "the buffered output and the frame leave with one call");

  // False when the frame has no room for another piece.
  bool AddPiece(const std::uint8_t* data, std::int32_t size);
  std::uint8_t* ScratchEnd() { return scratch_ + scratchUsed_; }

  std::uint8_t* scratch_ = nullptr;
  std::int32_t scratchUsed_ = 0;
  std::int32_t payloadLeft_;
  std::array<RpcBytes, kMaxPieces> pieces_{};
  std::size_t pieceCount_ = 0;
};

}  // namespace qarn::link
