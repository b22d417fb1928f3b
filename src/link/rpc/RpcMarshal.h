#pragma once
// The three per-item operations of the format walk: sizing a payload,
// packing it straight into the connection's output buffer, and unpacking it
// from the frame being read. A payload too large for the output buffer is
// packed by RpcOutgoingFrame instead.

#include <array>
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
std::int32_t RpcUnpack(RpcHandle& handle, RpcConnection& connection, void* data, std::int32_t count, std::int32_t size,
                       std::int32_t secondDigit);
// The same for elements that convert themselves: each is converted once,
// between the caller's values and the connection's buffers.
std::int64_t RpcSizeElements(std::int32_t count, const RpcElementCodec& codec, std::int64_t& total);
std::int32_t RpcPackElements(RpcHandle& handle, RpcConnection& connection, std::int32_t count,
                             const RpcElementCodec& codec);
std::int32_t RpcUnpackElements(RpcHandle& handle, RpcConnection& connection, std::int32_t count,
                               const RpcElementCodec& codec);

class RpcPackOperation final : public RpcItemOperation {
 public:
  RpcPackOperation(RpcHandle& handle, RpcConnection& connection) : handle_(handle), connection_(connection) {}
  std::int64_t Item(std::int32_t count, std::int32_t size, std::int32_t secondDigit, void* data) override {
    return RpcPack(handle_, connection_, data, count, size, secondDigit);
  }
  std::int64_t Elements(std::int32_t count, const RpcElementCodec& codec) override {
    return RpcPackElements(handle_, connection_, count, codec);
  }

 private:
  RpcHandle& handle_;
  RpcConnection& connection_;
};

class RpcUnpackOperation final : public RpcItemOperation {
 public:
  RpcUnpackOperation(RpcHandle& handle, RpcConnection& connection) : handle_(handle), connection_(connection) {}
  std::int64_t Item(std::int32_t count, std::int32_t size, std::int32_t secondDigit, void* data) override {
    return Counted(RpcUnpack(handle_, connection_, data, count, size, secondDigit), std::int64_t{count} * size);
  }
  std::int64_t Elements(std::int32_t count, const RpcElementCodec& codec) override {
    return Counted(RpcUnpackElements(handle_, connection_, count, codec), std::int64_t{count} * codec.wireSize);
  }
  bool Receiving() const override { return true; }
  std::int64_t FrameBytesLeft() const override { return connection_.bytesLeft; }
  // The leading items that arrived whole; the frame may end before the format.
  std::int32_t Carried() const { return carried_; }

 private:
  std::int32_t Counted(std::int32_t unpacked, std::int64_t wanted) {
    whole_ = whole_ && unpacked >= 0 && unpacked == wanted;
    if (whole_) ++carried_;
    return unpacked;
  }

  RpcHandle& handle_;
  RpcConnection& connection_;
  bool whole_ = true;
  std::int32_t carried_ = 0;
};

// Sizes and checks a payload in one walk of its format and remembers the
// items, so that packing it walks the items, not the format, again.
class RpcSizedPayload final : public RpcItemOperation {
 public:
  RpcSizedPayload(const char* format, RpcArgList args) : format_(format), args_(args) {}

  // The number of items, or the first failure; total holds the bytes.
  LinkStatus Size();
  // Runs the packing operation over the items Size found.
  LinkStatus Pack(RpcItemOperation& operation) const;

  std::int64_t Item(std::int32_t count, std::int32_t size, std::int32_t secondDigit, void* data) override {
    Record({count, size, secondDigit, data, nullptr});
    return RpcSizeItem(count, size, secondDigit, data, total);
  }
  std::int64_t Elements(std::int32_t count, const RpcElementCodec& codec) override {
    Record({count, codec.wireSize, 0, nullptr, &codec});
    return RpcSizeElements(count, codec, total);
  }

  std::int64_t total = 0;

 private:
  struct Recorded {
    std::int32_t count;
    std::int32_t size;
    std::int32_t secondDigit;
    void* data;
    const RpcElementCodec* codec;
  };
  static constexpr std::size_t kMaxRecorded = 16;  // longer formats are walked again

  void Record(const Recorded& item) {
    if (recorded_ < items_.size()) items_[recorded_] = item;
    ++recorded_;
  }

  const char* format_;
  RpcArgList args_;
  std::array<Recorded, kMaxRecorded> items_;  // only the first recorded_ are set, and read
  std::size_t recorded_ = 0;
  LinkStatus items = 0;
};

// Counts a format's items without touching their data.
class RpcCountOperation final : public RpcItemOperation {
 public:
  std::int64_t Item(std::int32_t, std::int32_t, std::int32_t, void*) override { return 0; }
  std::int64_t Elements(std::int32_t, const RpcElementCodec&) override { return 0; }
};

}  // namespace qarn::link
