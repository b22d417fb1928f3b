#include "link/rpc/RpcMarshal.h"

#include <algorithm>
#include <cstring>

#include "link/rpc/RpcByteOrder.h"
#include "link/rpc/RpcFrame.h"

namespace qarn::link {

namespace {

using namespace status;

// Makes room for one element by sending everything the handle has buffered.
LinkStatus MakeRoom(RpcHandle& handle, RpcConnection& connection, std::int32_t size) {
  if (connection.OutputFree() >= size) return kSuccess;
  handle.outputPending = false;
  RpcDeadline deadline(handle.timeout);
  if (const LinkStatus flushed = RpcFlushAll(handle, &deadline); flushed < 0) return flushed;
  return connection.OutputFree() >= size ? kSuccess : kRpcInternal;
}

}  // namespace

std::int64_t RpcSizeItem(std::int32_t count, std::int32_t size, std::int32_t, const void* data, std::int64_t& total) {
  const std::int64_t bytes = std::int64_t{count} * size;
  if (bytes < 0 || !RpcIsWireSize(size)) return kRpcSizeNotSupported;
  if (data == nullptr && bytes > 0) return kRpcInvalidBuffer;
  total += bytes;
  return bytes;
}

std::int32_t RpcPack(RpcHandle& handle, RpcConnection& connection, const void* data, std::int32_t count,
                     std::int32_t size, std::int32_t secondDigit) {
  if (!RpcIsWireSize(size) || count < 0) return kRpcSizeNotSupported;
  if (count == 0) return 0;
  if (data == nullptr) return kRpcInvalidBuffer;
  const auto* memory = static_cast<const std::uint8_t*>(data);
  if (size == 1 && count > connection.OutputFree()) {
    const LinkStatus sent = RpcSendThrough(handle, connection, memory, count);
    return sent < 0 ? sent : count;
  }
  std::int32_t left = count;
  while (left > 0) {
    if (const LinkStatus room = MakeRoom(handle, connection, size); room < 0) return room;
    const std::int32_t fit = std::min(left, connection.OutputFree() / size);
    std::uint8_t* wire = connection.output.data() + connection.outputFill;
    if (size == 1) {
      std::memcpy(wire, memory, static_cast<std::size_t>(fit));
    } else {
      for (std::int32_t i = 0; i < fit; ++i) RpcPutElement(wire + i * size, memory + i * size, size, secondDigit);
    }
    connection.outputFill += fit * size;
    memory += fit * size;
    left -= fit;
  }
  return count * size;
}

std::int32_t RpcUnpack(RpcHandle& handle, RpcConnection& connection, void* data, std::int32_t count,
                       std::int32_t size, std::int32_t secondDigit) {
  if (count < 0 || (size != 0 && !RpcIsWireSize(size))) return kRpcSizeNotSupported;
  const std::int32_t unit = size == 0 ? 1 : size;
  const auto wanted = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{count} * unit, connection.bytesLeft));
  if (size == 0) {
    const LinkStatus skipped = RpcDiscardPayload(handle, connection, wanted);
    return skipped < 0 ? skipped : wanted;
  }
  if (data == nullptr && wanted > 0) return kRpcInvalidBuffer;
  auto* memory = static_cast<std::uint8_t*>(data);
  const std::int32_t whole = wanted / unit * unit;
  std::int32_t done = 0;
  while (done < whole) {
    if (const LinkStatus filled = RpcFillPayload(handle, connection, unit); filled < 0) return filled;
    const std::uint8_t* wire = connection.input.data() + connection.inputPosition;
    const std::int32_t elements = std::min(connection.inputCount, whole - done) / unit;
    if (size == 1) {
      std::memcpy(memory + done, wire, static_cast<std::size_t>(elements));
    } else {
      for (std::int32_t i = 0; i < elements; ++i) RpcGetElement(memory + done + i * unit, wire + i * unit, size, secondDigit);
    }
    RpcConsumePayload(handle, connection, elements * unit);
    done += elements * unit;
  }
  // The frame ends inside an element: that element is dropped, not half-filled.
  if (const LinkStatus dropped = RpcDiscardPayload(handle, connection, wanted - whole); dropped < 0) return dropped;
  return done;
}

}  // namespace qarn::link
