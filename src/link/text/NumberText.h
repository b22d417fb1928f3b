#pragma once
// Decimal numbers in option texts, slot lists and entry texts.

#include <cstdint>
#include <string>
#include <string_view>

namespace qarn::link {

// The decimal text of a number ("-12", "0", "107").
std::string IntToString(std::int32_t value);

// The decimal integer made of the leading digits of the text: 0 when it
// starts with no digit; no sign is read. A value beyond the signed 32-bit
// range reads as its largest value, so the result never overflows.
std::int32_t ReadLeadingNumber(std::string_view text) noexcept;

}  // namespace qarn::link
