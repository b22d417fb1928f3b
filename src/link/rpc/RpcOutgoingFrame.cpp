/*
 * Builds the send list for one data frame. The constructor writes the frame header into the
 * scratch block, then the packing walk calls Item or Elements once per item in wire order.
 * Converted bytes are appended to the scratch block, while byte arrays above kRpcBufferSize are
 * pointed to in the caller's memory. Adjacent scratch runs merge, so Pieces alternates scratch
 * runs and caller arrays. payloadLeft_ counts down from the sized length and refuses any item that
 * would overrun it.
 */
#include "link/rpc/RpcOutgoingFrame.h"

#include "link/rpc/RpcByteOrder.h"
#include "link/rpc/RpcMarshal.h"

namespace qarn::link {

namespace {

using namespace status;

// Byte arrays need no conversion: one larger than the output buffer is sent
// from where it is rather than copied.
bool SentFromCallerMemory(std::int32_t count, std::int32_t size) { return size == 1 && count > kRpcBufferSize; }

}  // namespace

RpcOutgoingFrame::RpcOutgoingFrame(RpcByteBlock& scratch, std::uint8_t channel, std::int32_t length)
    : payloadLeft_(length) {
  // Sized once here for header plus payload; every later write lands inside this span, which
  // payloadLeft_ guards.
  scratch.Grow(kRpcFrameHeaderSize + length, 0);
  scratch_ = scratch.Data();
  RpcPutFrameHeader(scratch_, channel, length);
  AddPiece(scratch_, kRpcFrameHeaderSize);
  scratchUsed_ = kRpcFrameHeaderSize;
}

std::int64_t RpcOutgoingFrame::Item(std::int32_t count, std::int32_t size, std::int32_t secondDigit, void* data) {
  if (const LinkStatus checked = RpcCheckPackItem(data, count, size); checked < 0) return checked;
  const std::int64_t bytes = std::int64_t{count} * size;
  // The sizing walk made the scratch block this large; never write past it.
  if (bytes > payloadLeft_) return kRpcInternal;
  const auto* memory = static_cast<const std::uint8_t*>(data);
  const auto n = static_cast<std::int32_t>(bytes);
  // A byte array larger than kRpcBufferSize is referenced in place and takes no scratch space, so
  // scratchUsed_ stays put and the next scratch run starts a new piece.
  if (SentFromCallerMemory(count, size)) {
    if (!AddPiece(memory, n)) return kRpcInternal;
  } else {
    RpcCopyElements(ScratchEnd(), memory, count, size, secondDigit);
    if (!AddPiece(ScratchEnd(), n)) return kRpcInternal;
    scratchUsed_ += n;
  }
  payloadLeft_ -= n;
  return bytes;
}

std::int64_t RpcOutgoingFrame::Elements(std::int32_t count, const RpcElementCodec& codec) {
  if (!RpcIsWireSize(codec.wireSize) || count < 0) return kRpcSizeNotSupported;
  if (count > 0 && codec.put == nullptr) return kRpcInvalidBuffer;
  const std::int64_t bytes = std::int64_t{count} * codec.wireSize;
  if (bytes > payloadLeft_) return kRpcInternal;
  const auto n = static_cast<std::int32_t>(bytes);
  // codec.put writes elements 0 to count-1 in wire form straight at the scratch end, so nothing is
  // copied twice.
  if (n > 0) codec.put(codec.context, 0, count, ScratchEnd());
  if (!AddPiece(ScratchEnd(), n)) return kRpcInternal;
  scratchUsed_ += n;
  payloadLeft_ -= n;
  return bytes;
}

bool RpcOutgoingFrame::AddPiece(const std::uint8_t* data, std::int32_t size) {
  if (size == 0) return true;
  RpcBytes* last = pieceCount_ > 0 ? &pieces_[pieceCount_ - 1] : nullptr;
  // Consecutive bytes (runs of the scratch block) stay one piece.
  if (last != nullptr && last->data + last->size == data) {
    last->size += size;
    return true;
  }
  if (pieceCount_ == pieces_.size()) return false;
  pieces_[pieceCount_++] = {data, size};
  return true;
}

}  // namespace qarn::link
