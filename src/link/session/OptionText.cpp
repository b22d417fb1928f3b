/*
 * Keeps two arrays in step: text_, which is the caller's text with spaces dropped and ASCII
 * letters lower-cased, and origin_, which holds the index in original_ of each kept character.
 * Slice, Erase, RemoveAll and Append each change both arrays at the same positions, so origin_
 * always has one entry per character of text_. FindKey and ValueEnd search text_ alone. Original
 * maps a range back through origin_ to the caller's spelling.
 */
#include "link/session/OptionText.h"

#include <algorithm>

namespace qarn::link {
namespace {

// Only the space character is dropped, so tabs and other whitespace stay in text_ and take part in
// key matching.
constexpr bool IsBlank(char c) noexcept { return c == ' '; }

// Bytes outside 'A'..'Z', non-ASCII ones included, pass through unchanged.
constexpr char LowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

OptionText::OptionText(std::string_view original) : original_(original) {
  text_.reserve(original.size());
  origin_.reserve(original.size());
  // For "Simulate = True", text_ becomes "simulate=true" and origin_ holds 0 to 7, then 9, 11, 12,
  // 13 and 14.
  for (std::size_t i = 0; i < original.size(); ++i) {
    if (IsBlank(original[i])) continue;
    text_.push_back(LowerAscii(original[i]));
    origin_.push_back(i);
  }
}

OptionText OptionText::Slice(std::size_t begin, std::size_t end) const {
  OptionText part;
  // The whole original is copied so that the slice's origin indices still point at the right
  // characters.
  part.original_ = original_;
  end = std::min(end, text_.size());
  if (begin < end) {
    part.text_.assign(text_, begin, end - begin);
    part.origin_.assign(origin_.begin() + static_cast<std::ptrdiff_t>(begin),
                        origin_.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return part;
}

// kNoOrigin here makes Original fall back to text_ for any range that starts or ends on this
// character.
void OptionText::Append(char c) {
  text_.push_back(c);
  origin_.push_back(kNoOrigin);
}

void OptionText::Erase(std::size_t begin, std::size_t end) {
  end = std::min(end, text_.size());
  if (begin >= end) return;
  text_.erase(begin, end - begin);
  origin_.erase(origin_.begin() + static_cast<std::ptrdiff_t>(begin),
                origin_.begin() + static_cast<std::ptrdiff_t>(end));
}

void OptionText::RemoveAll(char c) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == c) continue;
    // kept never passes i, so the compaction works in place and needs no second buffer.
    text_[kept] = text_[i];
    origin_[kept] = origin_[i];
    ++kept;
  }
  text_.resize(kept);
  origin_.resize(kept);
}

std::string OptionText::Original(std::size_t begin, std::size_t end) const {
  end = std::min(end, text_.size());
  if (begin >= end) return {};
  const std::size_t first = origin_[begin];
  const std::size_t last = origin_[end - 1];
  // If either end was appended, the processed text is returned, with its spaces gone and its
  // letters lower-cased.
  if (first == kNoOrigin || last == kNoOrigin || last < first) return text_.substr(begin, end - begin);
  return original_.substr(first, last - first + 1);
}

std::size_t OptionText::FindKey(std::string_view key) const noexcept {
  if (key.empty()) return npos;
  // The search restarts at pos + 1, so a hit inside a longer name is skipped. In
  // "myslots=1,slots=(2)" the hit at 2 fails the comma test, and 10 is returned.
  for (std::size_t pos = text_.find(key); pos != npos; pos = text_.find(key, pos + 1)) {
    const bool starts = pos == 0 || text_[pos - 1] == ',';
    const std::size_t after = pos + key.size();
    if (starts && after < text_.size() && text_[after] == '=') return pos;
  }
  return npos;
}

std::size_t OptionText::ValueEnd(std::size_t from) const noexcept {
  const std::size_t comma = text_.find(',', from);
  return comma == npos ? text_.size() : comma;
}

}  // namespace qarn::link
