// The serialised type library read back through ITypeLib and ITypeInfo must
// say what the member table says: attributes, the coclass, every member with
// its id, kind, slot, parameters and help, every enumeration.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compat/object/ComPtr.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "compat/text/TextConversion.h"
#include "compat/typelib/TypeLib.h"
#include "interfaces/QARNFgenMembers.h"
#include "interfaces/QARNFgenTypeLib.h"

namespace qarn::test {

using namespace interfaces;
namespace {

using compat::Bstr;

// Owning pointer for the COM interfaces read from the library.
template <class T>
using Held = compat::ComPtr<T>;

std::string Text(const Bstr& text) { return text.ToUtf8(); }

// MEMBERID_NIL asks for the name of the type itself, not of one of its members.
std::string NameOf(ITypeInfo* info) {
  Bstr name;
  EXPECT_EQ(info->GetDocumentation(MEMBERID_NIL, name.ReleaseAndGetAddressOf(), nullptr, nullptr, nullptr), S_OK);
  return Text(name);
}

// "BSTR", "double*", "SAFEARRAY(long)*", "IQARNFgenOutput**", "QARNFgenWaveformEnum".
std::string Render(ITypeInfo* owner, const TYPEDESC& desc) {
  switch (desc.vt) {
    case VT_PTR: return Render(owner, *desc.lptdesc) + "*";
    case VT_SAFEARRAY: return "SAFEARRAY(" + Render(owner, *desc.lptdesc) + ")";
    case VT_USERDEFINED: {
      Held<ITypeInfo> referenced;
      if (owner->GetRefTypeInfo(desc.hreftype, referenced.ReleaseAndGetAddressOf()) != S_OK) {
        return "?";
      }
      return NameOf(referenced.Get());
    }
    case VT_BSTR: return "BSTR";
    case VT_BOOL: return "VARIANT_BOOL";
    case VT_I4: return "long";
    case VT_R8: return "double";
    case VT_HRESULT: return "HRESULT";
    default: return "vt" + std::to_string(desc.vt);
  }
}

// Arrays and interfaces get a fixed pointer depth whatever their direction. Any other type gains
// "*" unless it is In; for example, an Out double expects "double*".
std::string Expected(const ParamInfo& param) {
  switch (param.type) {
    case ParamType::DoubleArray: return "SAFEARRAY(double)*";
    case ParamType::LongArray: return "SAFEARRAY(long)*";
    case ParamType::Interface: return std::string(param.typeName) + "**";
    default: break;
  }
  return std::string(param.typeName) + (param.direction == ParamDirection::In ? "" : "*");
}

// Out adds FRETVAL only for the return value. InOut falls through to carry both FIN and FOUT.
USHORT ExpectedFlags(const ParamInfo& param) {
  switch (param.direction) {
    case ParamDirection::In: return PARAMFLAG_FIN;
    case ParamDirection::Out: return param.retval ? PARAMFLAG_FOUT | PARAMFLAG_FRETVAL : PARAMFLAG_FOUT;
    case ParamDirection::InOut: break;
  }
  return PARAMFLAG_FIN | PARAMFLAG_FOUT;
}

// Get and Put map to the property kinds, and Method falls through to INVOKE_FUNC.
INVOKEKIND ExpectedInvokeKind(MemberKind kind) {
  switch (kind) {
    case MemberKind::Get: return INVOKE_PROPERTYGET;
    case MemberKind::Put: return INVOKE_PROPERTYPUT;
    case MemberKind::Method: break;
  }
  return INVOKE_FUNC;
}

class TypeLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test loads a fresh library from the in-memory bytes, independent of any registry.
    ASSERT_EQ(compat::LoadTypeLibFromBytes(TypeLibraryBytes(), library_.ReleaseAndGetAddressOf()), S_OK);
  }

  Held<ITypeLib> library_;
};

TEST_F(TypeLibrary, LibraryAttributes) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(library_->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, LIBID_QARNFgenLib);
  EXPECT_EQ(attr->wMajorVerNum, 3);
  EXPECT_EQ(attr->wMinorVerNum, 13);
  EXPECT_EQ(attr->lcid, 0x409u);
  EXPECT_EQ(attr->syskind, SYS_WIN64);
  library_->ReleaseTLibAttr(attr);
  Bstr name;
  Bstr help;
  Bstr file;
  ASSERT_EQ(library_->GetDocumentation(-1, name.ReleaseAndGetAddressOf(), help.ReleaseAndGetAddressOf(), nullptr,
                                       file.ReleaseAndGetAddressOf()),
            S_OK);
  EXPECT_EQ(Text(name), "QARNFgenLib");
  EXPECT_EQ(Text(help), "IVI QARNFgen 3.13 Type Library");
  EXPECT_EQ(Text(file), "QARNFgen.chm");
  // 35 types. The error test below uses 35 as the first index past them.
  EXPECT_EQ(library_->GetTypeInfoCount(), 35u);
}

