/*
 * Escapes text for XML attribute values and processing-instruction pseudo-attributes, replacing
 * characters that XML cannot hold with '?'.
 */
#include "framework/trace/TraceXmlText.h"

namespace qarn::framework {
namespace {

bool IsForbiddenControl(unsigned char byte) { return byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n'; }

// U+FFFE and U+FFFF in UTF-8: EF BF BE, EF BF BF.
bool IsNonCharacterAt(std::string_view text, std::size_t at) {
  // The size check comes first so that at + 2 stays in range; masking the third byte with 0xFE
  // matches both 0xBE and 0xBF.
  return text.size() - at >= 3 && static_cast<unsigned char>(text[at]) == 0xEF &&
         static_cast<unsigned char>(text[at + 1]) == 0xBF && (static_cast<unsigned char>(text[at + 2]) & 0xFE) == 0xBE;
}

}  // namespace

std::string EscapeXmlText(std::string_view text, XmlQuoting quoting) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '"') {
      escaped += "&quot;";
    } else if (c == '>' && quoting == XmlQuoting::Instruction) {
      escaped += "&gt;";
    } else if (IsForbiddenControl(static_cast<unsigned char>(c))) {
      escaped += '?';
    } else if (IsNonCharacterAt(text, at)) {
      escaped += '?';
      // Skips the two continuation bytes, so the whole three-byte sequence becomes a single '?'.
      at += 2;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace qarn::framework
