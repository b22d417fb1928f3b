/*
 * Moves payload items between caller memory and a connection's buffers. Packing copies whole
 * elements into the output buffer, and it flushes every connection of the handle when fewer than
 * one element's bytes are free. Unpacking copies whole elements out of the frame being read, never
 * reads past the frame's remaining bytes, and drops a trailing partial element. RpcSizedPayload
 * sizes a format in one walk and records its items, so a later pack can replay them without
 * walking the format again.
 */
#include "link/rpc/RpcMarshal.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "link/rpc/RpcByteOrder.h"
#include "link/rpc/RpcFrame.h"

namespace qarn::link {

namespace {

using namespace status;

// Makes room for one element by sending everything the handle has buffered.
LinkStatus MakeRoom(RpcHandle& handle, RpcConnection& connection, std::int32_t size) {
  // Flushing clears the handle's pending mark because RpcFlushAll sends every connection's output;
  // a flush that succeeds but still leaves fewer than `size` free bytes returns kRpcInternal.
  if (connection.OutputFree() >= size) return kSuccess;
  handle.outputPending = false;
  RpcDeadline deadline(handle.timeout);
  if (const LinkStatus flushed = RpcFlushAll(handle, &deadline); flushed < 0) return flushed;
  return connection.OutputFree() >= size ? kSuccess : kRpcInternal;
}

}  // namespace

std::int64_t RpcSizeItem(std::int32_t count, std::int32_t size, std::int32_t, const void* data, std::int64_t& total) {
  // The product is taken in 64 bits so that large counts cannot wrap, and a negative count makes
  // it negative so it is refused. For example, count 3 and size 4 add 12 to total.
  const std::int64_t bytes = std::int64_t{count} * size;
  if (bytes < 0 || !RpcIsWireSize(size)) return kRpcSizeNotSupported;
  if (data == nullptr && bytes > 0) return kRpcInvalidBuffer;
  total += bytes;
  return bytes;
}

LinkStatus RpcCheckPackItem(const void* data, std::int32_t count, std::int32_t size) {
  if (!RpcIsWireSize(size) || count < 0) return kRpcSizeNotSupported;
  if (data == nullptr && count > 0) return kRpcInvalidBuffer;
  return kSuccess;
}

std::int32_t RpcPack(RpcHandle& handle, RpcConnection& connection, const void* data, std::int32_t count,
                     std::int32_t size, std::int32_t secondDigit) {
  if (const LinkStatus checked = RpcCheckPackItem(data, count, size); checked < 0) return checked;
  const auto* memory = static_cast<const std::uint8_t*>(data);
  std::int32_t left = count;
  while (left > 0) {
    if (const LinkStatus room = MakeRoom(handle, connection, size); room < 0) return room;
    // MakeRoom leaves room for at least one element, so each pass moves one or more. With 10 free
    // bytes, size 4 and 5 elements left, 2 go now and the rest go after the next flush.
    const std::int32_t fit = std::min(left, connection.OutputFree() / size);
    RpcCopyElements(connection.output.data() + connection.outputFill, memory, fit, size, secondDigit);
    connection.outputFill += fit * size;
    memory += fit * size;
    left -= fit;
  }
  return count * size;
}

std::int32_t RpcUnpack(RpcHandle& handle, RpcConnection& connection, void* data, std::int32_t count, std::int32_t size,
                       std::int32_t secondDigit) {
  if (count < 0 || (size != 0 && !RpcIsWireSize(size))) return kRpcSizeNotSupported;
  const std::int32_t unit = size == 0 ? 1 : size;
  // Capping at bytesLeft keeps the read inside the frame. Count 3, size 4 and 10 bytes left give
  // wanted 10 and whole 8, so two elements are copied, 2 bytes are discarded and the result is 8.
  const auto wanted =
      static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{count} * unit, connection.bytesLeft));
  if (size == 0) {
    const LinkStatus skipped = RpcDiscardPayload(handle, connection, wanted);
    return skipped < 0 ? skipped : wanted;
  }
  if (data == nullptr && wanted > 0) return kRpcInvalidBuffer;
  auto* memory = static_cast<std::uint8_t*>(data);
  // Units are 1, 2, 4 or 8 bytes: shifts, not divisions, on every reply.
  const int shift = std::countr_zero(static_cast<std::uint32_t>(unit));
  const std::int32_t whole = wanted >> shift << shift;
  std::int32_t done = 0;
  while (done < whole) {
    if (const LinkStatus filled = RpcFillPayload(handle, connection, unit); filled < 0) return filled;
    // A pass copies only the whole elements already in the input buffer, capped at what is still
    // wanted.
    const std::int32_t elements = std::min(connection.inputCount, whole - done) >> shift;
    RpcCopyElements(memory + done, connection.input.Data() + connection.inputPosition, elements, size, secondDigit);
    RpcConsumePayload(handle, connection, elements * unit);
    done += elements * unit;
  }
  // The frame ends inside an element: that element is dropped, not half-filled.
  if (const LinkStatus dropped = RpcDiscardPayload(handle, connection, wanted - whole); dropped < 0) return dropped;
  return done;
}

