#pragma once
// A part of an Initialize option text as the parser reads it: every blank
// removed and the letters lower-cased (ASCII only). Each character keeps the
// position it had in the caller's text, so that a value whose form matters,
// such as a file path, can be taken as the caller wrote it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::link {

class OptionText {
 public:
  static constexpr std::size_t npos = std::string::npos;

  OptionText() = default;
  // Blanks removed and lower-cased; remembers the original text.
  explicit OptionText(std::string_view original);

  const std::string& Text() const noexcept { return text_; }
  bool Empty() const noexcept { return text_.empty(); }

  // The characters [begin, end) as a part of their own (end clamped).
  OptionText Slice(std::size_t begin, std::size_t end = npos) const;

  // Appends a character that stands nowhere in the original text.
  void Append(char c);

  // Removes the characters [begin, end) (end clamped).
  void Erase(std::size_t begin, std::size_t end);

  // Removes every occurrence of the character.
  void RemoveAll(char c);

  // The original text from the first to the last of the characters
  // [begin, end): blanks inside it are kept, blanks around it are not.
  std::string Original(std::size_t begin, std::size_t end) const;

  // The first place where the key stands as a whole name: at the start or
  // right after a comma, and followed by "=". npos when there is none.
  std::size_t FindKey(std::string_view key) const noexcept;

  // The first comma at or after the position; the end of the text when
  // there is none.
  std::size_t ValueEnd(std::size_t from) const noexcept;

 private:
  static constexpr std::size_t kNoOrigin = npos;

  std::string original_;
  std::string text_;
  std::vector<std::size_t> origin_;  // per character of text_: its index in original_
};

}  // namespace qarn::link
