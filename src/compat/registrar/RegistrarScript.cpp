/*
 * A recursive-descent parser reading from a lexer. The lexer cuts the script into braces, equals
 * signs, bare words and quoted texts, and expands replacements inside each word or text as it is
 * produced. The parser keeps one token of lookahead in current_ and builds the ScriptRoot trees.
 * Any unexpected token, or a Bad one from the lexer, makes the whole parse yield nullopt, and
 * nesting is capped at kMaxDepth.
 */
#include "compat/registrar/RegistrarScript.h"

#include <cctype>
#include <charconv>

#include "compat/registry/AsciiNoCase.h"

namespace qarn::compat {
namespace {

// Bad marks an unterminated quote or a failed expansion. No parser rule accepts it, so it always
// ends the parse.
struct Token {
  enum Kind { Open, Close, Equals, Word, Text, End, Bad } kind = End;
  std::string text;  // replacements already put in
};

// Puts the replacements into one token's text in a single pass.
std::optional<std::string> Expand(std::string_view raw, const Replacements& replacements) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      out += raw[i];
      continue;
    }
    // The search starts after i so the opening '%' is not found as its own closer.
    const std::size_t end = raw.find('%', i + 1);
    if (end == std::string_view::npos) {
      return std::nullopt;
    }
    const std::string_view name = raw.substr(i + 1, end - i - 1);
    if (name.empty()) {
      out += '%';
    } else if (const auto found = replacements.find(name); found != replacements.end()) {
      out += found->second;
    } else {
      return std::nullopt;
    }
    // Together with the loop's ++i, this steps past the closing '%'.
    i = end;
  }
  return out;
}

class Lexer {
 public:
  Lexer(std::string_view script, const Replacements& replacements) : script_(script), replacements_(replacements) {}

  // At the end, pos_ no longer moves, so further calls keep returning End.
  Token Next() {
    SkipSpace();
    if (pos_ >= script_.size()) {
      return {Token::End, {}};
    }
    const char c = script_[pos_];
    if (c == '{' || c == '}' || c == '=') {
      ++pos_;
      return {c == '{' ? Token::Open : c == '}' ? Token::Close : Token::Equals, {}};
    }
    return c == '\'' ? QuotedText() : BareWord();
  }

 private:
  static bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
  // A quote also ends a bare word, so abc'def' lexes as the word abc followed by the text def.
  static bool EndsWord(char c) { return IsSpace(c) || c == '{' || c == '}' || c == '=' || c == '\''; }

  void SkipSpace() {
    while (pos_ < script_.size() && IsSpace(script_[pos_])) {
      ++pos_;
    }
  }

  // A doubled quote yields one quote, so 'it''s' gives it's. Expansion runs on the text after the
  // quotes are undoubled. Input ending before the closing quote gives Bad.
  Token QuotedText() {
    std::string raw;
    for (++pos_; pos_ < script_.size(); ++pos_) {
      if (script_[pos_] != '\'') {
        raw += script_[pos_];
      } else if (pos_ + 1 < script_.size() && script_[pos_ + 1] == '\'') {
        raw += '\'';
        ++pos_;
      } else {
        ++pos_;
        return Finish(Token::Text, raw);
      }
    }
    return {Token::Bad, {}};
  }

  Token BareWord() {
    const std::size_t start = pos_;
    while (pos_ < script_.size() && !EndsWord(script_[pos_])) {
      ++pos_;
    }
    // Next only gets here on a character that cannot end a word, so the word has at least one
    // character.
    return Finish(Token::Word, script_.substr(start, pos_ - start));
  }

  Token Finish(Token::Kind kind, std::string_view raw) {
    std::optional<std::string> text = Expand(raw, replacements_);
    return text ? Token{kind, std::move(*text)} : Token{Token::Bad, {}};
  }

  std::string_view script_;
  const Replacements& replacements_;
  std::size_t pos_ = 0;
};

class Parser {
 public:
  // Reads the first token at once, so current_ always holds the lookahead.
  Parser(std::string_view script, const Replacements& replacements) : lexer_(script, replacements) { Advance(); }

  // A root name must be a bare word followed by a braced body. An empty script yields an empty
  // list, and anything left over after the last root fails the parse.
  std::optional<std::vector<ScriptRoot>> Roots() {
    std::vector<ScriptRoot> roots;
    while (current_.kind == Token::Word) {
      ScriptRoot root{current_.text, {}};
      Advance();
      if (!Expect(Token::Open) || !Body(root.keys, nullptr, 0)) {
        return std::nullopt;
      }
      roots.push_back(std::move(root));
    }
    if (current_.kind != Token::End) {
      return std::nullopt;
    }
    return roots;
  }

