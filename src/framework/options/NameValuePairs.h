#pragma once
// Name=value pairs of an option text: every match of {[^,=]+=[^,=]+}, each
// search starting where the previous match ended. A hand-written scanner,
// linear in the text, because a regular-expression engine recurses per
// character and runs out of stack on long input.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::framework {

// One match: the name and value as written, and where the match stands.
struct PairMatch {
  std::size_t begin = 0;  // first character of the name
  std::size_t end = 0;    // one past the last character of the value
  std::string_view name;
  std::string_view value;
};

std::vector<PairMatch> ScanNameValuePairs(std::string_view text);

// Trimmed name (letter case kept) and trimmed value.
struct NameValuePair {
  std::string name;
  std::string value;

  friend bool operator==(const NameValuePair&, const NameValuePair&) = default;
};

// The pairs of one text in text order. A name that comes again in the same
// letter case keeps its first place and takes the later value.
using PairTable = std::vector<NameValuePair>;

PairTable SplitNameValuePairs(std::string_view text);

}  // namespace qarn::framework
