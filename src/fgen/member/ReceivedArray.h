#pragma once
// An array that RpcReply allocates: pass &count and &elements, read it,
// and it is freed when the holder goes.

#include <cstdint>
#include <span>
#include <string>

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

}  // namespace qarn::fgen
