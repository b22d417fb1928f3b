#pragma once

// The words of one store-file line: bare words (keywords, numbers, booleans)
// and quoted texts with backslash escapes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::compat::ivicfg {

struct Token {
  bool quoted = false;
  std::string text;
};

struct TokenizedLine {
  std::vector<Token> tokens;  // empty for blank and comment lines
  std::string error;          // not empty when the line is not well formed
};

TokenizedLine TokenizeLine(std::string_view line);

// The quoted form of a text, escaping what the tokenizer unescapes.
std::string QuoteText(std::string_view text);

}  // namespace qarn::compat::ivicfg
