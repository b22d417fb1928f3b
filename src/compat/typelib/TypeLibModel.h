#pragma once
// A type library as read from its serialised form: plain values, checked
// when read, from which the ITypeLib and ITypeInfo objects answer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compat/typelib/TypeInfo.h"

namespace qarn::compat::typelib {

// One level of a type description: VT_PTR and VT_SAFEARRAY levels are
// followed by the level they point at or hold.
struct TypeLevel {
  VARTYPE vt = VT_EMPTY;
  HREFTYPE href = 0;  // VT_USERDEFINED
};
using TypeChain = std::vector<TypeLevel>;

struct ParamModel {
  std::u16string name;
  USHORT flags = 0;
  TypeChain type;
};

struct FunctionModel {
  MEMBERID memid = 0;
  INVOKEKIND invokeKind = INVOKE_FUNC;
  uint16_t vtableOffset = 0;
  std::u16string name;
  std::u16string help;
  TypeChain result;
  std::vector<ParamModel> params;
};

struct ConstantModel {
  MEMBERID memid = 0;
  std::u16string name;
  std::u16string help;
  int32_t value = 0;
};

struct ImplementedModel {
  HREFTYPE href = 0;
  INT flags = 0;
};

struct TypeModel {
  TYPEKIND kind = TKIND_INTERFACE;
  GUID guid{};
  std::u16string name;
  std::u16string help;
  WORD flags = 0;
  WORD vtableBytes = 0;
  std::vector<ImplementedModel> implemented;
  std::vector<FunctionModel> functions;
  std::vector<ConstantModel> constants;
};

struct ImportModel {
  std::u16string name;
  std::u16string file;
};

// A type of an imported library, known by name and id only.
struct ReferenceModel {
  GUID guid{};
  std::u16string name;
  uint32_t import = 0;
  TYPEKIND kind = TKIND_INTERFACE;
};

struct LibraryModel {
  GUID libid{};
  WORD major = 0;
  WORD minor = 0;
  LCID lcid = 0;
  SYSKIND syskind = SYS_WIN64;
  WORD flags = 0;
  std::u16string name;
  std::u16string help;
  std::u16string helpFile;
  DWORD helpContext = 0;
  std::vector<ImportModel> imports;
  std::vector<ReferenceModel> references;
  std::vector<TypeModel> types;
};

// The library, or nothing when the bytes are not a whole, consistent one:
// every count, text and reference is bounded by the data.
std::optional<LibraryModel> ReadLibrary(std::span<const uint8_t> bytes);

}  // namespace qarn::compat::typelib
