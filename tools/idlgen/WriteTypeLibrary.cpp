// The serialised type library (QARNFgenLib.tlb) and the same bytes as a C++
// array (QARNFgenTypeLib.cpp) for embedding in the module as TYPELIB 1.

#include <map>
#include <sstream>
#include <vector>

#include "Emit.h"
#include "Error.h"
#include "Resolve.h"
#include "Writers.h"
#include "compat/typelib/TypeLibFormat.h"

namespace qarn::idlgen {
namespace {

namespace format = qarn::compat::typelib;

// The platform's numbers, as the type library stores them.
constexpr uint16_t kVtI4 = 3;
constexpr uint16_t kVtR8 = 5;
constexpr uint16_t kVtBstr = 8;
constexpr uint16_t kVtBool = 11;
constexpr uint16_t kVtHresult = 25;
constexpr uint16_t kVtPtr = 26;
constexpr uint16_t kVtSafeArray = 27;
constexpr uint16_t kVtUserDefined = 29;
constexpr uint8_t kTkindEnum = 0;
constexpr uint8_t kTkindInterface = 3;
constexpr uint8_t kTkindCoclass = 5;
constexpr uint32_t kSysWin64 = 3;
constexpr uint16_t kTypeFlagCanCreate = 0x0002;
constexpr uint16_t kTypeFlagOleAutomation = 0x0100;
constexpr uint32_t kImplTypeFlagDefault = 0x1;
constexpr uint8_t kInvokeFunc = 1;
constexpr uint8_t kInvokeGet = 2;
constexpr uint8_t kInvokePut = 4;
constexpr uint16_t kParamIn = 0x1;
constexpr uint16_t kParamOut = 0x2;
constexpr uint16_t kParamRetval = 0x8;
// Slot offsets and vtable sizes count 8-byte pointers, which holds only for the win64 syskind that
// WriteTypeLibrary insists on.
constexpr int kPointerBytes = 8;
// Written as the import index of a reference whose library matches no import of the description.
constexpr uint32_t kNoImport = 0xFFFFFFFFu;

// Append-only buffer with little-endian integers. A Guid is data1, data2 and data3 in
// little-endian order, then data4 as eight raw bytes. Text is a u32 length then the characters,
// with no terminator, so "ab" gives 02 00 00 00 61 62.
class Bytes {
 public:
  void U8(uint8_t value) { data_.push_back(value); }
  void U16(uint16_t value) { Little(value, 2); }
  void U32(uint32_t value) { Little(value, 4); }
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void Guid(const idlgen::Guid& guid) {
    U32(guid.data1);
    U16(guid.data2);
    U16(guid.data3);
    data_.insert(data_.end(), guid.data4, guid.data4 + 8);
  }
  void Text(const std::string& text) {
    U32(static_cast<uint32_t>(text.size()));
    data_.insert(data_.end(), text.begin(), text.end());
  }
  const std::vector<uint8_t>& Data() const { return data_; }

 private:
  // Least significant byte first: U16(0x1234) appends 34 then 12.
  void Little(uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
      data_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
  }
  std::vector<uint8_t> data_;
};

// Types of this library by name (enumerations, own interfaces, the class)
// and the imported types it refers to.
class TypeIndex {
 public:
  // Numbers own types in the order Serialise writes them (own enums, own interfaces, then the
  // class), so an own href is the type's position in the type section. emplace keeps the first
  // number of a repeated name.
  explicit TypeIndex(const Description& description) {
    for (const Enumeration& enumeration : description.enums) {
      if (enumeration.Own()) {
        Add(enumeration.name);
      }
    }
    for (const Interface& iface : description.interfaces) {
      if (iface.Own()) {
        Add(iface.name);
      }
    }
    Add(description.coclass->name);
  }

  // Own names return their position. Any other name becomes a reference, numbered by first request
  // and offset by kExternalHref: the first imported name gives kExternalHref + 0, and asking for
  // it again returns the same value. Because this records references, WriteReferences can only run
  // after every type has been written.
  uint32_t Href(const std::string& name) {
    if (const auto found = own_.find(name); found != own_.end()) {
      return found->second;
    }
    const auto [at, added] = references_.emplace(name, static_cast<uint32_t>(referenceOrder_.size()));
    if (added) {
      referenceOrder_.push_back(name);
    }
    return format::kExternalHref + at->second;
  }
  const std::vector<std::string>& References() const { return referenceOrder_; }

 private:
  void Add(const std::string& name) { own_.emplace(name, static_cast<uint32_t>(own_.size())); }

