/*
 * Parses a serialised type library into a LibraryModel in one forward pass, then checks every
 * cross-reference once all types are known, because a type may name one that comes later.
 * ByteReader bounds every read by the data left and signals any inconsistency by throwing
 * Malformed. Only ReadLibrary catches it, turning it into an empty result, so the helpers need no
 * error returns. Every count is checked against a minimum record size before anything is
 * allocated, and trailing bytes reject the whole input.
 */
#include <cstring>

#include "compat/text/TextConversion.h"
#include "compat/typelib/TypeLibFormat.h"
#include "compat/typelib/TypeLibModel.h"

namespace qarn::compat::typelib {
namespace {

// Carries nothing: the caller only learns that the bytes were rejected.
struct Malformed {};

// Reads little-endian fields; any read past the end is Malformed.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Remaining() const noexcept { return bytes_.size() - at_; }

  // Compares against what remains instead of adding to at_, so a huge count cannot wrap the
  // position.
  const uint8_t* Take(std::size_t count) {
    if (count > Remaining()) {
      throw Malformed{};
    }
    const uint8_t* start = bytes_.data() + at_;
    at_ += count;
    return start;
  }
  // Builds the value from the last byte back: bytes 34 12 give 0x1234 for width 2.
  uint64_t Unsigned(std::size_t width) {
    const uint8_t* data = Take(width);
    uint64_t value = 0;
    for (std::size_t i = width; i > 0; --i) {
      value = (value << 8) | data[i - 1];
    }
    return value;
  }
  uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  GUID Guid() {
    GUID guid{};
    guid.Data1 = U32();
    guid.Data2 = U16();
    guid.Data3 = U16();
    // Data4 is copied as raw bytes, unlike the three little-endian fields before it.
    std::memcpy(guid.Data4, Take(8), 8);
    return guid;
  }
  std::u16string Text() {
    const uint32_t length = U32();
    const uint8_t* data = Take(length);
    // The length has already been bounded by Take before the conversion allocates.
    return Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), length));
  }
  // A count of records that each take at least minimumBytes: a count the
  // remaining data cannot hold is refused before anything is allocated.
  uint32_t Count(std::size_t minimumBytes) {
    const uint32_t count = U32();
    // Division avoids overflow: with 100 bytes left and 8-byte records, 12 is the most accepted
    // and 13 is Malformed.
    if (count > Remaining() / minimumBytes) {
      throw Malformed{};
    }
    return count;
  }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Smallest encodings, for bounding counts by the data left.
constexpr std::size_t kMinText = 4;
constexpr std::size_t kMinTypeDesc = 2;
// Each minimum counts a text as its 4-byte length and a typedesc as its 2-byte vt. A parameter
// takes at least 8 bytes, a function 21, a constant 16, and a type 41, the type's figure including
// its three u32 counts.
constexpr std::size_t kMinParam = kMinText + 2 + kMinTypeDesc;
constexpr std::size_t kMinFunction = 4 + 1 + 2 + 2 * kMinText + kMinTypeDesc + 4;
constexpr std::size_t kMinConstant = 4 + 2 * kMinText + 4;
constexpr std::size_t kMinType = 1 + 16 + 2 * kMinText + 2 + 2 + 3 * 4;

// Reads at most kMaxTypeDepth + 1 levels; a fifth level that is still VT_PTR or VT_SAFEARRAY is
// Malformed. VT_PTR, VT_PTR, VT_I4 gives three levels. hrefs are checked later, by
// CheckReferences.
TypeChain ReadTypeChain(ByteReader& in) {
  TypeChain chain;
  for (int depth = 0; depth <= kMaxTypeDepth; ++depth) {
    TypeLevel level;
    level.vt = in.U16();
    if (level.vt == VT_USERDEFINED) {
      level.href = in.U32();
    }
    chain.push_back(level);
    if (level.vt != VT_PTR && level.vt != VT_SAFEARRAY) {
      return chain;
    }
  }
  throw Malformed{};
}

FunctionModel ReadFunction(ByteReader& in) {
  FunctionModel function;
  function.memid = in.I32();
  const uint8_t kind = in.U8();
  // Only these four invoke kinds are accepted, so the cast below always yields a named value.
  if (kind != INVOKE_FUNC && kind != INVOKE_PROPERTYGET && kind != INVOKE_PROPERTYPUT &&
      kind != INVOKE_PROPERTYPUTREF) {
    throw Malformed{};
  }
  function.invokeKind = static_cast<INVOKEKIND>(kind);
  function.vtableOffset = in.U16();
  function.name = in.Text();
  function.help = in.Text();
  function.result = ReadTypeChain(in);
  const uint32_t params = in.Count(kMinParam);
  for (uint32_t i = 0; i < params; ++i) {
    ParamModel param;
    param.name = in.Text();
    param.flags = in.U16();
    param.type = ReadTypeChain(in);
    function.params.push_back(std::move(param));
  }
  return function;
}

