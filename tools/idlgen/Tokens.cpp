/*
 * Breaks one description line into tokens, remembering the line number for errors. Outside quotes,
 * '#' starts a comment. A quoted text may contain '#'. A braced id keeps its braces.
 */
#include "Tokens.h"

#include <cctype>

#include "Error.h"

namespace qarn::idlgen {
namespace {

// '.' and '-' count as word characters, so "1.5", "-3" and dotted names stay single words.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '-'; }

}  // namespace

std::vector<Token> Tokenize(std::string_view line, int lineNumber) {
  std::vector<Token> tokens;
  std::size_t at = 0;
  while (at < line.size()) {
    const char c = line[at];
    if (c == '#') {
      break;
    }
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++at;
    } else if (c == '"') {
      std::string text;
      ++at;
      while (at < line.size() && line[at] != '"') {
        // A backslash takes the next character literally. A backslash at the very end of the line
        // stays as text, and the line then fails as unterminated.
        if (line[at] == '\\' && at + 1 < line.size()) {
          ++at;
        }
        text += line[at++];
      }
      if (at >= line.size()) {
        throw DescriptionError(lineNumber, "unterminated text");
      }
      ++at;
      tokens.push_back({Token::Type::Text, std::move(text)});
    } else if (c == '{') {
      // Everything up to the first '}' becomes one Word, braces included and spaces kept; the
      // contents are not checked here.
      const std::size_t end = line.find('}', at);
      if (end == std::string_view::npos) {
        throw DescriptionError(lineNumber, "unterminated id");
      }
      tokens.push_back({Token::Type::Word, std::string(line.substr(at, end - at + 1))});
      at = end + 1;
    } else if (c == '(' || c == ')' || c == ',' || c == '=' || c == '*' || c == '[' || c == ']') {
      tokens.push_back({Token::Type::Punct, std::string(1, c)});
      ++at;
    } else if (IsWordChar(c)) {
      const std::size_t start = at;
      while (at < line.size() && IsWordChar(line[at])) {
        ++at;
      }
      tokens.push_back({Token::Type::Word, std::string(line.substr(start, at - start))});
    } else {
      throw DescriptionError(lineNumber, std::string("unexpected character '") + c + "'");
    }
  }
  return tokens;
}

}  // namespace qarn::idlgen