TEST_F(TypeLibrary, CoclassImplementsTheInterfacesInOrder) {
  Held<ITypeInfo> coclass;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(CLSID_QARNFgen, coclass.ReleaseAndGetAddressOf()), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(coclass->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_COCLASS);
  EXPECT_NE(attr->wTypeFlags & TYPEFLAG_FCANCREATE, 0);
  ASSERT_EQ(attr->cImplTypes, std::size(kCoclassInterfaces));
  coclass->ReleaseTypeAttr(attr);
  EXPECT_EQ(NameOf(coclass.Get()), "QARNFgen");
  for (UINT i = 0; i < std::size(kCoclassInterfaces); ++i) {
    HREFTYPE href = 0;
    ASSERT_EQ(coclass->GetRefTypeOfImplType(i, &href), S_OK);
    INT flags = -1;
    ASSERT_EQ(coclass->GetImplTypeFlags(i, &flags), S_OK);
    // Only the first implemented interface is flagged as the default.
    EXPECT_EQ(flags, i == 0 ? IMPLTYPEFLAG_FDEFAULT : 0) << i;
    Held<ITypeInfo> implemented;
    ASSERT_EQ(coclass->GetRefTypeInfo(href, implemented.ReleaseAndGetAddressOf()), S_OK);
    TYPEATTR* implementedAttr = nullptr;
    ASSERT_EQ(implemented->GetTypeAttr(&implementedAttr), S_OK);
    EXPECT_EQ(implementedAttr->guid, *kCoclassInterfaces[i]) << i;
    EXPECT_EQ(implementedAttr->typekind, TKIND_INTERFACE);
    implemented->ReleaseTypeAttr(implementedAttr);
  }
  // Used here as an index past the implemented interfaces. A null output is refused with
  // E_INVALIDARG, and a valid output then gets TYPE_E_ELEMENTNOTFOUND.
  EXPECT_EQ(coclass->GetRefTypeOfImplType(28, nullptr), E_INVALIDARG);
  HREFTYPE href = 0;
  EXPECT_EQ(coclass->GetRefTypeOfImplType(28, &href), TYPE_E_ELEMENTNOTFOUND);
}

class InterfaceReadBack : public TypeLibrary, public ::testing::WithParamInterface<const InterfaceInfo*> {};

