/*
 * Validates configuration names byte by byte, and splits delimiter-separated text, such as the
 * card's comma-joined list, into pieces.
 */
#include "fgen/storage/ConfigurationNames.h"

namespace qarn::fgen {

bool IsValidConfigurationName(std::string_view name) {
  if (name.empty()) return false;
  for (const char byte : name) {
    // Read as a signed byte, so every byte from 0x80 up falls below 32 too.
    if (static_cast<signed char>(byte) <= 31) return false;
    if (byte == ',' || byte == '.' || byte == '/' || byte == ' ') return false;
  }
  return true;
}

void Tokenize(std::string_view text, std::vector<std::string>& pieces, std::string_view delimiters) {
  pieces.clear();
  std::size_t start = text.find_first_not_of(delimiters);
  while (start != std::string_view::npos) {
    const std::size_t end = text.find_first_of(delimiters, start);
    pieces.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    // Searching from npos finds nothing, which ends the loop; ",a,,b" yields "a" and "b".
    start = text.find_first_not_of(delimiters, end);
  }
}

}  // namespace qarn::fgen
