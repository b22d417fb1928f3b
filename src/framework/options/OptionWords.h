#pragma once
// The small text rules of option strings: ASCII-only letter case, white
// space trimming, the boolean words and decimal numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qarn::framework {

bool IsOptionSpace(char c) noexcept;
std::string_view TrimOptionSpace(std::string_view text) noexcept;
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept;

// "true", "VI_TRUE", "1" and "false", "VI_FALSE", "0" in any letter case;
// nothing for any other text.
std::optional<bool> ParseBooleanWord(std::string_view value) noexcept;

// Leading white space, an optional sign, then the digits up to the first
// non-digit; no digits reads as 0. The value is clamped to the signed 32-bit
// range, so a long row of digits cannot overflow.
std::int32_t ReadClampedDecimal(std::string_view value) noexcept;

}  // namespace qarn::framework
