/*
 * Formats numbers as message inserts with the standard library alone, without printf, so no locale
 * can change the text.
 */
#include "framework/errors/ValueText.h"

#include <charconv>

namespace qarn::framework {

std::string Int32Text(int32_t value) { return std::to_string(value); }

std::string DoubleText(double value) {
  char buffer[64];
  // With 15 significant digits in general form, even a value like -1.23456789012345e-300 fits
  // easily in 64 characters.
  const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

}  // namespace qarn::framework
