/*
 * Implements the exported type-library entry points on top of the serialised-library reader and
 * the registry helpers. LoadTypeLib and LoadRegTypeLib both end in LoadFile. LoadFile either
 * parses the file's bytes, or loads the file as a module and parses its TYPELIB 1 resource.
 * LoadRegTypeLib first picks a path from the registered version keys. The register and unregister
 * calls share Register and Unregister, and the machine and per-user variants differ only in the
 * classes root they pass. Each exported call does its work inside Guarded and returns an HRESULT.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>

#include "compat/activation/CheckedFile.h"
#include "compat/activation/ModuleCache.h"
#include "compat/resources/Resources.h"
#include "compat/text/Bstr.h"
#include "compat/text/TextConversion.h"
#include "compat/typelib/CallGuard.h"
#include "compat/typelib/RegistryAccess.h"
#include "compat/typelib/TypeLib.h"
#include "compat/typelib/TypeLibFormat.h"
#include "compat/typelib/TypeLibrary.h"
#include "util/fd/ReadWriteAll.h"

namespace qarn::compat {
namespace {

using typelib::ClassesRoot;
using typelib::Guarded;

// The one ProxyStubClsid32 value that Register writes for every marshalled interface, whatever the
// library.
constexpr const char* kOleAutomationMarshaler = "{00020424-0000-0000-C000-000000000046}";

// Hexadecimal without padding, the same spelling ParseVersion reads back: major 1, minor 10 gives
// "1.a". The longest, "ffff.ffff", needs 10 bytes with its NUL, well inside the buffer.
std::string VersionKey(WORD major, WORD minor) {
  char text[16];
  std::snprintf(text, sizeof text, "%x.%x", major, minor);
  return text;
}

// Relative to a classes root; Unregister prefixes root.path itself when it addresses the hive
// directly.
std::string TypeLibKey(const GUID& libid) { return "TypeLib\\" + FormatGuid(libid); }

// A module that fails to load and one without TYPELIB 1 both give TYPE_E_CANTLOADLIBRARY, so the
// loader's own code is not passed on; the resource bytes are parsed into the library's own model.
HRESULT LoadModuleLibrary(const CheckedFile& file, ITypeLib** out) {
  void* module = nullptr;
  if (FAILED(LoadedModules().Load(file, module))) {
    return TYPE_E_CANTLOADLIBRARY;
  }
  const auto resource = FindModuleResource(module, "TYPELIB", 1);
  if (!resource) {
    return TYPE_E_CANTLOADLIBRARY;
  }
  return LoadTypeLibFromBytes(*resource, out);
}

// The first bytes of the file, read where they are without moving the offset.
bool ReadHead(int fd, char (&head)[4]) {
  // A file shorter than four bytes fails here, so LoadFile rejects it before deciding what kind of
  // file it is.
  return util::ReadAt(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
}

// A serialised library is read from the file opened and parsed; a module
// (an ELF file) is loaded and its TYPELIB 1 read where the loaded module
// keeps it. Anything but a regular file is refused before it is read.
HRESULT LoadFile(const std::string& path, ITypeLib** out) {
  const CheckedFile file(path);
  char head[4] = {};
  // The head is read by offset, so the ReadAll below still starts at the first byte.
  if (!file.IsOpen() || !ReadHead(file.Fd(), head)) {
    return TYPE_E_CANTLOADLIBRARY;
  }
  // A module is loaded, not read, so its size does not matter (debug and
  // sanitized builds of the driver are large).
  static constexpr char kElf[4] = {0x7F, 'E', 'L', 'F'};
  if (std::equal(head, head + 4, kElf)) {
    return LoadModuleLibrary(file, out);
  }
  // Only serialised libraries are held to kMaxFileBytes (64 MiB); an ELF module has already
  // returned above.
  const auto size = static_cast<std::uintmax_t>(file.Info().st_size);
  if (size > typelib::kMaxFileBytes || !std::equal(head, head + 4, typelib::kMagic)) {
    return TYPE_E_CANTLOADLIBRARY;
  }
  std::string bytes;
  // A file that changes while it is read is not taken.
  if (!util::ReadAll(file.Fd(), bytes, static_cast<std::size_t>(size)) || bytes.size() != size) {
    return TYPE_E_CANTLOADLIBRARY;
  }
  // The span views the local string, which lives until the reader has built its own model from it.
  return LoadTypeLibFromBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, out);
}

// Writes the version key first, then one Interface key per marshalled type. Each && chain stops at
// the first failed write, and the loop condition then ends the scan, giving TYPE_E_REGISTRYACCESS;
// keys already written stay.
HRESULT Register(ITypeLib* typeLib, LPCOLESTR fullPath, LPCOLESTR helpDir, const ClassesRoot& root) {
  if (typeLib == nullptr || fullPath == nullptr) {
    return E_INVALIDARG;
  }
  TLIBATTR* attr = nullptr;
  if (const HRESULT got = typeLib->GetLibAttr(&attr); FAILED(got)) {
    return got;
  }
  const GUID libid = attr->guid;
  const WORD major = attr->wMajorVerNum;
  const WORD minor = attr->wMinorVerNum;
  // The attributes are copied out and released at once, so no early return below has to free them.
  typeLib->ReleaseTLibAttr(attr);
  Bstr help;
  if (const HRESULT got = typeLib->GetDocumentation(-1, nullptr, help.ReleaseAndGetAddressOf(), nullptr, nullptr);
      FAILED(got)) {
    return got;
  }
  const std::string path = Utf8FromOleString(fullPath);
  // With no help folder given, the library's own folder is used: "/opt/app/lib.tlb" gives
  // "/opt/app".
  const std::string folder =
      helpDir != nullptr ? Utf8FromOleString(helpDir) : std::filesystem::path(path).parent_path().string();
  const std::string version = TypeLibKey(libid) + "\\" + VersionKey(major, minor);
  bool written = typelib::SetText(root, version, nullptr, Utf8FromBstr(help.Get())) &&
                 typelib::SetText(root, version + "\\0\\win64", nullptr, path) &&
                 typelib::SetText(root, version + "\\FLAGS", nullptr, "0") &&
                 typelib::SetText(root, version + "\\HELPDIR", nullptr, folder);
  const UINT count = typeLib->GetTypeInfoCount();
  // TypeLibrary's GetTypeInfoCount counts only the library's own types, not its references, so
  // imported interfaces are never written here.
  for (UINT i = 0; written && i < count; ++i) {
    ITypeInfo* info = nullptr;
    if (FAILED(typeLib->GetTypeInfo(i, &info))) {
      // A type that cannot be fetched is skipped without failing the registration.
      continue;
    }
    TYPEATTR* type = nullptr;
    Bstr name;
    if (SUCCEEDED(info->GetTypeAttr(&type))) {
      // Automation-compatible or dual interfaces, and dispatch interfaces, get Interface keys;
      // enums, coclasses and plain interfaces do not.
      const bool marshalled =
          (type->typekind == TKIND_INTERFACE && (type->wTypeFlags & (TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDUAL)) != 0) ||
          type->typekind == TKIND_DISPATCH;
      if (marshalled &&
          SUCCEEDED(info->GetDocumentation(MEMBERID_NIL, name.ReleaseAndGetAddressOf(), nullptr, nullptr, nullptr))) {
        const std::string key = "Interface\\" + FormatGuid(type->guid);
        written = typelib::SetText(root, key, nullptr, Utf8FromBstr(name.Get())) &&
                  typelib::SetText(root, key + "\\ProxyStubClsid32", nullptr, kOleAutomationMarshaler) &&
                  typelib::SetText(root, key + "\\TypeLib", nullptr, FormatGuid(libid)) &&
                  typelib::SetText(root, key + "\\TypeLib", "Version", VersionKey(major, minor));
      }
      // The attributes are returned whether or not a key was written for this type.
      info->ReleaseTypeAttr(type);
    }
    info->Release();
  }
  return written ? S_OK : TYPE_E_REGISTRYACCESS;
}

// Removes one version only; a version with no 0\win64 value counts as unregistered, whatever else
// is under it.
HRESULT Unregister(REFGUID libid, WORD major, WORD minor, const ClassesRoot& root) {
  const std::string classes = root.path;
  const std::string version = VersionKey(major, minor);
  const std::string libraryKey = classes + "\\" + TypeLibKey(libid);
  if (!typelib::ReadText(root.hive, libraryKey + "\\" + version + "\\0\\win64", nullptr)) {
    return TYPE_E_LIBNOTREGISTERED;
  }
  // The interface keys that name this library and version as theirs.
  bool removed = true;
  const std::string interfaces = classes + "\\Interface";
  for (const std::string& iid : typelib::SubkeyNames(root.hive, interfaces)) {
    const std::string typeLibKey = interfaces + "\\" + iid + "\\TypeLib";
    const auto owner = typelib::ReadText(root.hive, typeLibKey, nullptr);
    const auto ownerVersion = typelib::ReadText(root.hive, typeLibKey, "Version");
    if (owner && ParseGuid(*owner) == libid && ownerVersion == version) {
      // The delete runs before the &&, so one failure does not stop later deletions; it only turns
      // the result into TYPE_E_REGISTRYACCESS.
      removed = typelib::DeleteTree(root.hive, interfaces + "\\" + iid) && removed;
    }
  }
  removed = typelib::DeleteTree(root.hive, libraryKey + "\\" + version) && removed;
  // Its result is ignored, so a {libid} key that remains does not fail the call.
  typelib::DeleteIfEmpty(root.hive, libraryKey);
  return removed ? S_OK : TYPE_E_REGISTRYACCESS;
}

// "a.b" in hexadecimal, as registration writes it.
std::optional<std::pair<WORD, WORD>> ParseVersion(const std::string& text) {
  // %n and the length check reject trailing text: "1.a" gives (1, 10), while "1.a-x" or "1" gives
  // nothing. Values above 0xFFFF are refused, not truncated.
  unsigned major = 0;
  unsigned minor = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%x.%x%n", &major, &minor, &used) != 2 ||
      static_cast<std::size_t>(used) != text.size() || major > 0xFFFF || minor > 0xFFFF) {
    return std::nullopt;
  }
  return std::pair{static_cast<WORD>(major), static_cast<WORD>(minor)};
}

}  // namespace

// *ppTLib is cleared before parsing, so every failure leaves it null.
HRESULT LoadTypeLibFromBytes(std::span<const uint8_t> bytes, ITypeLib** ppTLib) noexcept {
  if (ppTLib == nullptr) {
    return E_INVALIDARG;
  }
  *ppTLib = nullptr;
  return Guarded([&] {
    std::optional<typelib::LibraryModel> model = typelib::ReadLibrary(bytes);
    if (!model) {
      return TYPE_E_CANTLOADLIBRARY;
    }
    *ppTLib = new typelib::TypeLibrary(std::move(*model));
    return S_OK;
  });
}

}  // namespace qarn::compat

using namespace qarn::compat;
using qarn::compat::typelib::Guarded;

// *ppTLib is cleared before the file argument is checked, so even a null file name leaves the
// output null.
HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** ppTLib) noexcept {
  if (ppTLib == nullptr) {
    return E_INVALIDARG;
  }
  *ppTLib = nullptr;
  if (file == nullptr) {
    return E_INVALIDARG;
  }
  return Guarded([&] { return LoadFile(Utf8FromOleString(file), ppTLib); });
}

// The LCID is unused, and key names that do not parse are skipped. Asked for 1.2 with keys "1.0",
// "1.3", "1.a" and "2.5", the loop picks "1.a" (minor 10), the highest minor of that major.
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID, ITypeLib** ppTLib) noexcept {
  if (ppTLib == nullptr) {
    return E_INVALIDARG;
  }
  *ppTLib = nullptr;
  return Guarded([&] {
    std::optional<std::pair<WORD, WORD>> best;
    std::string bestKey;
    for (const std::string& key : typelib::SubkeyNames(HKEY_CLASSES_ROOT, TypeLibKey(libid))) {
      const auto version = ParseVersion(key);
      if (version && version->first == major && version->second >= minor && (!best || version->second > best->second)) {
        best = version;
        bestKey = key;
      }
    }
    if (!best) {
      return TYPE_E_LIBNOTREGISTERED;
    }
    // An absent or empty path reads as not registered; a path that is present but unreadable gives
    // LoadFile's TYPE_E_CANTLOADLIBRARY.
    const auto path = typelib::ReadText(HKEY_CLASSES_ROOT, TypeLibKey(libid) + "\\" + bestKey + "\\0\\win64", nullptr);
    if (!path || path->empty()) {
      return TYPE_E_LIBNOTREGISTERED;
    }
    return LoadFile(*path, ppTLib);
  });
}

HRESULT RegisterTypeLib(ITypeLib* typeLib, LPCOLESTR fullPath, LPCOLESTR helpDir) noexcept {
  return Guarded([&] { return Register(typeLib, fullPath, helpDir, typelib::kMachineClasses); });
}

HRESULT RegisterTypeLibForUser(ITypeLib* typeLib, LPCOLESTR fullPath, LPCOLESTR helpDir) noexcept {
  return Guarded([&] { return Register(typeLib, fullPath, helpDir, typelib::kUserClasses); });
}

// The LCID and SYSKIND are ignored; the version key's 0\win64 value alone decides whether anything
// is registered.
HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID, SYSKIND) noexcept {
  return Guarded([&] { return Unregister(libid, major, minor, typelib::kMachineClasses); });
}

HRESULT UnRegisterTypeLibForUser(REFGUID libid, WORD major, WORD minor, LCID, SYSKIND) noexcept {
  return Guarded([&] { return Unregister(libid, major, minor, typelib::kUserClasses); });
}
