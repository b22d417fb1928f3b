/*
 * Fills message places in one scan of the text, and trims white space by narrowing a view without
 * copying.
 */
#include "framework/errors/MessageFormat.h"

namespace qarn::framework {

std::string ExpandInserts(std::string_view text, MessageInserts inserts) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A place is % followed by a digit from 1 to kMaxMessageInserts. For example, "at %2." with
    // inserts {"a","b"} gives index 1 and "at b.", while a trailing % or "%4" stays as written.
    const bool isPlace = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' &&
                         text[i + 1] <= '0' + static_cast<char>(kMaxMessageInserts);
    if (!isPlace) {
      result += text[i];
      continue;
    }
    const auto index = static_cast<std::size_t>(text[i + 1] - '1');
    if (index < inserts.size()) {
      result += inserts[index];
    }
    ++i;
  }
  return result;
}

std::string_view TrimWhiteSpace(std::string_view text) {
  constexpr std::string_view kWhite = " \t\r\n";
  const auto first = text.find_first_not_of(kWhite);
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(kWhite);
  return text.substr(first, last - first + 1);
}

}  // namespace qarn::framework
