/*
 * Writes the generated member-table header from the description. It gives a domains array of
 * values for each class enumeration, a MemberInfo with its ParamInfo array for each member, a list
 * of each interface's members, kInterfaces, and kMemberTable with every member. Each MemberInfo is
 * named by OperationName and carries the member's kind, slot, dispatch id, flags and
 * implementation. Forwarders point at the same member of their twin interface, and mapping
 * forwarders also name the domain of the mapped parameter.
 */
#include <sstream>

#include "Emit.h"
#include "Resolve.h"
#include "Writers.h"

namespace qarn::idlgen {
namespace {

std::string ParamTypeName(const Description& description, const Param& param) {
  // Arrays are told apart only for Long and Double; every other element kind gives the same name
  // whether it is an array or not.
  switch (KindOf(description, param.type.element)) {
    case ElementKind::Bool: return "Bool";
    case ElementKind::Long: return param.type.array ? "LongArray" : "Long";
    case ElementKind::Double: return param.type.array ? "DoubleArray" : "Double";
    case ElementKind::Text: return "Text";
    case ElementKind::OwnEnum:
    case ElementKind::ClassEnum: return "Enum";
    case ElementKind::Interface: return "Interface";
    case ElementKind::Unknown: break;
  }
  return "Unknown";
}

const char* DirectionName(Direction direction) {
  switch (direction) {
    case Direction::In: return "In";
    case Direction::Out: return "Out";
    case Direction::InOut: break;
  }
  return "InOut";
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Get: return "Get";
    case Kind::Put: return "Put";
    case Kind::Method: break;
  }
  return "Method";
}

const char* Bool(bool value) { return value ? "true" : "false"; }

std::string ImplementationName(const Member& member) {
  switch (member.resolvedImpl) {
    case Impl::Operation: return "DriverOperation";
    case Impl::Face: return "FaceOperation";
    case Impl::Forward: break;
  }
  // A forward with a mapped parameter index of 0 or more maps a value; a negative index means the
  // value is forwarded as it is.
  return member.mappedParam >= 0 ? "MappingForwarder" : "PlainForwarder";
}

void WriteParams(const Description& description, const std::string& id, const Member& member, std::ostringstream& out) {
  if (member.params.empty()) {
    return;
  }
  out << "inline constexpr ParamInfo " << id << "_params[] = {\n";
  for (const Param& param : member.params) {
    // Out and in/out parameters and arrays of any direction are marked null-checked; a plain in
    // parameter is not.
    const bool nullChecked = param.direction != Direction::In || param.type.array;
    // param.retval fills two fields of ParamInfo, the seventh and the ninth.
    out << "    {" << Quote(param.name) << ", " << Quote(param.checkName) << ", " << Quote(param.traceName) << ", "
        << Quote(param.type.element) << ", ParamType::" << ParamTypeName(description, param)
        << ", ParamDirection::" << DirectionName(param.direction) << ", " << Bool(param.retval) << ", "
        << Bool(nullChecked) << ", " << Bool(param.retval) << ", " << Bool(param.masked) << "},\n";
  }
  out << "};\n";
}

void WriteMember(const Description& description, int index, const Interface& iface, const Member& member,
                 std::ostringstream& out) {
  const std::string id = OperationName(iface, member);
  WriteParams(description, id, member, out);
  std::string twin = "nullptr";
  std::string domain = "{}";
  if (member.resolvedImpl == Impl::Forward) {
    // Example: twin IFoo and member Bar give &IFoo_Bar, the MemberInfo of the same member on the
    // twin interface.
    twin = "&" + iface.twin + "_" + member.name;
  }
  if (member.mappedParam >= 0) {
    // Names the domains array of the mapped parameter's element type; such arrays are written only
    // for enumerations that are not the driver's own.
    domain = "domains::" + member.params[static_cast<std::size_t>(member.mappedParam)].type.element;
  }
  // The dispatch id is cast to uint32_t and written in hex, so a negative id shows as its
  // two's-complement bits; std::dec then restores decimal for the numbers that follow.
  out << "inline constexpr MemberInfo " << id << "{&IID_" << iface.name << ", " << Quote(iface.name) << ", "
      << Quote(member.name) << ", " << Quote(member.property) << ", " << Quote(id) << ", " << Quote(member.help) << ", "
      << index << ", " << member.slot << ", "
      << "static_cast<DISPID>(0x" << std::hex << static_cast<uint32_t>(member.dispatchId) << std::dec
      << "), MemberKind::" << KindName(member.kind) << ", "
      << (member.params.empty() ? std::string("{}") : id + "_params") << ", " << Bool(member.initializedCheck) << ", "
      << Bool(member.serialCache) << ", Implementation::" << ImplementationName(member) << ", " << twin << ", "
      << member.mappedParam << ", " << domain << "};\n";
}

}  // namespace