LinkStatus RpcSizedPayload::Size() {
  items = RpcWalkFormat(format_, args_, *this);
  return items;
}

LinkStatus RpcSizedPayload::Pack(RpcItemOperation& operation) const {
  // More items than kMaxRecorded means the table holds only the first ones, so the format is
  // walked again with the packing operation instead.
  if (recorded_ > items_.size()) return RpcWalkFormat(format_, args_, operation);
  for (std::size_t i = 0; i < recorded_; ++i) {
    const Recorded& item = items_[i];
    const std::int64_t done = item.codec != nullptr
                                  ? operation.Elements(item.count, *item.codec)
                                  : operation.Item(item.count, item.size, item.secondDigit, item.data);
    if (done < 0) return static_cast<LinkStatus>(done);
  }
  return items;
}

std::int64_t RpcSizeElements(std::int32_t count, const RpcElementCodec& codec, std::int64_t& total) {
  // The codec's address is passed as the data, so only a missing put, not the null-data check, can
  // reject it.
  if (count > 0 && codec.put == nullptr) return kRpcInvalidBuffer;
  return RpcSizeItem(count, codec.wireSize, 0, &codec, total);
}

std::int32_t RpcPackElements(RpcHandle& handle, RpcConnection& connection, std::int32_t count,
                             const RpcElementCodec& codec) {
  const std::int32_t size = codec.wireSize;
  if (!RpcIsWireSize(size) || count < 0) return kRpcSizeNotSupported;
  if (count > 0 && codec.put == nullptr) return kRpcInvalidBuffer;
  for (std::int32_t done = 0; done < count;) {
    if (const LinkStatus room = MakeRoom(handle, connection, size); room < 0) return room;
    const std::int32_t fit = std::min(count - done, connection.OutputFree() / size);
    // put gets the index of the first element to write and the count fit, and writes that many
    // elements at the output position.
    codec.put(codec.context, done, fit, connection.output.data() + connection.outputFill);
    connection.outputFill += fit * size;
    done += fit;
  }
  return count * size;
}

std::int32_t RpcUnpackElements(RpcHandle& handle, RpcConnection& connection, std::int32_t count,
                               const RpcElementCodec& codec) {
  const std::int32_t size = codec.wireSize;
  if (!RpcIsWireSize(size) || count < 0) return kRpcSizeNotSupported;
  const auto wanted =
      static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{count} * size, connection.bytesLeft));
  // take is needed only when the frame still has bytes for the item.
  if (wanted > 0 && codec.take == nullptr) return kRpcInvalidBuffer;
  const std::int32_t whole = wanted / size * size;
  std::int32_t done = 0;
  while (done < whole) {
    if (const LinkStatus filled = RpcFillPayload(handle, connection, size); filled < 0) return filled;
    const std::int32_t elements = std::min(connection.inputCount, whole - done) / size;
    codec.take(codec.context, connection.input.Data() + connection.inputPosition, elements);
    RpcConsumePayload(handle, connection, elements * size);
    done += elements * size;
  }
  if (const LinkStatus dropped = RpcDiscardPayload(handle, connection, wanted - whole); dropped < 0) return dropped;
  return done;
}

}  // namespace qarn::link
