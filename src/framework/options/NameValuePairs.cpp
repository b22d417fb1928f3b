#include "framework/options/NameValuePairs.h"

#include <unordered_map>

#include "framework/options/OptionWords.h"

namespace qarn::framework {
namespace {

constexpr bool IsSeparator(char c) noexcept { return c == ',' || c == '='; }

// One past the run of non-separator characters that starts at `from`.
std::size_t RunEnd(std::string_view text, std::size_t from) noexcept {
  while (from < text.size() && !IsSeparator(text[from])) ++from;
  return from;
}

}  // namespace

std::vector<PairMatch> ScanNameValuePairs(std::string_view text) {
  std::vector<PairMatch> matches;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (IsSeparator(text[pos])) {
      ++pos;
      continue;
    }
    // Every start inside one run reaches the same end, so a run that does
    // not end in "=value" is skipped whole.
    const std::size_t nameEnd = RunEnd(text, pos);
    if (nameEnd >= text.size() || text[nameEnd] != '=') {
      pos = nameEnd;
      continue;
    }
    const std::size_t valueEnd = RunEnd(text, nameEnd + 1);
    if (valueEnd == nameEnd + 1) {
      pos = nameEnd + 1;
      continue;
    }
    matches.push_back(
        {pos, valueEnd, text.substr(pos, nameEnd - pos), text.substr(nameEnd + 1, valueEnd - nameEnd - 1)});
    pos = valueEnd;
  }
  return matches;
}

PairTable SplitNameValuePairs(std::string_view text) {
  PairTable pairs;
  std::unordered_map<std::string_view, std::size_t> places;  // views into `text`
  for (const PairMatch& match : ScanNameValuePairs(text)) {
    const std::string_view name = TrimOptionSpace(match.name);
    const std::string_view value = TrimOptionSpace(match.value);
    const auto [place, isNew] = places.try_emplace(name, pairs.size());
    if (isNew) {
      pairs.push_back({std::string(name), std::string(value)});
    } else {
      pairs[place->second].value = value;
    }
  }
  return pairs;
}

}  // namespace qarn::framework
