/*
 * Text helpers the writers share: spelling a description parameter as a C++ type and name, joining
 * a member's parameters into a signature or an argument list, formatting a Guid as a brace
 * initializer, and upper-casing, hex-printing and quoting strings.
 */
#include "Emit.h"

#include <cctype>
#include <cstdio>

#include "Resolve.h"

namespace qarn::idlgen {

std::string CppType(const Description& description, const Param& param) {
  // An array is always SAFEARRAY**, whatever its pointer count.
  if (param.type.array) {
    return "SAFEARRAY**";
  }
  std::string type;
  switch (KindOf(description, param.type.element)) {
    case ElementKind::Long: type = "LONG"; break;
    case ElementKind::Double: type = "double"; break;
    default: type = param.type.element; break;
  }
  // One '*' per pointer: a double with one pointer gives "double*".
  return type + std::string(static_cast<std::size_t>(param.type.pointers), '*');
}

// A put's value has no name in the description, so it is spelled "val".
std::string CppName(const Param& param) { return param.name.empty() ? "val" : param.name; }

std::string CppSignature(const Description& description, const Member& member) {
  std::string text;
  for (const Param& param : member.params) {
    text += (text.empty() ? "" : ", ") + CppType(description, param) + " " + CppName(param);
  }
  return text;
}

std::string CppArguments(const Member& member) {
  std::string text;
  for (const Param& param : member.params) {
    text += (text.empty() ? "" : ", ") + CppName(param);
  }
  return text;
}

std::string GuidInitializer(const Guid& guid) {
  char text[128];
  std::snprintf(text, sizeof text,
                "{0x%08X, 0x%04X, 0x%04X, {0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X}}",
                guid.data1, guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3],
                guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    // The unsigned char cast keeps toupper defined for bytes above 127.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

std::string Hex(uint32_t bits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", bits);
  return text;
}

std::string Quote(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Only '"' and '\\' are escaped: a"b becomes "a\"b".
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "\"";
}

// Interface IFoo and member get_X give "IFoo_get_X".
std::string OperationName(const Interface& iface, const Member& member) { return iface.name + "_" + member.name; }

}  // namespace qarn::idlgen
