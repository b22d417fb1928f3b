/*
 * Converts between 32-bit signed integers and their decimal text. IntToString writes the number
 * with a sign when it is negative. ReadLeadingNumber reads only unsigned leading digits and caps
 * the value instead of overflowing.
 */
#include "link/text/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace qarn::link {

std::string IntToString(std::int32_t value) {
  // The longest value, "-2147483648", takes 11 characters, so 12 always holds the text and
  // to_chars cannot fail.
  std::array<char, 12> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return std::string(digits.data(), result.ptr);
}

std::int32_t ReadLeadingNumber(std::string_view text) noexcept {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    // The value is capped at every digit, so value * 10 + 9 stays far inside 64 bits;
    // "99999999999" reads as 2147483647.
    value = std::min(value * 10 + (c - '0'), kMax);
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace qarn::link
