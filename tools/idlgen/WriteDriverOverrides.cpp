#include <sstream>

#include "Emit.h"
#include "Writers.h"

namespace qarn::idlgen {

// The driver class's override of every operation: declared inside the class
// from the .inc, defined in the .cpp as a run of the member's row.
void WriteDriverOverrides(const Description& description, const std::filesystem::path& dir, OutputSet& outputs) {
  std::ostringstream declarations;
  std::ostringstream definitions;
  declarations << kGeneratedNote;
  definitions << kGeneratedNote << "#include \"driver/class/QARNFgen.h\"\n#include \"driver/class/RunMember.h\"\n\n"
              << "namespace qarn::driver {\n\n";
  ForEachOperation(description, [&](const Interface& iface, const Member& member) {
    const std::string name = OperationName(iface, member);
    const std::string signature = CppSignature(description, member);
    declarations << "HRESULT " << name << "(" << signature << ") override;\n";
    definitions << "HRESULT QARNFgen::" << name << "(" << signature << ") {\n"
                << "  return RunMember<interfaces::members::" << name << ">(" << CppArguments(member) << ");\n}\n\n";
  });
  definitions << "}  // namespace qarn::driver\n";
  outputs.Add(dir / "QARNFgenOverrides.inc", declarations.str());
  outputs.Add(dir / "QARNFgenOverrides.cpp", definitions.str());
}

}  // namespace qarn::idlgen
