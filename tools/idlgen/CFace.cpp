/*
 * Builds the C face of a Description: the C functions, derived from members that name a cfunction
 * or written out in cfunction statements, and the attributes, from member attributes and attribute
 * statements. ResolveCFace collects member functions, then hand functions, sorts them by section
 * and line and refuses duplicate names, then gathers and sorts the attributes and checks the
 * statuses. Each refusal throws DescriptionError with the line of the statement at fault.
 * Sections, interfaces and members are held by pointer into the Description, so it must outlive
 * the face.
 */
#include "CFace.h"

#include <algorithm>
#include <map>
#include <set>

#include "Emit.h"
#include "Error.h"
#include "Resolve.h"

namespace qarn::idlgen {
namespace {

// Returns the first section with the key; an empty key means the interface or statement named no
// section, which gets its own message.
const CSection* FindSection(const Description& description, const std::string& key, int line) {
  for (const CSection& section : description.cSections) {
    if (section.key == key) {
      return &section;
    }
  }
  throw DescriptionError(line, key.empty() ? "no C header section given" : "unknown C section '" + key + "'");
}

const Member* FindMember(const Interface& iface, const std::string& name) {
  for (const Member& member : iface.members) {
    if (member.name == name) {
      return &member;
    }
  }
  return nullptr;
}

// "Interface.member" to "Interface_member", refusing a name of no member.
std::string CalledMember(const Description& description, const std::string& function, const std::string& text,
                         int line) {
  const std::size_t dot = text.find('.');
  // Splits at the first dot, so "Scope.Reset" looks up member Reset of interface Scope and gives
  // "Scope_Reset"; text with no dot fails as naming no member.
  const Interface* iface = dot == std::string::npos ? nullptr : description.FindInterface(text.substr(0, dot));
  if (iface == nullptr || FindMember(*iface, text.substr(dot + 1)) == nullptr) {
    throw DescriptionError(line, function + " names no member " + text);
  }
  return iface->name + "_" + text.substr(dot + 1);
}

// The C type of a value the member takes or hands out.
std::string CValueType(ElementKind kind) {
  switch (kind) {
    case ElementKind::Bool: return "ViBoolean";
    case ElementKind::Double: return "ViReal64";
    case ElementKind::Text: return "ViConstString";
    default: break;
  }
  return "ViInt32";
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The enumeration a member parameter's values belong to, if any.
std::string EnumerationOf(const Description& description, const Param& param) {
  const ElementKind kind = KindOf(description, param.type.element);
  // An empty string stands for no enumeration, which the caller tests.
  return kind == ElementKind::OwnEnum || kind == ElementKind::ClassEnum ? param.type.element : std::string();
}

// The C parameters and adapters of a member's function, by the rule: each
// member parameter gives its C parameters and one adapter.
void DeriveParams(const Description& description, const Interface& iface, const Member& member, CFunction& function) {
  const MemberCFunction& shape = member.cFunction;
  const auto fail = [&](const std::string& message) { throw DescriptionError(member.line, message); };
  // The session comes first and has no adapter, so adapters do not line up one to one with params;
  // a reserved parameter gets Ignored and is listed as unused.
  function.params.push_back({"ViSession", "vi", false});
  if (shape.reserved) {
    function.params.push_back({"ViInt32", "Reserved", false});
    function.adapters.push_back("Ignored{}");
    function.unused.push_back("Reserved");
  }
  // With clength= several input arrays share one length parameter, which only the first emits: for
  // arrays A and B with clength=Count, Count is pushed once and both adapters read it. Without
  // clength= each array gets its own NameSize.
  bool lengthGiven = false;
  for (std::size_t i = 0; i < member.params.size(); ++i) {
    const Param& param = member.params[i];
    const ElementKind kind = KindOf(description, param.type.element);
    // An unnamed parameter is Val, and the retval takes cout='s name when one is given.
    std::string name = param.name.empty() ? "Val" : param.name;
    if (param.retval && !shape.outName.empty()) {
      name = shape.outName;
    }
    if (kind == ElementKind::Interface) {
      fail("an interface getter has no C function");
    }
    if (param.type.array) {
      const std::string element = kind == ElementKind::Double ? "ViReal64" : "ViInt32";
      // An in-out array gives capacity, buffer and actual-size pointer: Data becomes DataSize,
      // Data[] and DataActualSize, and it sets no shared length.
      if (param.direction == Direction::InOut) {
        const std::string size = name + "Size";
        const std::string actual = name + "ActualSize";
        function.params.push_back({"ViInt32", size, false});
        function.params.push_back({element, name, true});
        function.params.push_back({"ViInt32*", actual, false});
        function.adapters.push_back("ArrayOut(" + size + ", " + name + ", " + actual + ", " + Quoted(actual) + ")");
        continue;
      }
      const std::string size = shape.length.empty() ? name + "Size" : shape.length;
      if (shape.length.empty() || !lengthGiven) {
        function.params.push_back({"ViInt32", size, false});
        lengthGiven = true;
      }
      function.params.push_back({element, name, true});
      function.adapters.push_back("Array(" + size + ", " + name + ", " + Quoted(size) + ")");
      continue;
    }
    if (param.direction == Direction::In) {
      function.params.push_back({CValueType(kind), name, false});
      function.adapters.push_back(std::string(kind == ElementKind::Text   ? "Text"
                                              : kind == ElementKind::Bool ? "Bool"
                                                                          : "Number") +
                                  "(" + name + ")");
    } else if (param.direction == Direction::InOut) {
      // An in-out scalar is passed as ViReal64* whatever its kind.
      function.params.push_back({"ViReal64*", name, false});
      function.adapters.push_back("InOutDouble(" + name + ", " + Quoted(name) + ")");
    } else if (!param.retval) {
      fail("an [out] parameter that is not the retval needs a cfunction written by hand");
    } else if (kind == ElementKind::Text) {
      // Text out goes into the caller's buffer, with its size before it under the fixed name
      // BufferSize.
      function.params.push_back({"ViInt32", "BufferSize", false});
      function.params.push_back({"ViChar", name, true});
      function.adapters.push_back("TextOut(BufferSize, " + name + ")");
    } else {
      function.params.push_back({CValueType(kind) + "*", name, false});
      function.adapters.push_back(std::string(kind == ElementKind::Bool ? "BoolOut" : "NumberOut") + "(" + name + ", " +
                                  Quoted(name) + ")");
    }
    // Arrays continue earlier, so only scalars reach this; the enumeration is tied to the last C
    // parameter pushed, the value or its pointer.
    if (const std::string enumeration = EnumerationOf(description, param); !enumeration.empty()) {
      function.enumerations.emplace_back(function.params.back().name, enumeration);
    }
  }
  // Only an input array sets lengthGiven, so clength= with nothing but in-out arrays fails too.
  if (!shape.length.empty() && !lengthGiven) {
    fail("clength= without an input array");
  }
  // cout= renames the retval, which must be the last member parameter.
  if (!shape.outName.empty() && (member.params.empty() || !member.params.back().retval)) {
    fail("cout= without a retval");
  }
  function.member = "&" + iface.name + "::" + member.name;
  function.via = iface.cVia;
  // The one member called, named Interface_member, the same form CalledMember gives for hand
  // functions.
  function.calls.push_back(iface.name + "_" + member.name);
}

void AddMemberFunctions(const Description& description, std::vector<CFunction>& functions) {
  for (const Interface& iface : description.interfaces) {
    for (const Member& member : iface.members) {
      if (member.cFunction.name.empty()) {
        continue;
      }
      CFunction function;
      function.line = member.line;
      function.name = member.cFunction.name;
      // The section comes from the interface, so an interface with C functions needs a cSection,
      // and the error otherwise points at the member's line.
      function.section = FindSection(description, iface.cSection, member.line);
      DeriveParams(description, iface, member, function);
      functions.push_back(std::move(function));
    }
  }
}

void AddHandFunctions(const Description& description, std::vector<CFunction>& functions) {
  for (const CFunctionStatement& statement : description.cFunctions) {
    CFunction function;
    function.line = statement.line;
    function.name = statement.name;
    function.section = FindSection(description, statement.section, statement.line);
    // Parameters are taken as written and no adapters are derived; each called member is checked
    // to exist, with the face prefix in the message, such as Qx_Init for face Qx and statement
    // Init.
    function.params = statement.params;
    function.hand = true;
    for (const std::string& call : statement.calls) {
      function.calls.push_back(
          CalledMember(description, description.cFace + "_" + statement.name, call, statement.line));
    }
    functions.push_back(std::move(function));
  }
}

void SortFunctions(const Description& description, std::vector<CFunction>& functions) {
  std::map<const CSection*, std::size_t> order;
  for (const CSection& section : description.cSections) {
    // The size is read before the insert, so sections number 0, 1, 2 in description order.
    order.emplace(&section, order.size());
  }
  std::stable_sort(functions.begin(), functions.end(), [&](const CFunction& a, const CFunction& b) {
    // Every section pointer came from FindSection, so each is in the map; within a section,
    // functions go by description line.
    return order[a.section] != order[b.section] ? order[a.section] < order[b.section] : a.line < b.line;
  });
  std::set<std::string> names;
  // Checked after sorting, so a duplicate is reported at the one that sorts later.
  for (const CFunction& function : functions) {
    if (!names.insert(function.name).second) {
      throw DescriptionError(function.line, "duplicate C function '" + function.name + "'");
    }
  }
}

std::string AttributeType(const Description& description, const std::string& element, int line) {
  switch (KindOf(description, element)) {
    case ElementKind::Bool: return "ViBoolean";
    case ElementKind::Long:
    case ElementKind::OwnEnum:
    case ElementKind::ClassEnum: return "ViInt32";
    case ElementKind::Double: return "ViReal64";
    // Text attributes are ViString, where text member values are ViConstString; any other kind is
    // refused.
    case ElementKind::Text: return "ViString";
    default: break;
  }
  throw DescriptionError(line, "an attribute holds a bool, long, enumeration, double or text, not " + element);
}

bool NamesChannel(const Param& param) {
  // The channel parameter is known only by this exact shape: an input, non-array BSTR named
  // ChannelName.
  return param.direction == Direction::In && param.name == "ChannelName" && param.type.element == "BSTR" &&
         !param.type.array;
}

CAttribute MemberAttributeOf(const Description& description, const Interface& iface, const Member& getter) {
  const auto fail = [&](const std::string& message) { throw DescriptionError(getter.line, message); };
  if (getter.kind != Kind::Get) {
    fail("attr= belongs on a getter");
  }
  CAttribute attribute;
  attribute.line = getter.line;
  attribute.name = getter.attribute.name;
  attribute.id = getter.attribute.id;
  attribute.iface = &iface;
  attribute.getter = &getter;
  attribute.via = iface.cVia;
  attribute.help = getter.help;
  attribute.doc = getter.attribute.cDoc;
  // Two parameters whose first names the channel give a channel attribute, one parameter alone a
  // plain one; any other count is refused, and the value is always the last parameter.
  attribute.channel = getter.params.size() == 2 && NamesChannel(getter.params.front());
  if (getter.params.size() != (attribute.channel ? 2u : 1u)) {
    fail("an attribute's getter takes no parameter but the channel name");
  }
  const std::string& element = getter.params.back().type.element;
  attribute.type = AttributeType(description, element, getter.line);
  const ElementKind kind = KindOf(description, element);
  if (kind == ElementKind::OwnEnum || kind == ElementKind::ClassEnum) {
    attribute.enumeration = element;
  }
  // The setter is found by name, put_ plus the getter's property, and its presence alone makes the
  // attribute writable.
  attribute.setter = FindMember(iface, "put_" + getter.property);
  attribute.writable = attribute.setter != nullptr;
  attribute.kind = getter.attribute.sessionless ? AttributeKind::Sessionless : AttributeKind::Property;
  if (attribute.kind == AttributeKind::Sessionless && (attribute.writable || attribute.channel)) {
    fail("a sessionless attribute is read-only and names no channel");
  }
  return attribute;
}

CAttribute StatementAttribute(const Description& description, const AttributeStatement& statement) {
  CAttribute attribute;
  attribute.line = statement.line;
  attribute.name = statement.name;
  attribute.id = statement.id;
  attribute.help = statement.help;
  // Non-empty fixed text makes a text attribute of type ViString; otherwise the statement declares
  // an unsupported attribute, which must be a number or bool and is marked writable.
  if (!statement.fixedText.empty()) {
    attribute.kind = AttributeKind::Fixed;
    attribute.type = "ViString";
    attribute.fixedText = statement.fixedText;
  } else {
    attribute.kind = AttributeKind::Unsupported;
    attribute.type = AttributeType(description, statement.unsupportedType, statement.line);
    if (attribute.type == "ViString") {
      throw DescriptionError(statement.line, "an unsupported attribute is a number or a bool");
    }
    attribute.writable = true;
  }
  return attribute;
}

std::vector<CAttribute> Attributes(const Description& description) {
  std::vector<CAttribute> attributes;
  for (const Interface& iface : description.interfaces) {
    for (const Member& member : iface.members) {
      if (!member.attribute.name.empty()) {
        attributes.push_back(MemberAttributeOf(description, iface, member));
      }
    }
  }
  for (const AttributeStatement& statement : description.attributes) {
    attributes.push_back(StatementAttribute(description, statement));
  }
  // Ids and names must each be unique across member and statement attributes; members come first,
  // so a clash is reported at the later one in that order.
  std::set<int64_t> ids;
  std::set<std::string> names;
  for (const CAttribute& attribute : attributes) {
    if (!ids.insert(attribute.id).second) {
      throw DescriptionError(attribute.line, "duplicate attribute id " + std::to_string(attribute.id));
    }
    if (!names.insert(attribute.name).second) {
      throw DescriptionError(attribute.line, "duplicate attribute '" + attribute.name + "'");
    }
  }
  // Sorted by id only after the duplicates check, so ids strictly increase.
  std::sort(attributes.begin(), attributes.end(), [](const CAttribute& a, const CAttribute& b) { return a.id < b.id; });
  for (CAttribute& attribute : attributes) {
    for (const AttributeSection& section : description.attributeSections) {
      // Each attribute takes the last listed section whose from is at most its id: with sections
      // from 1000 and 2000, id 1500 goes to the first and 2500 to the second; an id below every
      // from gets none.
      if (section.from <= attribute.id) {
        attribute.section = &section;
      }
    }
    if (attribute.section == nullptr) {
      throw DescriptionError(attribute.line, "attribute id " + std::to_string(attribute.id) + " is in no attrsection");
    }
  }
  return attributes;
}

// Only checks: status values are unique, and an HRESULT maps to at most one status; a status
// without an HRESULT skips the second test.
void CheckStatuses(const Description& description) {
  std::set<uint32_t> statuses;
  std::set<uint32_t> hresults;
  for (const StatusStatement& status : description.statuses) {
    if (!statuses.insert(status.status).second) {
      throw DescriptionError(status.line, "duplicate status");
    }
    if (status.hresult && !hresults.insert(*status.hresult).second) {
      throw DescriptionError(status.line, "a second status for one HRESULT");
    }
  }
}

}  // namespace

// For example "ViInt32 Count", or "ViReal64 Data[]" for an array.
std::string CDeclaration(const CParam& param) { return param.type + " " + param.name + (param.array ? "[]" : ""); }

CFace ResolveCFace(const Description& description) {
  if (description.cFace.empty()) {
    throw DescriptionError(description.libraryLine, "no 'cface' statement");
  }
  CFace face;
  face.name = description.cFace;
  face.functionPrefix = description.cFace + "_";
  face.attributePrefix = Upper(description.cFace) + "_ATTR_";
  // Needs the description to have a coclass.
  face.classId = "CLSID_" + description.coclass->name;
  AddMemberFunctions(description, face.functions);
  AddHandFunctions(description, face.functions);
  SortFunctions(description, face.functions);
  face.attributes = Attributes(description);
  // Adds nothing to the face; it only refuses a description that breaks the status rules.
  CheckStatuses(description);
  return face;
}

}  // namespace qarn::idlgen
