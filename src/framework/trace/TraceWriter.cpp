// The XML writer of the trace: start tags, attributes and end tags, each
// written to the file as soon as it is made and, inside a record, kept for
// the listeners.

#include <string>

#include "framework/trace/TraceContext.h"
#include "framework/trace/TraceXmlText.h"

namespace qarn::framework {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void TraceContext::Emit(std::string_view text, bool forListeners) {
  WriteText(text);
  if (forListeners && !listeners.empty()) {
    pendingText += text;
  }
}

void TraceContext::WriteStartElement(std::string_view name, bool forListeners) {
  if (startTagOpen) {
    Emit(">\r\n", forListeners);
    if (!elementStack.empty()) {
      elementStack.back().hasChildren = true;
    }
  }
  startTagOpen = true;
  elementStack.push_back({std::string(name), false});
  std::string tag(static_cast<std::size_t>(depth), '\t');
  tag += '<';
  tag += name;
  Emit(tag, forListeners);
  ++depth;
}

void TraceContext::WriteAttribute(std::string_view name, std::string_view value) {
  if (!startTagOpen) {
    return;
  }
  std::string attribute = " ";
  attribute += name;
  attribute += "=\"";
  attribute += EscapeXmlText(value);
  attribute += '"';
  Emit(attribute, true);
}

void TraceContext::WriteEndElement(bool forListeners) {
  if (elementStack.empty()) {
    return;
  }
  const TraceElement element = std::move(elementStack.back());
  elementStack.pop_back();
  if (element.hasChildren) {
    std::string tag(static_cast<std::size_t>(depth > 0 ? depth - 1 : 0), '\t');
    tag += "</";
    tag += element.name;
    tag += '>';
    tag += kLineEnd;
    Emit(tag, forListeners);
  } else {
    Emit("/>\r\n", forListeners);
  }
  startTagOpen = false;
  --depth;
}

}  // namespace qarn::framework
