/*
 * Checks a parsed description and fills in what the generator derives from it: vtable slots,
 * dispatch ids, accessor names, parameter check and trace names, and how each member is
 * implemented. Resolve runs the steps in a fixed order. It first checks that names and ids are
 * unique. It then numbers and names every interface's members. Only after that does it resolve
 * forwarding, because a forwarder looks up its twin's member by the accessor name that numbering
 * assigns. Every refusal is a DescriptionError carrying the line of the faulty construct.
 */
#include "Resolve.h"

#include <map>
#include <set>
#include <vector>

#include "Error.h"

namespace qarn::idlgen {
namespace {

// Sums the members of every base up the chain until IUnknown, so that an interface's own slots
// follow all inherited ones; an unknown base, a chain that returns to iface itself, or a count
// past 1000 is refused.
int MembersBefore(const Description& description, const Interface& iface) {
  int count = 0;
  for (std::string base = iface.base; base != "IUnknown";) {
    const Interface* found = description.FindInterface(base);
    if (found == nullptr) {
      throw DescriptionError(iface.line, "unknown base interface '" + base + "'");
    }
    if (found == &iface || count > 1000) {
      throw DescriptionError(iface.line, "interface derives from itself");
    }
    count += static_cast<int>(found->members.size());
    base = found->base;
  }
  return count;
}

// Getters and putters become get_/put_ plus the property, so a property X yields get_X and put_X;
// a method keeps its name unchanged.
std::string AccessorName(const Member& member) {
  switch (member.kind) {
    case Kind::Get: return "get_" + member.property;
    case Kind::Put: return "put_" + member.property;
    case Kind::Method: break;
  }
  return member.property;
}

// Pointer rule: an interface type needs one '*' and any non-[in] direction adds one more. So [in]
// long has 0, [out] double* has 1, and [out,retval] IFoo** has 2.
void CheckParamType(const Description& description, const Param& param) {
  const ElementKind kind = KindOf(description, param.type.element);
  const auto fail = [&](const std::string& message) { throw DescriptionError(param.line, message); };
  if (kind == ElementKind::Unknown) {
    fail("unknown type '" + param.type.element + "'");
  }
  // Arrays take a separate path: the element must be double or long, the direction [in] or
  // [inout], and exactly one '*'. The other rules below are skipped for arrays.
  if (param.type.array) {
    if (kind != ElementKind::Double && kind != ElementKind::Long) {
      fail("arrays hold double or long");
    }
    if (param.type.pointers != 1 || param.direction == Direction::Out) {
      fail("an array is passed as [in] or [inout] SAFEARRAY(T)*");
    }
    return;
  }
  const int pointers = (kind == ElementKind::Interface ? 1 : 0) + (param.direction == Direction::In ? 0 : 1);
  if (param.type.pointers != pointers) {
    fail("wrong number of '*' for a " + std::string(param.direction == Direction::In ? "[in]" : "[out]") + " " +
         param.type.element);
  }
  if (kind == ElementKind::Interface && !param.retval) {
    fail("interfaces are handed out only as [out,retval]");
  }
  if (param.direction == Direction::InOut && kind != ElementKind::Double) {
    fail("only double and arrays are [inout]");
  }
  if (param.masked && (kind != ElementKind::Long || param.direction != Direction::In)) {
    fail("only an [in] long can be masked");
  }
}

// Validates every parameter, requires names on all but a put's trailing value, and assigns the
// names the generated code checks and traces. It must run after the member's kind is known.
void NameParams(const Description& description, Member& member) {
  std::set<std::string> names;
  for (std::size_t i = 0; i < member.params.size(); ++i) {
    Param& param = member.params[i];
    CheckParamType(description, param);
    // The last parameter of a put is its value; it alone must be unnamed.
    const bool putValue = member.kind == Kind::Put && i + 1 == member.params.size();
    if (putValue != param.name.empty()) {
      throw DescriptionError(param.line, putValue ? "a put's value has no name" : "parameter without a name");
    }
    if (putValue && param.direction != Direction::In) {
      throw DescriptionError(param.line, "a put's value is [in]");
    }
    if (param.retval && i + 1 != member.params.size()) {
      throw DescriptionError(param.line, "retval must be the last parameter");
    }
    // Unnamed parameters skip the duplicate check, so only the put value can be unnamed here.
    if (!param.name.empty() && !names.insert(param.name).second) {
      throw DescriptionError(param.line, "duplicate parameter name '" + param.name + "'");
    }
    // A put value and a retval are both called "val". An [in] array is traced through its pointer
    // ("*name") but still checked by its plain name.
    if (putValue || param.retval) {
      param.checkName = "val";
      param.traceName = "val";
    } else if (param.type.array && param.direction == Direction::In) {
      param.checkName = param.name;
      param.traceName = "*" + param.name;
    } else {
      param.checkName = param.name;
      param.traceName = param.name;
    }
  }
  // Checked after the loop so that an empty parameter list is also caught.
  if (member.kind == Kind::Get && (member.params.empty() || !member.params.back().retval)) {
    throw DescriptionError(member.line, "a get ends with its [out,retval] value");
  }
  if (member.kind == Kind::Put && member.params.empty()) {
    throw DescriptionError(member.line, "a put takes its value");
  }
}

// Slots start after IUnknown's three methods plus every inherited member: with one base of two
// members, this interface's members take slots 5, 6 and so on. Accessor names must be set here
// before the duplicate check and before NameParams.
void AssignSlotsAndIds(const Description& description, Interface& iface) {
  iface.firstSlot = 3 + MembersBefore(description, iface);
  std::map<std::string, int> firstPosition;
  std::map<std::string, Kind> seenKinds;
  std::set<std::string> names;
  for (std::size_t i = 0; i < iface.members.size(); ++i) {
    Member& member = iface.members[i];
    member.name = AccessorName(member);
    if (!names.insert(member.name).second) {
      throw DescriptionError(member.line, "duplicate member name '" + member.name + "' in " + iface.name);
    }
    member.slot = iface.firstSlot + static_cast<int>(i);
    // The dispatch id comes from the first position of the property name, so a get and put of one
    // property share an id. With dispatchBase 100 and members get_X, put_X, Foo, the ids are 100,
    // 100, 102.
    const auto [at, added] = firstPosition.emplace(member.property, static_cast<int>(i));
    // A repeated property is allowed only between get and put; a method may not share its name
    // with anything. Two getters of one property already fail the accessor-name check above.
    if (!added && (member.kind == Kind::Method || seenKinds[member.property] == Kind::Method)) {
      throw DescriptionError(member.line, "name '" + member.property + "' used twice in " + iface.name);
    }
    seenKinds[member.property] = member.kind;
    // Widened to 64 bits so that a large base plus a position cannot overflow before the range
    // test.
    const int64_t dispatchId = int64_t{iface.dispatchBase} + at->second;
    if (dispatchId > INT32_MAX) {
      throw DescriptionError(member.line, "dispatch id beyond 32 bits");
    }
    member.dispatchId = static_cast<int32_t>(dispatchId);
    NameParams(description, member);
  }
}

// Returns the index of the one parameter whose type is a class enumeration, or -1 if there is
// none; two such parameters are refused.
int ClassEnumParam(const Description& description, const Member& member) {
  int found = -1;
  for (std::size_t i = 0; i < member.params.size(); ++i) {
    if (KindOf(description, member.params[i].type.element) == ElementKind::ClassEnum) {
      if (found >= 0) {
        throw DescriptionError(member.line, "more than one class enumeration to map");
      }
      found = static_cast<int>(i);
    }
  }
  return found;
}

const Member* FindMember(const Interface& iface, const std::string& name) {
  for (const Member& member : iface.members) {
    if (member.name == name) {
      return &member;
    }
  }
  return nullptr;
}

// Every value of the class enumeration must exist in the twin's driver enumeration. For example,
// class values 0, 1, 2 against driver values 0, 1 fail with "has no value 2".
void CheckTwinValues(const Description& description, const Member& member, const Member& twin, int mapped) {
  const Enumeration* classEnum = description.FindEnum(member.params[mapped].type.element);
  const std::string& driverName = twin.params[mapped].type.element;
  const Enumeration* driverEnum = description.FindEnum(driverName);
  if (driverEnum == nullptr || !driverEnum->Own()) {
    throw DescriptionError(member.line, "the twin's parameter is not a driver enumeration");
  }
  for (const EnumConstant& value : classEnum->constants) {
    bool held = false;
    for (const EnumConstant& driverValue : driverEnum->constants) {
      held = held || driverValue.value == value.value;
    }
    if (!held) {
      throw DescriptionError(value.line, driverName + " has no value " + std::to_string(value.value));
    }
  }
}

// An explicit impl wins; otherwise the interface's forwards flag picks Forward or Operation. A
// member that is not forwarded must not carry a class enumeration.
void ResolveImplementation(const Description& description, const Interface& iface, Member& member) {
  member.resolvedImpl = member.impl.value_or(iface.forwards ? Impl::Forward : Impl::Operation);
  member.mappedParam = -1;
  const int mapped = ClassEnumParam(description, member);
  if (member.resolvedImpl != Impl::Forward) {
    if (mapped >= 0) {
      throw DescriptionError(member.line, "a class enumeration on a member that does not forward");
    }
    return;
  }
  // A forwarder needs a driver (Own) twin interface that has a member of the same accessor name
  // and the same number of parameters.
  const Interface* twinIface = description.FindInterface(iface.twin);
  if (twinIface == nullptr || !twinIface->Own()) {
    throw DescriptionError(member.line, "forwarder of " + iface.name + " without a driver twin= interface");
  }
  const Member* twin = FindMember(*twinIface, member.name);
  if (twin == nullptr) {
    throw DescriptionError(member.line, iface.twin + " has no member " + member.name);
  }
  if (twin->params.size() != member.params.size()) {
    throw DescriptionError(member.line, "parameters differ from " + iface.twin + "::" + member.name);
  }
  for (std::size_t i = 0; i < member.params.size(); ++i) {
    const Param& mine = member.params[i];
    const Param& theirs = twin->params[i];
    // Direction, array-ness, pointer count and name must match. The element type must also match,
    // except at the mapped class-enumeration parameter, whose values are checked separately below.
    const bool sameShape = mine.direction == theirs.direction && mine.type.array == theirs.type.array &&
                           mine.type.pointers == theirs.type.pointers && mine.name == theirs.name;
    if (!sameShape || (static_cast<int>(i) != mapped && mine.type.element != theirs.type.element)) {
      throw DescriptionError(mine.line, "parameter differs from " + iface.twin + "::" + member.name);
    }
  }
  if (mapped >= 0) {
    CheckTwinValues(description, member, *twin, mapped);
  }
  // Left at -1 unless the member forwards with a class enumeration.
  member.mappedParam = mapped;
}

// Enumerations, their constants, interfaces and the coclass share one name space. The library id,
// app id, enumeration uuids, interface iids and clsid share one id space, compared by their text.
void CheckUniqueNames(const Description& description) {
  std::map<std::string, int> names;
  std::map<std::string, int> ids;
  const auto name = [&](const std::string& text, int line) {
    if (!names.emplace(text, line).second) {
      throw DescriptionError(line, "duplicate name '" + text + "'");
    }
  };
  const auto id = [&](const Guid& guid, int line) {
    if (!ids.emplace(guid.text, line).second) {
      throw DescriptionError(line, "duplicate id " + guid.text);
    }
  };
  id(description.libid, description.libraryLine);
  id(description.appid, description.appidLine);
  for (const Enumeration& enumeration : description.enums) {
    name(enumeration.name, enumeration.line);
    if (enumeration.uuid) {
      id(*enumeration.uuid, enumeration.line);
    }
    for (const EnumConstant& constant : enumeration.constants) {
      name(constant.name, constant.line);
    }
  }
  for (const Interface& iface : description.interfaces) {
    name(iface.name, iface.line);
    id(iface.iid, iface.line);
  }
  if (description.coclass) {
    name(description.coclass->name, description.coclass->line);
    id(description.coclass->clsid, description.coclass->line);
  }
}

// A description must have a coclass, whose entries name known interfaces once each. The first
// entry must be the default and no other entry may be.
void CheckCoclass(const Description& description) {
  if (!description.coclass) {
    throw DescriptionError(description.libraryLine, "no coclass");
  }
  const Coclass& coclass = *description.coclass;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < coclass.entries.size(); ++i) {
    const CoclassEntry& entry = coclass.entries[i];
    if (description.FindInterface(entry.interface) == nullptr) {
      throw DescriptionError(entry.line, "unknown interface '" + entry.interface + "'");
    }
    if (!seen.insert(entry.interface).second) {
      throw DescriptionError(entry.line, "interface listed twice");
    }
    if (entry.isDefault != (i == 0)) {
      throw DescriptionError(entry.line, "the first interface, and only it, is the default");
    }
  }
}

// Each interface states members= (the count is held with the expect line's),
// flags and help texts.
void CheckMembers(const Description& description) {
  // Own interfaces must state members= and carry help on the interface and on every member. The
  // serialcache rule applies to every interface.
  for (const Interface& iface : description.interfaces) {
    if (iface.Own() && !iface.expectedMembers) {
      throw DescriptionError(iface.line, iface.name + " does not state members=");
    }
    for (const Member& member : iface.members) {
      if (member.serialCache && member.kind != Kind::Get) {
        throw DescriptionError(member.line, "serialcache belongs on a getter");
      }
      if (iface.Own() && member.help.empty()) {
        throw DescriptionError(member.line, "member without a help string");
      }
    }
    if (iface.Own() && iface.help.empty()) {
      throw DescriptionError(iface.line, "interface without a help string");
    }
  }
}

}  // namespace

