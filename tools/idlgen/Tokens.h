#pragma once

// Splits one line of the description into words, quoted texts and the
// punctuation ( ) , = * [ ].

#include <string>
#include <string_view>
#include <vector>

namespace qarn::idlgen {

struct Token {
  enum class Type { Word, Text, Punct } type;
  std::string value;

  bool Is(std::string_view punct) const { return type == Type::Punct && value == punct; }
  bool IsWord(std::string_view word) const { return type == Type::Word && value == word; }
};

std::vector<Token> Tokenize(std::string_view line, int lineNumber);

}  // namespace qarn::idlgen
