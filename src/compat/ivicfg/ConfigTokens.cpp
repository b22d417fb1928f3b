/*
 * Splits one store-file line into bare words and quoted texts, and forms quoted texts back;
 * kEscapes is the one table both directions use. A line fails as a whole at its first malformed
 * token.
 */
#include "compat/ivicfg/ConfigTokens.h"

namespace qarn::compat::ivicfg {
namespace {

constexpr bool IsBlank(char c) noexcept { return c == ' ' || c == '\t'; }

struct Escape {
  char written;
  char meant;
};

constexpr Escape kEscapes[] = {{'\\', '\\'}, {'"', '"'}, {'t', '\t'}, {'n', '\n'}, {'r', '\r'}};

std::optional<char> Unescape(char written) noexcept {
  for (const Escape& escape : kEscapes) {
    if (escape.written == written) {
      return escape.meant;
    }
  }
  return std::nullopt;
}

// Reads the quoted text that starts at line[pos] ('"'); pos ends after the closing quote.
std::optional<std::string> ReadQuoted(std::string_view line, std::size_t& pos, std::string& error) {
  std::string text;
  for (++pos; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c == '"') {
      ++pos;
      return text;
    }
    // Tab is the only control character allowed inside quotes. Bytes of 0x80 and above pass, so
    // UTF-8 text is kept as bytes.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
      error = "control character in a quoted text";
      return std::nullopt;
    }
    if (c != '\\') {
      text.push_back(c);
      continue;
    }
    // A backslash as the last character gives no escape, and so the same error as an unknown one.
    const std::optional<char> meant = ++pos < line.size() ? Unescape(line[pos]) : std::nullopt;
    if (!meant) {
      error = "unknown escape in a quoted text";
      return std::nullopt;
    }
    text.push_back(*meant);
  }
  error = "quoted text without its closing quote";
  return std::nullopt;
}

}  // namespace

TokenizedLine TokenizeLine(std::string_view line) {
  TokenizedLine result;
  std::size_t pos = 0;
  while (true) {
    while (pos < line.size() && IsBlank(line[pos])) {
      ++pos;
    }
    // A '#' starts a comment only as the first token of the line; later on it is read as part of a
    // word.
    if (pos >= line.size() || (result.tokens.empty() && line[pos] == '#')) {
      return result;
    }
    // Catches tokens that touch, as in 'a"b"' or '"a""b"', since the previous token ended right
    // before pos.
    if (!result.tokens.empty() && pos > 0 && !IsBlank(line[pos - 1])) {
      result.error = "words must be separated by blanks";
      return result;
    }
    if (line[pos] == '"') {
      std::optional<std::string> text = ReadQuoted(line, pos, result.error);
      if (!text) {
        return result;
      }
      result.tokens.push_back({true, std::move(*text)});
      continue;
    }
    const std::size_t begin = pos;
    while (pos < line.size() && !IsBlank(line[pos]) && line[pos] != '"') {
      // Tab cannot reach here, being a blank, so every control character in a word is refused.
      if (static_cast<unsigned char>(line[pos]) < 0x20) {
        result.error = "control character in a word";
        return result;
      }
      ++pos;
    }
    result.tokens.push_back({false, std::string(line.substr(begin, pos - begin))});
  }
}

std::string QuoteText(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    bool escaped = false;
    for (const Escape& escape : kEscapes) {
      if (escape.meant == c) {
        quoted.push_back('\\');
        quoted.push_back(escape.written);
        escaped = true;
        break;
      }
    }
    if (!escaped) {
      quoted.push_back(c);
    }
  }
  quoted.push_back('"');
  return quoted;
}

}  // namespace qarn::compat::ivicfg
