/*
 * Converts between UTF-8 and UTF-16 without failing on bad input, and builds MultiByteToWideChar
 * and WideCharToMultiByte on top. Each direction first tries a unit-for-unit copy of all-ASCII
 * text. Otherwise UTF-8 is decoded one sequence at a time and re-encoded with surrogate pairs, and
 * UTF-16 pairs are joined into code points and encoded as UTF-8. Both platform-shaped calls use
 * SourceView to turn pointer and length into a view, and DeliverConverted for the size-query and
 * copy protocol. They never read codePage or flags.
 */
#include "compat/text/TextConversion.h"

#include <algorithm>
#include <new>

namespace qarn::compat {
namespace {

// Range of the second byte of a multi-byte sequence, by lead byte; the
// narrow ranges exclude overlong forms, encoded surrogates and values above
// U+10FFFF. Later continuation bytes are always 0x80..0xBF.
struct LeadByte {
  int length;  // 0: not a valid lead byte
  uint8_t secondLow;
  uint8_t secondHigh;
};

// For example, 0xE0 needs a second byte from 0xA0, 0xED stops at 0x9F, and 0xF4 stops at 0x8F.
// Continuation bytes, 0xC0, 0xC1 and 0xF5 upward classify as length 0.
LeadByte ClassifyLead(uint8_t lead) noexcept {
  if (lead < 0x80) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// For U+1F600 the subtraction leaves 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
// 0xDE00.
void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
    return;
  }
  cp -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// For U+00E9: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsHighSurrogate(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }

// Decodes one sequence at text[pos]; advances pos past it, or past the
// longest valid prefix of a broken one (which then reads as U+FFFD).
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) noexcept {
  const auto byteAt = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byteAt(pos++);
  const LeadByte kind = ClassifyLead(lead);
  if (kind.length == 1) {
    return lead;
  }
  if (kind.length == 0) {
    return kReplacementCharacter;
  }
  // The lead keeps its low 7 - length bits (0x1F, 0x0F or 0x07). C3 A9 gives 0x03, then (0x03 <<
  // 6) | 0x29 = 0xE9.
  char32_t cp = lead & (0xFF >> (kind.length + 1));
  for (int i = 1; i < kind.length; ++i) {
    const uint8_t low = i == 1 ? kind.secondLow : 0x80;
    const uint8_t high = i == 1 ? kind.secondHigh : 0xBF;
    // A failing byte is not consumed, so the next call reads it again as a lead: E2 82 41 gives
    // U+FFFD and then 'A'. Running out of input also ends in U+FFFD.
    if (pos >= text.size() || byteAt(pos) < low || byteAt(pos) > high) {
      return kReplacementCharacter;
    }
    cp = (cp << 6) | (byteAt(pos++) & 0x3F);
  }
  return cp;
}

// The source of a platform-shaped call as a view; -1 includes the NUL.
template <class Char>
bool SourceView(const Char* source, int length, std::basic_string_view<Char>& view) noexcept {
  if (source == nullptr || length < -1) {
    return false;
  }
  view = length == -1 ? std::basic_string_view<Char>(source, std::char_traits<Char>::length(source) + 1)
                      : std::basic_string_view<Char>(source, static_cast<std::size_t>(length));
  return true;
}

// Result protocol shared by both platform-shaped conversions.
template <class Char>
int DeliverConverted(const std::basic_string<Char>& converted, Char* destination, int destinationSize) noexcept {
  const std::size_t needed = converted.size();
  if (needed > static_cast<std::size_t>(INT32_MAX)) {
    return 0;
  }
  // For example, UTF-8 "hé" with length -1 converts to three units, NUL included. A null
  // destination or size 0 returns 3, size 2 returns 0 and writes nothing, and size 3 writes and
  // returns 3.
  if (destination == nullptr || destinationSize == 0) {
    return static_cast<int>(needed);
  }
  if (destinationSize < 0 || static_cast<std::size_t>(destinationSize) < needed) {
    return 0;
  }
  std::copy(converted.begin(), converted.end(), destination);
  return static_cast<int>(needed);
}

// Plain ASCII, the common case of names and options, converts one unit to
// one unit.
template <class Char>
bool IsAscii(std::basic_string_view<Char> text) noexcept {
  // A byte of 0x80 or more is negative when char is signed, and its conversion to char32_t wraps
  // to a large value, so it still counts as non-ASCII.
  return std::all_of(text.begin(), text.end(), [](Char c) { return static_cast<char32_t>(c) < 0x80; });
}

template <class To, class From>
std::basic_string<To> UnitForUnit(std::basic_string_view<From> text) {
  std::basic_string<To> out(text.size(), To{});
  std::transform(text.begin(), text.end(), out.begin(), [](From c) { return static_cast<To>(c); });
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  if (IsAscii(text)) {
    return UnitForUnit<char16_t>(text);
  }
  std::u16string out;
  // Each sequence consumes at least as many bytes as the UTF-16 units it yields, so the input size
  // bounds the output.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    AppendCodePoint(out, DecodeUtf8(text, pos));
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  if (IsAscii(text)) {
    return UnitForUnit<char>(text);
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and both units are consumed.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      const char32_t cp = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
      AppendUtf8(out, cp);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendUtf8(out, kReplacementCharacter);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::string Utf8FromOleString(LPCOLESTR text) {
  return text == nullptr ? std::string() : Utf16ToUtf8(std::u16string_view(text));
}

}  // namespace qarn::compat

UINT GetACP() noexcept { return CP_UTF8; }

int MultiByteToWideChar(UINT /*codePage*/, DWORD /*flags*/, const char* source, int sourceBytes, LPOLESTR destination,
                        int destinationChars) noexcept {
  std::string_view view;
  if (!qarn::compat::SourceView(source, sourceBytes, view)) {
    return 0;
  }
  try {
    return qarn::compat::DeliverConverted(qarn::compat::Utf8ToUtf16(view), destination, destinationChars);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int WideCharToMultiByte(UINT /*codePage*/, DWORD /*flags*/, LPCOLESTR source, int sourceChars, char* destination,
                        int destinationBytes, const char* /*defaultChar*/, BOOL* usedDefault) noexcept {
  std::u16string_view view;
  if (!qarn::compat::SourceView(source, sourceChars, view)) {
    return 0;
  }
  try {
    const std::string converted = qarn::compat::Utf16ToUtf8(view);
    if (usedDefault != nullptr) {
      // Only a broken surrogate is replaced, and only a surrogate can be broken.
      const bool replaced = qarn::compat::Utf8ToUtf16(converted) != view;
      *usedDefault = replaced ? TRUE : FALSE;
    }
    return qarn::compat::DeliverConverted(converted, destination, destinationBytes);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
