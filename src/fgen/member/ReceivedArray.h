#pragma once
// An array that RpcReply allocates: pass &count and &elements, read it,
// and it is freed when the holder goes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "link/rpc/RpcCall.h"

namespace qarn::fgen {

template <class E>
struct ReceivedArray {
  ReceivedArray() = default;
  ReceivedArray(const ReceivedArray&) = delete;
  ReceivedArray& operator=(const ReceivedArray&) = delete;
  ~ReceivedArray() { link::RpcFreeArray(elements); }

  // Whether the reply carried the array (an empty one allocates nothing).
  bool Arrived() const { return elements != nullptr; }
  std::span<const E> View() const {
    return elements != nullptr && count > 0 ? std::span<const E>(elements, static_cast<std::size_t>(count))
                                            : std::span<const E>();
  }
  // A received text, cut at its first NUL.
  std::string Text() const { return link::RpcTextFromArray(elements, elements != nullptr ? count : 0); }

  std::int32_t count = 0;  // 0 so that the RPC layer allocates
  E* elements = nullptr;
};

// Received 32-bit elements ("%a4") appended straight to `into`, decoded
// from the input buffer with no array in between.
inline link::RpcElementCodec AppendedInt32s(std::vector<std::int32_t>& into) {
  link::RpcElementCodec codec;
  codec.wireSize = 4;
  codec.context = &into;
  codec.take = [](void* context, const std::uint8_t* wire, std::int32_t count) {
    auto& list = *static_cast<std::vector<std::int32_t>*>(context);
    for (std::int32_t i = 0; i < count; ++i, wire += 4) {
      list.push_back(static_cast<std::int32_t>((std::uint32_t{wire[0]} << 24) | (std::uint32_t{wire[1]} << 16) |
                                               (std::uint32_t{wire[2]} << 8) | wire[3]));
    }
  };
  return codec;
}

}  // namespace qarn::fgen