// The built-in type names are tested first, then enumerations, then interfaces. A described
// enumeration is OwnEnum when Own() holds, otherwise ClassEnum.
ElementKind KindOf(const Description& description, const std::string& element) {
  if (element == "VARIANT_BOOL") {
    return ElementKind::Bool;
  }
  if (element == "long") {
    return ElementKind::Long;
  }
  if (element == "double") {
    return ElementKind::Double;
  }
  if (element == "BSTR") {
    return ElementKind::Text;
  }
  if (const Enumeration* found = description.FindEnum(element)) {
    return found->Own() ? ElementKind::OwnEnum : ElementKind::ClassEnum;
  }
  if (description.FindInterface(element) != nullptr) {
    return ElementKind::Interface;
  }
  return ElementKind::Unknown;
}

// Interfaces are numbered in one full pass before any forwarding is resolved, since FindMember on
// a twin relies on accessor names that AssignSlotsAndIds sets.
void Resolve(Description& description) {
  CheckUniqueNames(description);
  for (Interface& iface : description.interfaces) {
    AssignSlotsAndIds(description, iface);
  }
  for (Interface& iface : description.interfaces) {
    for (Member& member : iface.members) {
      ResolveImplementation(description, iface, member);
    }
  }
  CheckCoclass(description);
  CheckMembers(description);
}

}  // namespace qarn::idlgen
