/*
 * Writes the generated enumerations header in four passes over the description's enumerations. The
 * first gives a C++ enum with an int32_t base for each enumeration, the second a GUID in typeids
 * for each one that has a uuid, and the third a name/value array in enums for each. The last is
 * the kEnumerations list, which ties them together. That list is itself written in two passes, so
 * the driver's own enumerations come before the class ones.
 */
#include <sstream>

#include "Emit.h"
#include "Writers.h"

namespace qarn::idlgen {

void WriteEnums(const Description& description, const std::filesystem::path& dir, OutputSet& outputs) {
  std::ostringstream out;
  out << "#pragma once\n\n"
      << kGeneratedNote << "// The driver's enumerations and the IviFgen class enumerations.\n\n"
      << "#include <cstdint>\n\n#include \"compat/base/Guid.h\"\n#include \"interfaces/MemberInfo.h\"\n\n";
  for (const Enumeration& enumeration : description.enums) {
    out << "enum " << enumeration.name << " : int32_t {\n";
    for (const EnumConstant& constant : enumeration.constants) {
      out << "    " << constant.name << " = " << constant.value << ",\n";
    }
    out << "};\n\n";
  }
  out << "namespace qarn::interfaces {\n\nnamespace typeids {\n";
  for (const Enumeration& enumeration : description.enums) {
    // Enumerations without a uuid get no typeids entry.
    if (enumeration.uuid) {
      out << "inline constexpr GUID " << enumeration.name << " = " << GuidInitializer(*enumeration.uuid) << ";\n";
    }
  }
  out << "}  // namespace typeids\n\nnamespace enums {\n";
  for (const Enumeration& enumeration : description.enums) {
    out << "inline constexpr EnumConstantInfo " << enumeration.name << "[] = {\n";
    for (const EnumConstant& constant : enumeration.constants) {
      out << "    {" << Quote(constant.name) << ", " << constant.value << "},\n";
    }
    out << "};\n";
  }
  out << "}  // namespace enums\n\n// Driver enumerations first, in the order of the type library.\n"
      << "inline constexpr EnumInfo kEnumerations[] = {\n";
  for (const bool own : {true, false}) {
    for (const Enumeration& enumeration : description.enums) {
      if (enumeration.Own() != own) {
        continue;
      }
      // Own entries point at their typeids GUID and class entries get nullptr; every entry points
      // at its enums:: array of constants.
      out << "    {" << Quote(enumeration.name) << ", "
          << (own ? "&typeids::" + enumeration.name : std::string("nullptr")) << ", " << Quote(enumeration.help)
          << ", enums::" << enumeration.name << "},\n";
    }
  }
  out << "};\n\n}  // namespace qarn::interfaces\n";
  outputs.Add(dir / "QARNFgenEnums.h", out.str());
}

}  // namespace qarn::idlgen
