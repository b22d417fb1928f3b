/*
 * Implements the text rules of option strings with ASCII-only case mapping, so upper- or
 * lower-casing never changes a byte's position or the text's length. Boolean words are matched
 * against a fixed table in any letter case, and decimal reading saturates instead of overflowing.
 */
#include "framework/options/OptionWords.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qarn::framework {
namespace {

// Only A to Z and a to z change; every other byte, including those above ASCII, passes through
// unchanged.
constexpr char LowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char UpperAscii(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

struct BooleanWord {
  std::string_view word;
  bool value;
};

// Searched in order with EqualsIgnoreCase, so "TRUE" and "vi_false" match; " true" does not,
// because the value is not trimmed here.
constexpr std::array<BooleanWord, 6> kBooleanWords{{
    {"true", true},
    {"VI_TRUE", true},
    {"1", true},
    {"false", false},
    {"VI_FALSE", false},
    {"0", false},
}};

}  // namespace

bool IsOptionSpace(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The result is a view into the given text, so it lives only as long as that text.
std::string_view TrimOptionSpace(std::string_view text) noexcept {
  while (!text.empty() && IsOptionSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsOptionSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string ToLowerAscii(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), LowerAscii);
  return result;
}

std::string ToUpperAscii(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), UpperAscii);
  return result;
}

// Sizes are compared first, so std::equal never reads past the end of b.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::optional<bool> ParseBooleanWord(std::string_view value) noexcept {
  for (const BooleanWord& entry : kBooleanWords) {
    if (EqualsIgnoreCase(value, entry.word)) return entry.value;
  }
  return std::nullopt;
}

std::int32_t ReadClampedDecimal(std::string_view value) noexcept {
  std::size_t i = 0;
  while (i < value.size() && IsOptionSpace(value[i])) ++i;
  bool negative = false;
  // Only one sign is taken: "--5" stops at the second sign and reads 0.
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  // One past the 32-bit magnitude is enough to know that the value clamps.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    // Capping after each digit keeps the product far inside 64 bits. "-2147483648" reaches exactly
    // kLimit and negates to the 32-bit minimum; "99999999999" caps at kLimit and clamps to
    // 2147483647.
    magnitude = std::min(kLimit, magnitude * 10 + (value[i] - '0'));
  }
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(signedValue, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace qarn::framework