TEST_P(InterfaceReadBack, MembersEqualTheTable) {
  const InterfaceInfo& iface = *GetParam();
  Held<ITypeInfo> info;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(*iface.iid, info.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(NameOf(info.Get()), iface.name);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
  // Marked for OLE Automation but not dual.
  EXPECT_EQ(attr->wTypeFlags & (TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDUAL), TYPEFLAG_FOLEAUTOMATION);
  ASSERT_EQ(attr->cFuncs, iface.members.size());
  // Exactly one implemented type, which is the base checked next.
  EXPECT_EQ(attr->cImplTypes, 1);
  info->ReleaseTypeAttr(attr);

  HREFTYPE baseHref = 0;
  ASSERT_EQ(info->GetRefTypeOfImplType(0, &baseHref), S_OK);
  Held<ITypeInfo> base;
  ASSERT_EQ(info->GetRefTypeInfo(baseHref, base.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(NameOf(base.Get()), iface.baseName);

  for (UINT i = 0; i < iface.members.size(); ++i) {
    const MemberInfo& row = *iface.members[i];
    FUNCDESC* func = nullptr;
    ASSERT_EQ(info->GetFuncDesc(i, &func), S_OK);
    EXPECT_EQ(func->memid, row.dispatchId) << row.name;
    EXPECT_EQ(func->invkind, ExpectedInvokeKind(row.kind)) << row.name;
    // oVft is a byte offset: the slot times the 8-byte pointer size of the win64 library. For
    // example, slot 7 gives 56.
    EXPECT_EQ(func->oVft, row.slot * 8) << row.name;
    EXPECT_EQ(func->funckind, FUNC_PUREVIRTUAL);
    EXPECT_EQ(func->elemdescFunc.tdesc.vt, VT_HRESULT);
    ASSERT_EQ(static_cast<std::size_t>(func->cParams), row.params.size()) << row.name;
    for (std::size_t p = 0; p < row.params.size(); ++p) {
      const ELEMDESC& param = func->lprgelemdescParam[p];
      EXPECT_EQ(Render(info.Get(), param.tdesc), Expected(row.params[p])) << row.name << " " << p;
      EXPECT_EQ(param.paramdesc.wParamFlags, ExpectedFlags(row.params[p])) << row.name << " " << p;
    }
    info->ReleaseFuncDesc(func);

    // Names of the first function with this id: the getter's where a property has two.
    const MemberInfo* first = row.kind == MemberKind::Put && i > 0 && iface.members[i - 1]->dispatchId == row.dispatchId
                                  ? iface.members[i - 1]
                                  : &row;
    // The expected names are the property name, then each named parameter. Unnamed parameters,
    // such as a put's value, are left out.
    std::vector<std::string> expected = {std::string(first->property)};
    for (const ParamInfo& param : first->params) {
      if (!param.name.empty()) {
        expected.emplace_back(param.name);
      }
    }
    // Room for up to 8 names. Each returned string is adopted by a Bstr so it is freed.
    BSTR names[8] = {};
    UINT count = 0;
    ASSERT_EQ(info->GetNames(row.dispatchId, names, 8, &count), S_OK);
    std::vector<std::string> got;
    for (UINT n = 0; n < count; ++n) {
      got.push_back(Text(Bstr::Adopt(names[n])));
    }
    EXPECT_EQ(got, expected) << row.name;

    Bstr help;
    ASSERT_EQ(info->GetDocumentation(row.dispatchId, nullptr, help.ReleaseAndGetAddressOf(), nullptr, nullptr), S_OK);
    // Help is looked up by dispatch id, so a put shares the getter's help, and that help must not
    // be empty.
    EXPECT_EQ(Text(help), first->help);
    EXPECT_FALSE(first->help.empty()) << row.name;
  }
}

// Only the driver's own interfaces are defined here with members, so only they are read back
// member by member.
std::vector<const InterfaceInfo*> OwnInterfaces() {
  std::vector<const InterfaceInfo*> own;
  for (const InterfaceInfo& iface : kInterfaces) {
    if (iface.driverOwn) {
      own.push_back(&iface);
    }
  }
  return own;
}

INSTANTIATE_TEST_SUITE_P(Driver, InterfaceReadBack, ::testing::ValuesIn(OwnInterfaces()),
                         [](const ::testing::TestParamInfo<const InterfaceInfo*>& info) {
                           return std::string(info.param->name);
                         });

TEST_F(TypeLibrary, RetvalIsValAndPutValuesAreUnnamed) {
  Held<ITypeInfo> info;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(IID_IQARNFgenOutput, info.ReleaseAndGetAddressOf()), S_OK);
  FUNCDESC* func = nullptr;
  // Of the properties sharing this dispatch id, GetNames returns the getter's names, where the
  // return value parameter is named "Val".
  ASSERT_EQ(info->GetFuncDesc(1, &func), S_OK);  // put_Enabled
  EXPECT_EQ(func->invkind, INVOKE_PROPERTYPUT);
  EXPECT_EQ(func->cParams, 2);
  info->ReleaseFuncDesc(func);
  BSTR names[4] = {};
  UINT count = 0;
  ASSERT_EQ(info->GetNames(0x60010000, names, 4, &count), S_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(Text(Bstr::Adopt(names[2])), "Val");
  // names[2] was adopted and freed by its Bstr; the other two are freed here.
  SysFreeString(names[0]);
  SysFreeString(names[1]);
}

TEST_F(TypeLibrary, EnumerationsEqualTheTable) {
  for (const EnumInfo& enumeration : kEnumerations) {
    // Enumerations without an id are not in the library under a GUID, so they are skipped.
    if (enumeration.id == nullptr) {
      continue;
    }
    Held<ITypeInfo> info;
    ASSERT_EQ(library_->GetTypeInfoOfGuid(*enumeration.id, info.ReleaseAndGetAddressOf()), S_OK) << enumeration.name;
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_ENUM);
    ASSERT_EQ(attr->cVars, enumeration.constants.size());
    info->ReleaseTypeAttr(attr);
    Bstr name;
    Bstr help;
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.ReleaseAndGetAddressOf(), help.ReleaseAndGetAddressOf(),
                                     nullptr, nullptr),
              S_OK);
    EXPECT_EQ(Text(name), enumeration.name);
    EXPECT_EQ(Text(help), enumeration.help);
    for (UINT i = 0; i < enumeration.constants.size(); ++i) {
      VARDESC* var = nullptr;
      ASSERT_EQ(info->GetVarDesc(i, &var), S_OK);
      EXPECT_EQ(var->varkind, VAR_CONST);
      // Every constant must be stored as a VT_I4 value.
      ASSERT_EQ(var->lpvarValue->vt, VT_I4);
      EXPECT_EQ(var->lpvarValue->lVal, enumeration.constants[i].value);
      Bstr constantName;
      EXPECT_EQ(info->GetDocumentation(var->memid, constantName.ReleaseAndGetAddressOf(), nullptr, nullptr, nullptr),
                S_OK);
      EXPECT_EQ(Text(constantName), enumeration.constants[i].name);
      info->ReleaseVarDesc(var);
    }
  }
}