void WriteMembers(const Description& description, const std::filesystem::path& dir, OutputSet& outputs) {
  std::ostringstream out;
  out << "#pragma once\n\n"
      << kGeneratedNote << "// One MemberInfo per member (members::Interface_member), each interface's\n"
      << "// members in slot order, and kMemberTable: every row in interface and slot order.\n\n"
      << "#include \"interfaces/MemberInfo.h\"\n#include \"interfaces/QARNFgenInterfaces.h\"\n\n"
      << "namespace qarn::interfaces {\n\nnamespace domains {\n";
  for (const Enumeration& enumeration : description.enums) {
    if (!enumeration.Own()) {
      out << "inline constexpr int32_t " << enumeration.name << "[] = {";
      // Values are separated by commas, with no trailing comma.
      for (std::size_t i = 0; i < enumeration.constants.size(); ++i) {
        out << (i == 0 ? "" : ", ") << enumeration.constants[i].value;
      }
      out << "};\n";
    }
  }
  out << "}  // namespace domains\n\nnamespace members {\n\n";
  // Driver interfaces first: the forwarders point at their twins.
  for (const bool own : {true, false}) {
    // The index i is the interface's position in description.interfaces in both passes, so a
    // member's index does not depend on the pass that writes it.
    for (std::size_t i = 0; i < description.interfaces.size(); ++i) {
      const Interface& iface = description.interfaces[i];
      if (iface.Own() != own) {
        continue;
      }
      for (const Member& member : iface.members) {
        WriteMember(description, static_cast<int>(i), iface, member, out);
      }
      out << "\ninline constexpr const MemberInfo* " << iface.name << "_members[] = {\n";
      for (const Member& member : iface.members) {
        out << "    &" << OperationName(iface, member) << ",\n";
      }
      out << "};\n\n";
    }
  }
  out << "}  // namespace members\n\ninline constexpr InterfaceInfo kInterfaces[] = {\n";
  for (const Interface& iface : description.interfaces) {
    out << "    {&IID_" << iface.name << ", " << Quote(iface.name) << ", " << Quote(iface.base) << ", "
        << Bool(iface.Own()) << ", " << iface.firstSlot << ", members::" << iface.name << "_members},\n";
  }
  // The array size is the total member count of all interfaces, the same rows that the loop below
  // writes.
  std::size_t rows = 0;
  for (const Interface& iface : description.interfaces) {
    rows += iface.members.size();
  }
  out << "};\n\ninline constexpr const MemberInfo* kMemberTable[" << rows << "] = {\n";
  // kMemberTable follows description.interfaces order, unlike the member definitions above, which
  // put own interfaces first.
  for (const Interface& iface : description.interfaces) {
    for (const Member& member : iface.members) {
      out << "    &members::" << OperationName(iface, member) << ",\n";
    }
  }
  out << "};\n\n}  // namespace qarn::interfaces\n";
  outputs.Add(dir / "QARNFgenMembers.h", out.str());
}

}  // namespace qarn::idlgen