 private:
  // Root bodies are at depth 0 and each nested key body adds 1, so a body at depth 33 fails.
  static constexpr int kMaxDepth = 32;

  void Advance() { current_ = lexer_.Next(); }

  bool Expect(Token::Kind kind) {
    if (current_.kind != kind) {
      return false;
    }
    Advance();
    return true;
  }

  bool IsName() const { return current_.kind == Token::Word || current_.kind == Token::Text; }

  // Keys (and, inside a key, named values) up to the closing brace.
  bool Body(std::vector<ScriptKey>& keys, ScriptKey* owner, int depth) {
    if (depth > kMaxDepth) {
      return false;
    }
    while (current_.kind != Token::Close) {
      // "val" introduces a named value only as a bare word inside a key. At root level, or quoted,
      // it is read as a key name.
      if (owner != nullptr && current_.kind == Token::Word && AsciiEqualNoCase(current_.text, "val")) {
        Advance();
        if (!NamedValue(*owner)) {
          return false;
        }
      } else if (!Key(keys, depth)) {
        // An unclosed body reaches End, which Key rejects because End is not a name.
        return false;
      }
    }
    Advance();
    return true;
  }

  // Duplicate names are all kept in order; Registrar writes each in turn, so the last one wins.
  bool NamedValue(ScriptKey& owner) {
    if (!IsName()) {
      return false;
    }
    std::string name = current_.text;
    Advance();
    std::optional<ScriptValue> value;
    if (!Expect(Token::Equals) || !(value = Value())) {
      return false;
    }
    owner.values.emplace_back(std::move(name), std::move(*value));
    return true;
  }

  // NoRemove and ForceRemove are taken as flags only as bare words in front. Quoted, they are
  // ordinary key names.
  bool Key(std::vector<ScriptKey>& keys, int depth) {
    ScriptKey key;
    if (current_.kind == Token::Word) {
      if (AsciiEqualNoCase(current_.text, "NoRemove")) {
        key.flag = KeyFlag::NoRemove;
        Advance();
      } else if (AsciiEqualNoCase(current_.text, "ForceRemove")) {
        key.flag = KeyFlag::ForceRemove;
        Advance();
      }
    }
    if (!IsName()) {
      return false;
    }
    key.name = current_.text;
    Advance();
    // Both the default value and the body are optional, so "Name = s 'x'" alone is a complete key.
    if (current_.kind == Token::Equals) {
      Advance();
      if (!(key.defaultValue = Value())) {
        return false;
      }
    }
    if (current_.kind == Token::Open) {
      Advance();
      if (!Body(key.subkeys, &key, depth + 1)) {
        return false;
      }
    }
    keys.push_back(std::move(key));
    return true;
  }

  // The type letter is d or s in any case, followed by a word or text. For example, d '0x10' gives
  // 16.
  std::optional<ScriptValue> Value() {
    if (current_.kind != Token::Word) {
      return std::nullopt;
    }
    const bool isNumber = AsciiEqualNoCase(current_.text, "d");
    if (!isNumber && !AsciiEqualNoCase(current_.text, "s")) {
      return std::nullopt;
    }
    Advance();
    if (!IsName()) {
      return std::nullopt;
    }
    ScriptValue value{isNumber, current_.text, 0};
    Advance();
    if (isNumber && !ParseNumber(value)) {
      return std::nullopt;
    }
    return value;
  }

  // The 0x prefix counts only with digits after it, so "0x" parses the decimal 0, stops at 'x' and
  // fails. "-1", empty text and values above 4294967295 also fail, since from_chars into an
  // unsigned type rejects them.
  static bool ParseNumber(ScriptValue& value) {
    const std::string& text = value.text;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value.number, hex ? 16 : 10);
    return error == std::errc() && end == last && first != last;
  }

  Lexer lexer_;
  Token current_;
};

}  // namespace

// Each call builds a fresh Parser, so nothing is shared between calls.
std::optional<std::vector<ScriptRoot>> ParseRegistrarScript(std::string_view script, const Replacements& replacements) {
  return Parser(script, replacements).Roots();
}

}  // namespace qarn::compat
