/*
 * Writes the generated COM interfaces header. It opens with a forward declaration of every
 * interface, then gives each interface as a struct of pure virtual members that derives from its
 * base. It ends with the library, class and AppID identifiers, their text forms, the library
 * version and the coclass's interface list. WriteInterface recurses to the base first and records
 * each name in done. A base found in the description is therefore written before the interfaces
 * that derive from it, and no interface is written twice, whatever order the description lists
 * them in.
 */
#include <set>
#include <sstream>

#include "Emit.h"
#include "Writers.h"

namespace qarn::idlgen {
namespace {

void WriteInterface(const Description& description, const Interface& iface, std::set<std::string>& done,
                    std::ostringstream& out) {
  // The name is inserted before the recursion, so an interface already written, or one whose base
  // chain leads back to it, returns at once instead of recursing again.
  if (!done.insert(iface.name).second) {
    return;
  }
  // A base the description does not define is not written here; the struct still names it in its
  // base list.
  if (const Interface* base = description.FindInterface(iface.base)) {
    WriteInterface(description, *base, done, out);
  }
  out << "inline constexpr IID IID_" << iface.name << " = " << GuidInitializer(iface.iid) << ";\n\n";
  if (!iface.help.empty()) {
    out << "// " << iface.help << "\n";
  }
  out << "struct " << iface.name << " : " << iface.base << " {\n";
  for (const Member& member : iface.members) {
    // Members are written in the order of iface.members, each with its slot number as a trailing
    // comment.
    out << "    virtual HRESULT " << member.name << "(" << CppSignature(description, member) << ") = 0;  // slot "
        << member.slot << "\n";
  }
  out << "};\nQARN_INTERFACE_ID(" << iface.name << ", IID_" << iface.name << ")\n\n";
}

}  // namespace

void WriteInterfaces(const Description& description, const std::filesystem::path& dir, OutputSet& outputs) {
  std::ostringstream out;
  out << "#pragma once\n\n"
      << kGeneratedNote << "// The COM interfaces of the coclass, each a struct of pure virtuals in\n"
      << "// slot order, and the ids of the library, the class and its AppID.\n\n"
      << "#include \"compat/automation/SafeArray.h\"\n#include \"compat/base/Guid.h\"\n"
      << "#include \"compat/base/Types.h\"\n#include \"compat/base/Unknown.h\"\n"
      << "#include \"interfaces/QARNFgenEnums.h\"\n\n";
  for (const Interface& iface : description.interfaces) {
    out << "struct " << iface.name << ";\n";
  }
  out << "\n";
  std::set<std::string> done;
  for (const Interface& iface : description.interfaces) {
    WriteInterface(description, iface, done, out);
  }
  out << "inline constexpr GUID LIBID_" << description.libraryName << " = " << GuidInitializer(description.libid)
      << ";\n";
  out << "inline constexpr CLSID CLSID_" << description.coclass->name << " = "
      << GuidInitializer(description.coclass->clsid) << ";\n";
  out << "inline constexpr GUID APPID_" << description.libraryName << " = " << GuidInitializer(description.appid)
      << ";\n\n";
  out << "namespace qarn::interfaces {\n\n"
      << "inline constexpr const char* kLibraryIdText = " << Quote(description.libid.text) << ";\n"
      << "inline constexpr const char* kClassIdText = " << Quote(description.coclass->clsid.text) << ";\n"
      << "inline constexpr const char* kAppIdText = " << Quote(description.appid.text) << ";\n"
      << "inline constexpr int kLibraryMajor = " << description.major << ";\n"
      << "inline constexpr int kLibraryMinor = " << description.minor << ";\n\n"
      << "// The coclass's interfaces in type-library order; the first is the default.\n"
      << "inline constexpr const IID* kCoclassInterfaces[] = {\n";
  for (const CoclassEntry& entry : description.coclass->entries) {
    out << "    &IID_" << entry.interface << ",\n";
  }
  out << "};\n\n}  // namespace qarn::interfaces\n";
  outputs.Add(dir / "QARNFgenInterfaces.h", out.str());
}

}  // namespace qarn::idlgen
