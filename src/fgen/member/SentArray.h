#pragma once
// An array or a text as a request sends it ("%aN": a signed 32-bit count,
// then the elements). A list too long for the count gets a negative one,
// which the RPC layer refuses (kRpcSizeNotSupported) before anything is written, as it
// refuses any request that does not fit one frame.

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace qarn::fgen {

constexpr std::int32_t SentCount(std::size_t elements) {
  return elements <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
             ? static_cast<std::int32_t>(elements)
             : -1;
}

template <class E>
struct SentArray {
  explicit SentArray(std::span<const E> values) : count(SentCount(values.size())), elements(values.data()) {}

  std::int32_t count;
  const E* elements;
};

// A text travels with its terminating zero byte, which the count includes.
struct SentText {
  explicit SentText(std::string_view text) : bytes(text), count(SentCount(text.size() + 1)), elements(bytes.c_str()) {}
  SentText(const SentText&) = delete;
  SentText& operator=(const SentText&) = delete;

  std::string bytes;
  std::int32_t count;
  const char* elements;
};

}  // namespace qarn::fgen
