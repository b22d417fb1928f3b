#pragma once
// The three per-item operations of the format walk: sizing a payload,
// packing it straight into the connection's output buffer, and unpacking it
// from the frame being read. A payload too large for the output buffer is
// packed by RpcOutgoingFrame instead.

#include <cstdint>

#include "link/rpc/RpcConnection.h"
#include "link/rpc/RpcFormat.h"
#include "link/rpc/RpcHandle.h"

namespace qarn::link {

// Adds the item's bytes to `total`; returns them or a failure.
std::int64_t RpcSizeItem(std::int32_t count, std::int32_t size, std::int32_t secondDigit, const void* data,
                         std::int64_t& total);
// The checks every packed item passes: a wire size, a count of 0 or more,
// and data behind a count of 1 or more.
LinkStatus RpcCheckPackItem(const void* data, std::int32_t count, std::int32_t size);
std::int32_t RpcPack(RpcHandle& handle, RpcConnection& connection, const void* data, std::int32_t count,
                     std::int32_t size, std::int32_t secondDigit);
// Never reads past the frame: items beyond its end keep the caller's values.
// Size 0 skips count bytes.
std::int32_t RpcUnpack(RpcHandle& handle, RpcConnection& connection, void* data, std::int32_t count,
                       std::int32_t size, std::int32_t secondDigit);

class RpcSizeOperation final : public RpcItemOperation {
 public:
  std::int64_t Item(std::int32_t count, std::int32_t size, std::int32_t secondDigit, void* data) override {
    return RpcSizeItem(count, size, secondDigit, data, total);
  }
  std::int64_t total = 0;
};

class RpcPackOperation final : public RpcItemOperation {
 public:
  RpcPackOperation(RpcHandle& handle, RpcConnection& connection) : handle_(handle), connection_(connection) {}
  std::int64_t Item(std::int32_t count, std::int32_t size, std::int32_t secondDigit, void* data) override {
    return RpcPack(handle_, connection_, data, count, size, secondDigit);
  }

 private:
  RpcHandle& handle_;
  RpcConnection& connection_;
};

class RpcUnpackOperation final : public RpcItemOperation {
 public:
  RpcUnpackOperation(RpcHandle& handle, RpcConnection& connection) : handle_(handle), connection_(connection) {}
  std::int64_t Item(std::int32_t count, std::int32_t size, std::int32_t secondDigit, void* data) override {
    const std::int32_t unpacked = RpcUnpack(handle_, connection_, data, count, size, secondDigit);
    whole_ = whole_ && unpacked >= 0 && unpacked == std::int64_t{count} * size;
    if (whole_) ++carried_;
    return unpacked;
  }
  bool Receiving() const override { return true; }
  std::int64_t FrameBytesLeft() const override { return connection_.bytesLeft; }
  // The leading items that arrived whole; the frame may end before the format.
  std::int32_t Carried() const { return carried_; }

 private:
  RpcHandle& handle_;
  RpcConnection& connection_;
  bool whole_ = true;
  std::int32_t carried_ = 0;
};

// Counts a format's items without touching their data.
class RpcCountOperation final : public RpcItemOperation {
 public:
  std::int64_t Item(std::int32_t, std::int32_t, std::int32_t, void*) override { return 0; }
};

}  // namespace qarn::link