  std::map<std::string, uint32_t> own_;
  std::map<std::string, uint32_t> references_;
  std::vector<std::string> referenceOrder_;
};

// Kinds other than the four scalars are written as user-defined, and WriteParamType follows that
// with an href.
uint16_t ScalarVt(ElementKind kind) {
  switch (kind) {
    case ElementKind::Bool: return kVtBool;
    case ElementKind::Long: return kVtI4;
    case ElementKind::Double: return kVtR8;
    case ElementKind::Text: return kVtBstr;
    default: break;
  }
  return kVtUserDefined;
}

// Writes one kVtPtr per pointer level, then the element type. An array ignores its pointer count
// and writes kVtPtr, kVtSafeArray instead. A long with one pointer gives kVtPtr, kVtI4; an array
// of text gives kVtPtr, kVtSafeArray, kVtBstr.
void WriteParamType(const Description& description, TypeIndex& index, const Param& param, Bytes& out) {
  const ElementKind kind = KindOf(description, param.type.element);
  const int pointers = param.type.array ? 0 : param.type.pointers;
  for (int i = 0; i < pointers; ++i) {
    out.U16(kVtPtr);
  }
  if (param.type.array) {
    out.U16(kVtPtr);
    out.U16(kVtSafeArray);
  }
  const uint16_t vt = ScalarVt(kind);
  out.U16(vt);
  if (vt == kVtUserDefined) {
    out.U32(index.Href(param.type.element));
  }
}

// In gives in, Out gives out plus retval when flagged, and InOut (or any value past the switch)
// gives in|out.
uint16_t ParamFlags(const Param& param) {
  switch (param.direction) {
    case Direction::In: return kParamIn;
    case Direction::Out: return param.retval ? kParamOut | kParamRetval : kParamOut;
    case Direction::InOut: break;
  }
  return kParamIn | kParamOut;
}

uint8_t InvokeKind(Kind kind) {
  switch (kind) {
    case Kind::Get: return kInvokeGet;
    case Kind::Put: return kInvokePut;
    case Kind::Method: break;
  }
  return kInvokeFunc;
}

// Common head of every type: kind, GUID, name, help text, flags, vtable size in bytes.
void WriteTypeHeader(uint8_t kind, const Guid& guid, const std::string& name, const std::string& help, uint16_t flags,
                     uint16_t vtableBytes, Bytes& out) {
  out.U8(kind);
  out.Guid(guid);
  out.Text(name);
  out.Text(help);
  out.U16(flags);
  out.U16(vtableBytes);
}

// An enumeration has no implemented types or functions. Its constants are numbered upward from
// kFirstConstantId in description order, each with empty help text.
void WriteEnum(const Enumeration& enumeration, Bytes& out) {
  WriteTypeHeader(kTkindEnum, *enumeration.uuid, enumeration.name, enumeration.help, 0, 0, out);
  out.U32(0);  // implemented
  out.U32(0);  // functions
  out.U32(static_cast<uint32_t>(enumeration.constants.size()));
  int32_t memid = format::kFirstConstantId;
  for (const EnumConstant& constant : enumeration.constants) {
    out.I32(memid++);
    out.Text(constant.name);
    out.Text("");
    out.I32(constant.value);
  }
}

void WriteInterface(const Description& description, TypeIndex& index, const Interface& iface, Bytes& out) {
  // The vtable covers the slots before this interface plus its own members: firstSlot 7 with 3
  // members gives (7 + 3) * 8 = 80 bytes.
  const auto vtableBytes = static_cast<uint16_t>((iface.firstSlot + iface.members.size()) * kPointerBytes);
  WriteTypeHeader(kTkindInterface, iface.iid, iface.name, iface.help, iface.oleAutomation ? kTypeFlagOleAutomation : 0,
                  vtableBytes, out);
  out.U32(1);
  // The single implemented type is the base, by href, which may become an imported reference.
  out.U32(index.Href(iface.base));
  out.U32(0);
  out.U32(static_cast<uint32_t>(iface.members.size()));
  for (const Member& member : iface.members) {
    out.I32(member.dispatchId);
    out.U8(InvokeKind(member.kind));
    // Slot offset in bytes; slot 7 gives 56.
    out.U16(static_cast<uint16_t>(member.slot * kPointerBytes));
    // The function is named by member.property, and every function returns HRESULT.
    out.Text(member.property);
    out.Text(member.help);
    out.U16(kVtHresult);
    out.U32(static_cast<uint32_t>(member.params.size()));
    for (const Param& param : member.params) {
      out.Text(param.name);
      out.U16(ParamFlags(param));
      WriteParamType(description, index, param, out);
    }
  }
  out.U32(0);  // constants
}

// Creatable class: one href per entry, with the default flag only on the entry marked default.
void WriteCoclass(TypeIndex& index, const Coclass& coclass, Bytes& out) {
  WriteTypeHeader(kTkindCoclass, coclass.clsid, coclass.name, coclass.help, kTypeFlagCanCreate, 0, out);
  out.U32(static_cast<uint32_t>(coclass.entries.size()));
  for (const CoclassEntry& entry : coclass.entries) {
    out.U32(index.Href(entry.interface));
    out.U32(entry.isDefault ? kImplTypeFlagDefault : 0);
  }
  out.U32(0);
  out.U32(0);
}

// The imported types, once every type has been written and so named them.
void WriteReferences(const Description& description, const TypeIndex& index, Bytes& out) {
  // Returns the position of the named import, or kNoImport when none matches.
  const auto importOf = [&](const std::string& lib) {
    for (std::size_t i = 0; i < description.imports.size(); ++i) {
      if (description.imports[i].name == lib) {
        return static_cast<uint32_t>(i);
      }
    }
    return kNoImport;
  };
  out.U32(static_cast<uint32_t>(index.References().size()));
  for (const std::string& name : index.References()) {
    // IUnknown is not looked up in the description. Its GUID is built here and it is tied to the
    // stdole import. Every other reference takes its iid and library from its interface.
    if (name == "IUnknown") {
      Guid unknown;
      unknown.data4[0] = 0xC0;
      unknown.data4[7] = 0x46;
      out.Guid(unknown);
      out.Text(name);
      out.U32(importOf("stdole"));
    } else {
      const Interface* iface = description.FindInterface(name);
      out.Guid(iface->iid);
      out.Text(name);
      out.U32(importOf(iface->lib));
    }
    // Every reference is recorded as an interface.
    out.U32(kTkindInterface);
  }
}

// The types go into a separate buffer first, so that the index has collected every reference
// before the header writes them. After the header come the imports, the references and the type
// count, and then the type bytes. typeCount is own enums plus own interfaces plus the one class.
std::vector<uint8_t> Serialise(const Description& description) {
  TypeIndex index(description);
  Bytes types;
  uint32_t typeCount = 0;
  for (const Enumeration& enumeration : description.enums) {
    if (enumeration.Own()) {
      WriteEnum(enumeration, types);
      ++typeCount;
    }
  }
  for (const Interface& iface : description.interfaces) {
    if (iface.Own()) {
      WriteInterface(description, index, iface, types);
      ++typeCount;
    }
  }
  WriteCoclass(index, *description.coclass, types);
  ++typeCount;

  Bytes out;
  for (const char c : format::kMagic) {
    out.U8(static_cast<uint8_t>(c));
  }
  out.U16(format::kFormatVersion);
  out.U16(0);
  out.Guid(description.libid);
  out.U16(description.major);
  out.U16(description.minor);
  out.U32(description.lcid);
  out.U32(kSysWin64);
  out.U16(0);
  out.Text(description.libraryName);
  out.Text(description.help);
  out.Text(description.helpFile);
  out.U32(0);
  out.U32(static_cast<uint32_t>(description.imports.size()));
  for (const Import& import : description.imports) {
    out.Text(import.name);
    out.Text(import.file);
  }
  WriteReferences(description, index, out);
  out.U32(typeCount);
  // The header bytes are copied and the type section is appended after them.
  std::vector<uint8_t> bytes = out.Data();
  bytes.insert(bytes.end(), types.Data().begin(), types.Data().end());
  return bytes;
}

// Writes bytes in decimal, sixteen per line, each followed by a comma. The size is put in the
// array bound, so kTypeLibrarySize, taken by sizeof, equals bytes.size().
std::string AsCppArray(const std::vector<uint8_t>& bytes) {
  std::ostringstream out;
  out << kGeneratedNote << "// The serialised type library, embedded in the module as TYPELIB 1.\n\n"
      << "#include \"interfaces/QARNFgenTypeLib.h\"\n\n"
      << "namespace qarn::interfaces {\n\nconst uint8_t kTypeLibraryData[" << bytes.size() << "] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(bytes[i]) << ",";
  }
  out << "\n};\nconst std::size_t kTypeLibrarySize = sizeof kTypeLibraryData;\n\n"
      << "std::span<const uint8_t> TypeLibraryBytes() noexcept { return {kTypeLibraryData, kTypeLibrarySize}; }\n\n"
      << "}  // namespace qarn::interfaces\n";
  return out.str();
}

}  // namespace

