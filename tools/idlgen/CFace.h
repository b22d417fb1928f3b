#pragma once

// The C face as the writers need it, made from the description: every C
// function with its header parameters (and, unless written by hand, the
// export template's call), every attribute with its type and access, in
// the header's order. Refuses a C face whose names, ids or members are
// wrong.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Model.h"

namespace qarn::idlgen {

struct CFunction {
  int line = 0;
  std::string name;  // without the face's prefix
  const CSection* section = nullptr;
  std::vector<CParam> params;  // as declared, vi included
  bool hand = false;           // the body is written by hand
  // The members it calls, "Interface_member", the first one first.
  std::vector<std::string> calls;
  // Generated bodies: the member pointer, the interface it is reached
  // through (empty: its own) and the adapters in parameter order.
  std::string member;
  std::string via;
  std::vector<std::string> adapters;
  std::vector<std::string> unused;  // C parameters the body never reads
  // The C parameters that take or give an enumeration's values, with its name.
  std::vector<std::pair<std::string, std::string>> enumerations;
};

enum class AttributeKind { Property, Sessionless, Fixed, Unsupported };

struct CAttribute {
  int line = 0;
  std::string name;  // without the face's prefix
  int64_t id = 0;
  AttributeKind kind = AttributeKind::Property;
  std::string type;  // ViInt32, ViReal64, ViBoolean, ViString
  bool writable = false;
  bool channel = false;
  const AttributeSection* section = nullptr;
  // Attributes of a member.
  const Interface* iface = nullptr;
  const Member* getter = nullptr;
  const Member* setter = nullptr;
  std::string via;          // the interface the table reaches the member through, if not its own
  std::string enumeration;  // the value's enumeration, if any
  std::string fixedText;
  std::string help;
  std::string doc;  // what the reference adds to the help
};

struct CFace {
  std::string name;  // "QarnFgen"
  std::string functionPrefix;
  std::string attributePrefix;
  std::string classId;                 // "CLSID_QARNFgen"
  std::vector<CFunction> functions;    // header order: by section, then by line
  std::vector<CAttribute> attributes;  // by id
};

CFace ResolveCFace(const Description& description);

// The header's spelling of a C parameter: "ViChar Val[]", "ViInt32* Val".
std::string CDeclaration(const CParam& param);

}  // namespace qarn::idlgen