TypeModel ReadType(ByteReader& in) {
  TypeModel type;
  const uint8_t kind = in.U8();
  // Only enums, interfaces and coclasses are accepted as the library's own types.
  if (kind != TKIND_ENUM && kind != TKIND_INTERFACE && kind != TKIND_COCLASS) {
    throw Malformed{};
  }
  type.kind = static_cast<TYPEKIND>(kind);
  type.guid = in.Guid();
  type.name = in.Text();
  type.help = in.Text();
  type.flags = in.U16();
  type.vtableBytes = in.U16();
  const uint32_t implemented = in.Count(8);
  for (uint32_t i = 0; i < implemented; ++i) {
    ImplementedModel entry;
    entry.href = in.U32();
    entry.flags = static_cast<INT>(in.U32());
    type.implemented.push_back(entry);
  }
  const uint32_t functions = in.Count(kMinFunction);
  for (uint32_t i = 0; i < functions; ++i) {
    type.functions.push_back(ReadFunction(in));
  }
  const uint32_t constants = in.Count(kMinConstant);
  for (uint32_t i = 0; i < constants; ++i) {
    ConstantModel constant;
    constant.memid = in.I32();
    constant.name = in.Text();
    constant.help = in.Text();
    constant.value = in.I32();
    type.constants.push_back(std::move(constant));
  }
  // The counts the descriptions hand out are 16-bit.
  if (type.functions.size() > 0xFFFF || type.constants.size() > 0xFFFF || type.implemented.size() > 0xFFFF) {
    throw Malformed{};
  }
  return type;
}

// Same split as TypeLibrary::ByHref: 5 names type 5 and 0x40000002 names reference 2, and either
// must exist.
bool ValidHref(const LibraryModel& library, HREFTYPE href) {
  if (href >= kExternalHref) {
    return href - kExternalHref < library.references.size();
  }
  return href < library.types.size();
}

void CheckChain(const LibraryModel& library, const TypeChain& chain) {
  for (const TypeLevel& level : chain) {
    if (level.vt == VT_USERDEFINED && !ValidHref(library, level.href)) {
      throw Malformed{};
    }
  }
}

// Every reference must name a type that exists.
void CheckReferences(const LibraryModel& library) {
  for (const ReferenceModel& reference : library.references) {
    // Besides an index into imports, UINT32_MAX is accepted as an import value.
    if (reference.import >= library.imports.size() && reference.import != UINT32_MAX) {
      throw Malformed{};
    }
  }
  for (const TypeModel& type : library.types) {
    for (const ImplementedModel& entry : type.implemented) {
      if (!ValidHref(library, entry.href)) {
        throw Malformed{};
      }
    }
    for (const FunctionModel& function : type.functions) {
      CheckChain(library, function.result);
      for (const ParamModel& param : function.params) {
        CheckChain(library, param.type);
      }
    }
  }
}

LibraryModel ReadWhole(ByteReader& in) {
  if (std::memcmp(in.Take(4), kMagic, 4) != 0 || in.U16() != kFormatVersion) {
    throw Malformed{};
  }
  // The reserved u16 is read past without being checked.
  in.U16();
  LibraryModel library;
  library.libid = in.Guid();
  library.major = in.U16();
  library.minor = in.U16();
  library.lcid = in.U32();
  library.syskind = static_cast<SYSKIND>(in.U32());
  library.flags = in.U16();
  library.name = in.Text();
  library.help = in.Text();
  library.helpFile = in.Text();
  library.helpContext = in.U32();
  const uint32_t imports = in.Count(2 * kMinText);
  for (uint32_t i = 0; i < imports; ++i) {
    ImportModel import;
    import.name = in.Text();
    import.file = in.Text();
    library.imports.push_back(std::move(import));
  }
  const uint32_t references = in.Count(16 + kMinText + 8);
  for (uint32_t i = 0; i < references; ++i) {
    ReferenceModel reference;
    reference.guid = in.Guid();
    reference.name = in.Text();
    reference.import = in.U32();
    const uint32_t kind = in.U32();
    if (kind > TKIND_UNION) {
      throw Malformed{};
    }
    reference.kind = static_cast<TYPEKIND>(kind);
    library.references.push_back(std::move(reference));
  }
  const uint32_t types = in.Count(kMinType);
  for (uint32_t i = 0; i < types; ++i) {
    library.types.push_back(ReadType(in));
  }
  // Leftover bytes reject the input, and keeping the type count below kExternalHref keeps every
  // own-type index out of the reference range.
  if (in.Remaining() != 0 || library.types.size() >= kExternalHref) {
    throw Malformed{};
  }
  // Run last because an href may point at a type or reference read after the one naming it.
  CheckReferences(library);
  return library;
}

}  // namespace

// Only Malformed is caught; other exceptions, such as std::bad_alloc, leave this function.
std::optional<LibraryModel> ReadLibrary(std::span<const uint8_t> bytes) {
  ByteReader in(bytes);
  try {
    return ReadWhole(in);
  } catch (const Malformed&) {
    return std::nullopt;
  }
}

}  // namespace qarn::compat::typelib