// IIviDriver comes from another library, so it appears as a referenced type with a name and GUID
// but no functions. Asking for its containing library fails, while the driver's own interface
// reports this very library and its own index.
TEST_F(TypeLibrary, ReferencedIviInterfacesHaveNameAndId) {
  Held<ITypeInfo> root;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(IID_IQARNFgen, root.ReleaseAndGetAddressOf()), S_OK);
  HREFTYPE href = 0;
  ASSERT_EQ(root->GetRefTypeOfImplType(0, &href), S_OK);
  Held<ITypeInfo> base;
  ASSERT_EQ(root->GetRefTypeInfo(href, base.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(NameOf(base.Get()), "IIviDriver");
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(base->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, IID_IIviDriver);
  EXPECT_EQ(attr->cFuncs, 0);
  base->ReleaseTypeAttr(attr);
  Held<ITypeLib> containing;
  EXPECT_EQ(base->GetContainingTypeLib(containing.ReleaseAndGetAddressOf(), nullptr), TYPE_E_CANTLOADLIBRARY);
  Held<ITypeLib> own;
  UINT index = 99;
  ASSERT_EQ(root->GetContainingTypeLib(own.ReleaseAndGetAddressOf(), &index), S_OK);
  EXPECT_EQ(own.Get(), library_.Get());
  TYPEKIND kind = TKIND_ALIAS;
  ASSERT_EQ(library_->GetTypeInfoType(index, &kind), S_OK);
  EXPECT_EQ(kind, TKIND_INTERFACE);
}

// Null outputs are refused with E_INVALIDARG. Lookups past the end or of unknown ids give
// TYPE_E_ELEMENTNOTFOUND: index 35, IIviDriver, which is only referenced, function index 4 of
// IQARNFgenPlatform, an unknown member id and an unknown type handle. GetIDsOfNames is not
// implemented.
TEST_F(TypeLibrary, RefusesBadArgumentsAndUnknownElements) {
  EXPECT_EQ(library_->GetTypeInfo(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(library_->GetLibAttr(nullptr), E_INVALIDARG);
  EXPECT_EQ(library_->GetTypeInfoOfGuid(IID_IIviDriver, nullptr), E_INVALIDARG);
  Held<ITypeInfo> info;
  EXPECT_EQ(library_->GetTypeInfo(35, info.ReleaseAndGetAddressOf()), TYPE_E_ELEMENTNOTFOUND);
  // A failed lookup must leave the output null.
  EXPECT_EQ(info.Get(), nullptr);
  EXPECT_EQ(library_->GetTypeInfoOfGuid(IID_IIviDriver, info.ReleaseAndGetAddressOf()), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(library_->GetDocumentation(35, nullptr, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
  ASSERT_EQ(library_->GetTypeInfoOfGuid(IID_IQARNFgenPlatform, info.ReleaseAndGetAddressOf()), S_OK);
  FUNCDESC* func = nullptr;
  EXPECT_EQ(info->GetFuncDesc(4, &func), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(info->GetFuncDesc(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(info->GetTypeAttr(nullptr), E_INVALIDARG);
  UINT count = 0;
  BSTR name = nullptr;
  EXPECT_EQ(info->GetNames(0x12345, &name, 1, &count), TYPE_E_ELEMENTNOTFOUND);
  Held<ITypeInfo> referenced;
  EXPECT_EQ(info->GetRefTypeInfo(0x4000FFFF, referenced.ReleaseAndGetAddressOf()), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(info->GetIDsOfNames(nullptr, 0, nullptr), E_NOTIMPL);
}

}  // namespace
}  // namespace qarn::test
