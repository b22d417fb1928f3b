#pragma once
// Keys of the driver's message table and the inserts that fill "%1" to "%3".

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace qarn::framework {

using MessageId = uint32_t;
using MessageInserts = std::span<const std::string_view>;

inline constexpr std::size_t kMaxMessageInserts = 3;

// Up to three inserts of any text-like type, kept as views for one call.
template <class... Texts>
std::array<std::string_view, sizeof...(Texts)> MakeInserts(const Texts&... texts) {
  static_assert(sizeof...(Texts) <= kMaxMessageInserts, "a message has at most three inserts");
  return {std::string_view(texts)...};
}

}  // namespace qarn::framework
