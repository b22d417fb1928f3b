/*
 * Writes QARNFgenShims.h, with one template class <Interface>Shim<D> per interface deriving from
 * that interface. For the interface and each of its bases, every member becomes a final override
 * that forwards this and its arguments to D::template Invoke with the member's row. The row is
 * named from the interface that declares the member, not the one being shimmed, so an inherited
 * slot reaches the base's row.
 */
#include <sstream>
#include <vector>

#include "Emit.h"
#include "Writers.h"

namespace qarn::idlgen {
namespace {

// The interface and its bases, the root-most first.
std::vector<const Interface*> Chain(const Description& description, const Interface& iface) {
  // Walks from iface through each base until FindInterface returns null, inserting at the front. C
  // based on B based on A gives [A, B, C].
  std::vector<const Interface*> chain;
  for (const Interface* at = &iface; at != nullptr; at = description.FindInterface(at->base)) {
    chain.insert(chain.begin(), at);
  }
  return chain;
}

}  // namespace

void WriteShims(const Description& description, const std::filesystem::path& dir, OutputSet& outputs) {
  std::ostringstream out;
  out << "#pragma once\n\n"
      << kGeneratedNote << "// Per interface a shim whose every slot calls the object's wrapper with the\n"
      << "// member's MemberInfo: D::template Invoke<member>(this, args...). Members\n"
      << "// inherited from a base interface keep the base's MemberInfo. The overrides\n"
      << "// are final, so one function of the object cannot serve two interfaces.\n\n"
      << "#include \"interfaces/QARNFgenMembers.h\"\n\nnamespace qarn::interfaces {\n\n";
  for (const Interface& iface : description.interfaces) {
    out << "template <class D>\nclass " << iface.name << "Shim : public " << iface.name << " {\npublic:\n";
    // Bases come first, so a shim lists the root interface's members before its own.
    for (const Interface* declaring : Chain(description, iface)) {
      for (const Member& member : declaring->members) {
        const std::string args = CppArguments(member);
        out << "    HRESULT " << member.name << "(" << CppSignature(description, member) << ") final {\n"
            << "        return D::template Invoke<members::" << OperationName(*declaring, member) << ">(this"
            << (args.empty() ? "" : ", " + args) << ");\n    }\n";
      }
    }
    out << "};\n\n";
  }
  out << "}  // namespace qarn::interfaces\n";
  outputs.Add(dir / "QARNFgenShims.h", out.str());
}

}  // namespace qarn::idlgen