void WriteTypeLibrary(const Description& description, const std::filesystem::path& dir, OutputSet& outputs) {
  // The pointer size and the system kind are fixed to win64, so any other syskind is reported
  // against the library's line.
  if (description.syskind != "win64") {
    throw DescriptionError(description.libraryLine, "only syskind=win64 is written");
  }
  const std::vector<uint8_t> bytes = Serialise(description);
  // The same bytes go to the .tlb file and to the C++ array, and the header declares that array
  // for embedding.
  outputs.Add(dir / "QARNFgenLib.tlb", std::string(bytes.begin(), bytes.end()));
  outputs.Add(dir / "QARNFgenTypeLib.cpp", AsCppArray(bytes));
  outputs.Add(dir / "QARNFgenTypeLib.h",
              "#pragma once\n\n" + std::string(kGeneratedNote) +
                  "// The serialised type library (library target qarn_typelib_data). A module\n"
                  "// embeds it as its resource TYPELIB 1:\n"
                  "//   {\"TYPELIB\", 1, kTypeLibraryData, kTypeLibrarySize}\n\n"
                  "#include <cstddef>\n#include <cstdint>\n#include <span>\n\n"
                  "namespace qarn::interfaces {\n\n"
                  "extern const uint8_t kTypeLibraryData[];\nextern const std::size_t kTypeLibrarySize;\n"
                  "std::span<const uint8_t> TypeLibraryBytes() noexcept;\n\n}  // namespace qarn::interfaces\n");
}

}  // namespace qarn::idlgen
