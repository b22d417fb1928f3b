/*
 * Generates AttributeTable.cpp, a constant array with one row per driver attribute in
 * face.attributes order. It exposes that array through DriverAttributeRows and wraps it in a
 * function-local static CIviCAttributeMap. Fixed attributes first get a kFixed<id> character
 * constant, which their rows name, so the constants are written before the array.
 */
#include <sstream>

#include "Emit.h"
#include "Writers.h"

namespace qarn::idlgen {
namespace {

std::string TableType(const CAttribute& attribute) {
  // ViString attributes are held in the table as StringValue; every other type name passes through
  // unchanged.
  return attribute.type == "ViString" ? "StringValue" : attribute.type;
}

std::string Accessor(const Member& member, const CAttribute& attribute) {
  return "&" + attribute.iface->name + "::" + member.name;
}

// Fixed rows name their constant; unsupported rows only the type. Sessionless rows add the getter
// and the via type, or failing that the interface itself, plus the class id. Property rows are
// read-only or writable, with an optional channel and via.
std::string Row(const CFace& face, const CAttribute& attribute) {
  const std::string id = std::to_string(attribute.id);
  const std::string type = TableType(attribute);
  switch (attribute.kind) {
    case AttributeKind::Fixed: return "Fixed<" + id + ", kFixed" + id + ">()";
    case AttributeKind::Unsupported: return "Unsupported<" + id + ", " + type + ">()";
    case AttributeKind::Sessionless:
      return "AlsoWithoutSession<" + id + ", " + type + ", " + Accessor(*attribute.getter, attribute) + ", " +
             (attribute.via.empty() ? attribute.iface->name : attribute.via) + ", " + face.classId + ">()";
    case AttributeKind::Property: break;
  }
  // For id 5, type ViInt32, writable, IFoo's get_X and put_X, and a used channel, this gives
  // "Property<5, ViInt32, &IFoo::get_X, &IFoo::put_X, Channel::Used>()".
  std::string row = (attribute.writable ? "Property<" : "ReadOnly<") + id + ", " + type + ", " +
                    Accessor(*attribute.getter, attribute);
  if (attribute.writable) {
    row += ", " + Accessor(*attribute.setter, attribute);
  }
  // The channel argument is written whenever via is given, even with no channel, because via
  // follows it by position.
  if (attribute.channel || !attribute.via.empty()) {
    row += attribute.channel ? ", Channel::Used" : ", Channel::Ignored";
  }
  if (!attribute.via.empty()) {
    row += ", " + attribute.via;
  }
  return row + ">()";
}

}  // namespace

void WriteAttributeTable(const CFace& face, const std::filesystem::path& dir, OutputSet& outputs) {
  std::ostringstream out;
  out << kGeneratedNote << "// The driver's " << face.attributes.size()
      << " attributes, one row each by id. Class rows reach the driver through\n"
      << "// the class-compliant members, so class enumeration domains apply there.\n\n"
      << "#include <array>\n\n#include \"interfaces/QARNFgenInterfaces.h\"\n"
      << "#include \"ivic/attributes/AttributeAccessors.h\"\n#include \"ivic/attributes/AttributeMap.h\"\n\n"
      << "namespace qarn::ivic {\nnamespace {\n\nusing namespace attributes;\n\n";
  for (const CAttribute& attribute : face.attributes) {
    if (attribute.kind == AttributeKind::Fixed) {
      out << "constexpr char kFixed" << attribute.id << "[] = " << Quote(attribute.fixedText) << ";\n";
    }
  }
  out << "\nconst std::array kRows = {\n";
  for (const CAttribute& attribute : face.attributes) {
    out << "    " << Row(face, attribute) << ",\n";
  }
  // The map is built on first call from kRows and reused afterwards.
  out << "};\n\n}  // namespace\n\n"
      << "std::span<const AttributeEntry> DriverAttributeRows() noexcept { return kRows; }\n\n"
      << "CIviCAttributeMap& DriverAttributes() {\n  static CIviCAttributeMap map(kRows);\n  return map;\n}\n\n"
      << "}  // namespace qarn::ivic\n";
  outputs.Add(dir / "AttributeTable.cpp", out.str());
}

}  // namespace qarn::idlgen
