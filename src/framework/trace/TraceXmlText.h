#pragma once
// Attribute values as the trace file writes them: always well-formed XML.

#include <string>
#include <string_view>

namespace qarn::framework {

enum class XmlQuoting {
  // An attribute value: '&', '<' and '"' become entity references.
  Attribute,
  // A pseudo-attribute of a processing instruction: also '>', so that "?>"
  // cannot end the instruction early.
  Instruction,
};

// Escapes the text. Characters that XML 1.0 forbids even as references
// (control characters other than TAB, CR and LF, and U+FFFE, U+FFFF) become
// '?'; CR and LF are kept as they are.
std::string EscapeXmlText(std::string_view text, XmlQuoting quoting = XmlQuoting::Attribute);

}  // namespace qarn::framework
