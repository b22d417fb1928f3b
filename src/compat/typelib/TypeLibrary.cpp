/*
 * Serves ITypeLib and ITypeInfo from a LibraryModel that TypeLibrary owns and does not change
 * after construction. TypeLibrary builds one TypeInfoObject per own type and one per referenced
 * type, each pointing into the model. Those objects forward AddRef and Release to the library, so
 * a handed-out type info keeps the whole library alive and is destroyed with it. Descriptions
 * handed out as raw structures (TYPEATTR, FUNCDESC, VARDESC, TLIBATTR) are built in heap holders.
 * The holders stay in a mutex-guarded map, keyed by the handed-out address, until the matching
 * Release call hands that address back.
 */
#include "compat/typelib/TypeLibrary.h"

#include <deque>
#include <new>

#include "compat/text/SysString.h"
#include "compat/typelib/CallGuard.h"
#include "compat/typelib/TypeLibFormat.h"

namespace qarn::compat::typelib {
namespace {

// The TYPEATTR lives inside the holder, so the address handed out stays valid until
// ReleaseTypeAttr forgets the holder.
struct TypeAttrHolder final : TypeLibrary::Description {
  TYPEATTR attr{};
};

// levels is a deque because appending to a deque never moves existing elements, so lptdesc
// pointers into earlier levels stay valid. params is sized once before it is filled, so its data()
// stays stable too.
struct FuncDescHolder final : TypeLibrary::Description {
  FUNCDESC desc{};
  std::vector<ELEMDESC> params;
  std::deque<TYPEDESC> levels;
};

struct VarDescHolder final : TypeLibrary::Description {
  VARDESC desc{};
  // The constant's value, which desc.lpvarValue points at.
  VARIANT value{};
};

struct LibAttrHolder final : TypeLibrary::Description {
  TLIBATTR attr{};
};

// Appends one stored TYPEDESC per pointer or array level. For {VT_PTR, VT_USERDEFINED href 3}, out
// gets VT_PTR, and its lptdesc points at a stored TYPEDESC with hreftype 3. The reader guarantees
// every chain ends in a non-pointer level, so at + 1 stays in range.
void FillTypeDesc(TYPEDESC& out, const TypeChain& chain, std::size_t at, std::deque<TYPEDESC>& store) {
  out.vt = chain[at].vt;
  // lptdesc and hreftype share TYPEDESC's union, so this clears it before either is set.
  out.lptdesc = nullptr;
  if (out.vt == VT_PTR || out.vt == VT_SAFEARRAY) {
    TYPEDESC& next = store.emplace_back();
    out.lptdesc = &next;
    FillTypeDesc(next, chain, at + 1, store);
  } else if (out.vt == VT_USERDEFINED) {
    out.hreftype = chain[at].href;
  }
}

// Writes a new BSTR of the text into *out when out is given.
HRESULT SetText(BSTR* out, const std::u16string& text) noexcept {
  // Skipping a null out lets callers ask for any subset of the texts.
  if (out == nullptr) {
    return S_OK;
  }
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Every output is cleared first, so the cleanup below frees only strings this call allocated
// (SysFreeString of null does nothing). The help context is always 0 here;
// TypeLibrary::GetDocumentation fills in the library's own afterwards.
HRESULT Documentation(const std::u16string& name, const std::u16string& help, const std::u16string& helpFile,
                      BSTR* pName, BSTR* pDoc, DWORD* pContext, BSTR* pFile) noexcept {
  if (pName != nullptr) {
    *pName = nullptr;
  }
  if (pDoc != nullptr) {
    *pDoc = nullptr;
  }
  if (pFile != nullptr) {
    *pFile = nullptr;
  }
  if (pContext != nullptr) {
    *pContext = 0;
  }
  if (FAILED(SetText(pName, name)) || FAILED(SetText(pDoc, help)) || FAILED(SetText(pFile, helpFile))) {
    for (BSTR* out : {pName, pDoc, pFile}) {
      if (out != nullptr) {
        SysFreeString(*out);
        *out = nullptr;
      }
    }
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

}  // namespace

// ---------------------------------------------------------------- TypeInfoObject

HRESULT TypeInfoObject::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) {
    return E_POINTER;
  }
  // The AddRef goes to the library's count, like every reference to a type info.
  if (riid == IID_IUnknown || riid == IID_ITypeInfo) {
    *ppv = static_cast<ITypeInfo*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

// Type infos have no count of their own; the library owns them and deletes them when its own count
// reaches zero.
ULONG TypeInfoObject::AddRef() { return library_.AddRef(); }
ULONG TypeInfoObject::Release() { return library_.Release(); }

HRESULT TypeInfoObject::GetTypeAttr(TYPEATTR** ppTypeAttr) {
  if (ppTypeAttr == nullptr) {
    return E_INVALIDARG;
  }
  *ppTypeAttr = nullptr;
  return Guarded([&] {
    auto holder = std::make_unique<TypeAttrHolder>();
    TYPEATTR& attr = holder->attr;
    attr.lcid = library_.Model().lcid;
    attr.memidConstructor = MEMBERID_NIL;
    attr.memidDestructor = MEMBERID_NIL;
    attr.cbAlignment = 8;
    attr.tdescAlias.vt = VT_EMPTY;
    // A null type_ means this object describes a referenced type, of which only the guid and kind
    // are known.
    if (type_ != nullptr) {
      attr.guid = type_->guid;
      attr.typekind = type_->kind;
      // These casts cannot truncate: the reader rejects a type with more than 0xFFFF functions,
      // constants or implemented types.
      attr.cFuncs = static_cast<WORD>(type_->functions.size());
      attr.cVars = static_cast<WORD>(type_->constants.size());
      attr.cImplTypes = static_cast<WORD>(type_->implemented.size());
      attr.cbSizeVft = type_->vtableBytes;
      attr.wTypeFlags = type_->flags;
      // Enums report 4 bytes, every other type 8.
      attr.cbSizeInstance = type_->kind == TKIND_ENUM ? 4 : 8;
    } else {
      attr.guid = reference_->guid;
      attr.typekind = reference_->kind;
      attr.cbSizeInstance = 8;
    }
    TYPEATTR* handedOut = &holder->attr;
    // The pointer is taken before the holder is moved into the map, and it stays kept until
    // ReleaseTypeAttr passes it back.
    library_.Keep(handedOut, std::move(holder));
    *ppTypeAttr = handedOut;
    return S_OK;
  });
}

HRESULT TypeInfoObject::GetTypeComp(ITypeComp** ppTComp) {
  if (ppTComp != nullptr) {
    *ppTComp = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT TypeInfoObject::GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) {
  if (ppFuncDesc == nullptr) {
    return E_INVALIDARG;
  }
  *ppFuncDesc = nullptr;
  // Checked before Guarded; a referenced type has no functions, so it gives TYPE_E_ELEMENTNOTFOUND
  // for any index.
  if (type_ == nullptr || index >= type_->functions.size()) {
    return TYPE_E_ELEMENTNOTFOUND;
  }
  return Guarded([&] {
    const FunctionModel& function = type_->functions[index];
    auto holder = std::make_unique<FuncDescHolder>();
    FUNCDESC& desc = holder->desc;
    desc.memid = function.memid;
    desc.funckind = FUNC_PUREVIRTUAL;
    desc.invkind = function.invokeKind;
    desc.callconv = CC_STDCALL;
    desc.cParams = static_cast<SHORT>(function.params.size());
    desc.oVft = static_cast<SHORT>(function.vtableOffset);
    // Result and parameter types share holder->levels, so they live exactly as long as the
    // FUNCDESC and go together in ReleaseFuncDesc.
    FillTypeDesc(desc.elemdescFunc.tdesc, function.result, 0, holder->levels);
    holder->params.resize(function.params.size());
    for (std::size_t i = 0; i < function.params.size(); ++i) {
      ELEMDESC& param = holder->params[i];
      FillTypeDesc(param.tdesc, function.params[i].type, 0, holder->levels);
      param.paramdesc.pparamdescex = nullptr;
      param.paramdesc.wParamFlags = function.params[i].flags;
    }
    // A function without parameters hands out a null array rather than data() of an empty vector.
    desc.lprgelemdescParam = holder->params.empty() ? nullptr : holder->params.data();
    FUNCDESC* handedOut = &holder->desc;
    library_.Keep(handedOut, std::move(holder));
    *ppFuncDesc = handedOut;
    return S_OK;
  });
}

HRESULT TypeInfoObject::GetVarDesc(UINT index, VARDESC** ppVarDesc) {
  if (ppVarDesc == nullptr) {
    return E_INVALIDARG;
  }
  *ppVarDesc = nullptr;
  if (type_ == nullptr || index >= type_->constants.size()) {
    return TYPE_E_ELEMENTNOTFOUND;
  }
  return Guarded([&] {
    const ConstantModel& constant = type_->constants[index];
    auto holder = std::make_unique<VarDescHolder>();
    holder->value.vt = VT_I4;
    holder->value.lVal = constant.value;
    VARDESC& desc = holder->desc;
    // Every constant is a VT_I4 VAR_CONST; lpvarValue points into the holder, so it stays valid
    // until ReleaseVarDesc.
    desc.memid = constant.memid;
    desc.lpvarValue = &holder->value;
    desc.elemdescVar.tdesc.vt = VT_I4;
    desc.varkind = VAR_CONST;
    VARDESC* handedOut = &holder->desc;
    library_.Keep(handedOut, std::move(holder));
    *ppVarDesc = handedOut;
    return S_OK;
  });
}

// Linear scan returning the first match, so with duplicate memids the earlier function wins; a
// referenced type finds nothing.
const FunctionModel* TypeInfoObject::FunctionById(MEMBERID memid) const {
  if (type_ != nullptr) {
    for (const FunctionModel& function : type_->functions) {
      if (function.memid == memid) {
        return &function;
      }
    }
  }
  return nullptr;
}

const ConstantModel* TypeInfoObject::ConstantById(MEMBERID memid) const {
  if (type_ != nullptr) {
    for (const ConstantModel& constant : type_->constants) {
      if (constant.memid == memid) {
        return &constant;
      }
    }
  }
  return nullptr;
}

// Functions are searched before constants. The function's name comes first, then each named
// parameter: for Put(value) with an unnamed value, only "Put" is listed. cMaxNames caps the
// output, so 0 gives S_OK with nothing written, and an allocation failure frees the names already
// written.
HRESULT TypeInfoObject::GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) {
  if (rgBstrNames == nullptr || pcNames == nullptr) {
    return E_INVALIDARG;
  }
  *pcNames = 0;
  std::vector<const std::u16string*> names;
  if (const FunctionModel* function = FunctionById(memid)) {
    names.push_back(&function->name);
    for (const ParamModel& param : function->params) {
      // A put's value has no name, and none is listed.
      if (!param.name.empty()) {
        names.push_back(&param.name);
      }
    }
  } else if (const ConstantModel* constant = ConstantById(memid)) {
    names.push_back(&constant->name);
  } else {
    return TYPE_E_ELEMENTNOTFOUND;
  }
  UINT written = 0;
  for (const std::u16string* name : names) {
    if (written == cMaxNames) {
      break;
    }
    rgBstrNames[written] = SysAllocStringLen(name->data(), static_cast<UINT>(name->size()));
    if (rgBstrNames[written] == nullptr) {
      for (UINT i = 0; i < written; ++i) {
        SysFreeString(rgBstrNames[i]);
        rgBstrNames[i] = nullptr;
      }
      return E_OUTOFMEMORY;
    }
    ++written;
  }
  *pcNames = written;
  return S_OK;
}

HRESULT TypeInfoObject::GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) {
  if (pRefType == nullptr) {
    return E_INVALIDARG;
  }
  if (type_ == nullptr || index >= type_->implemented.size()) {
    return TYPE_E_ELEMENTNOTFOUND;
  }
  *pRefType = type_->implemented[index].href;
  return S_OK;
}

HRESULT TypeInfoObject::GetImplTypeFlags(UINT index, INT* pImplTypeFlags) {
  if (pImplTypeFlags == nullptr) {
    return E_INVALIDARG;
  }
  if (type_ == nullptr || index >= type_->implemented.size()) {
    return TYPE_E_ELEMENTNOTFOUND;
  }
  *pImplTypeFlags = type_->implemented[index].flags;
  return S_OK;
}

HRESULT TypeInfoObject::GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) { return E_NOTIMPL; }

HRESULT TypeInfoObject::Invoke(void*, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return E_NOTIMPL; }

// MEMBERID_NIL describes the type itself; a referenced type then gives only its name, with empty
// help and help file. Members use the library's help file, and the help context is 0 in every case
// here.
HRESULT TypeInfoObject::GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                         BSTR* pBstrHelpFile) {
  const std::u16string& helpFile = library_.Model().helpFile;
  if (memid == MEMBERID_NIL) {
    if (type_ != nullptr) {
      return Documentation(type_->name, type_->help, helpFile, pBstrName, pBstrDocString, pdwHelpContext,
                           pBstrHelpFile);
    }
    return Documentation(reference_->name, {}, {}, pBstrName, pBstrDocString, pdwHelpContext, pBstrHelpFile);
  }
  if (const FunctionModel* function = FunctionById(memid)) {
    return Documentation(function->name, function->help, helpFile, pBstrName, pBstrDocString, pdwHelpContext,
                         pBstrHelpFile);
  }
  if (const ConstantModel* constant = ConstantById(memid)) {
    return Documentation(constant->name, constant->help, helpFile, pBstrName, pBstrDocString, pdwHelpContext,
                         pBstrHelpFile);
  }
  return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT TypeInfoObject::GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) { return E_NOTIMPL; }

// The href is resolved against the whole library, not this type: own types by index, references
// from kExternalHref up. The AddRef goes to the library.
HRESULT TypeInfoObject::GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) {
  if (ppTInfo == nullptr) {
    return E_INVALIDARG;
  }
  *ppTInfo = nullptr;
  TypeInfoObject* found = library_.ByHref(hRefType);
  if (found == nullptr) {
    return TYPE_E_ELEMENTNOTFOUND;
  }
  found->AddRef();
  *ppTInfo = found;
  return S_OK;
}

HRESULT TypeInfoObject::AddressOfMember(MEMBERID, INVOKEKIND, void** ppv) {
  if (ppv != nullptr) {
    *ppv = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT TypeInfoObject::CreateInstance(IUnknown*, REFIID, void** ppvObj) {
  if (ppvObj != nullptr) {
    *ppvObj = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT TypeInfoObject::GetMops(MEMBERID, BSTR* pBstrMops) {
  if (pBstrMops != nullptr) {
    *pBstrMops = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT TypeInfoObject::GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) {
  if (ppTLib == nullptr) {
    return E_INVALIDARG;
  }
  *ppTLib = nullptr;
  // A referenced type lives in a library this layer does not have.
  if (type_ == nullptr) {
    return TYPE_E_CANTLOADLIBRARY;
  }
  library_.AddRef();
  *ppTLib = &library_;
  // index_ is the type's position in the library, the same index GetTypeInfo takes.
  if (pIndex != nullptr) {
    *pIndex = index_;
  }
  return S_OK;
}

// Forget ignores any pointer this library did not hand out.
void TypeInfoObject::ReleaseTypeAttr(TYPEATTR* pTypeAttr) { library_.Forget(pTypeAttr); }
void TypeInfoObject::ReleaseFuncDesc(FUNCDESC* pFuncDesc) { library_.Forget(pFuncDesc); }
void TypeInfoObject::ReleaseVarDesc(VARDESC* pVarDesc) { library_.Forget(pVarDesc); }

// ---------------------------------------------------------------- TypeLibrary

TypeLibrary::TypeLibrary(LibraryModel model) : model_(std::move(model)) {
  // These pointers into model_ stay valid because model_ is not changed after construction.
  // Referenced types get index 0, which GetContainingTypeLib never reports because it refuses
  // them.
  for (std::size_t i = 0; i < model_.types.size(); ++i) {
    types_.push_back(std::make_unique<TypeInfoObject>(*this, &model_.types[i], nullptr, static_cast<UINT>(i)));
  }
  for (const ReferenceModel& reference : model_.references) {
    referenced_.push_back(std::make_unique<TypeInfoObject>(*this, nullptr, &reference, 0));
  }
}

TypeLibrary::~TypeLibrary() = default;

HRESULT TypeLibrary::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) {
    return E_POINTER;
  }
  if (riid == IID_IUnknown || riid == IID_ITypeLib) {
    *ppv = static_cast<ITypeLib*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG TypeLibrary::AddRef() { return ++references_; }

// Deleting the library also deletes every TypeInfoObject and every description not yet released.
ULONG TypeLibrary::Release() {
  const ULONG left = --references_;
  if (left == 0) {
    delete this;
  }
  return left;
}

UINT TypeLibrary::GetTypeInfoCount() { return static_cast<UINT>(types_.size()); }

HRESULT TypeLibrary::GetTypeInfo(UINT index, ITypeInfo** ppTInfo) {
  if (ppTInfo == nullptr) {
    return E_INVALIDARG;
  }
  *ppTInfo = nullptr;
  if (index >= types_.size()) {
    return TYPE_E_ELEMENTNOTFOUND;
  }
  // Counted on the library because the type info handed out forwards its AddRef and Release there.
  AddRef();
  *ppTInfo = types_[index].get();
  return S_OK;
}

HRESULT TypeLibrary::GetTypeInfoType(UINT index, TYPEKIND* pTKind) {
  if (pTKind == nullptr) {
    return E_INVALIDARG;
  }
  if (index >= types_.size()) {
    return TYPE_E_ELEMENTNOTFOUND;
  }
  *pTKind = model_.types[index].kind;
  return S_OK;
}

HRESULT TypeLibrary::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) {
  if (ppTinfo == nullptr) {
    return E_INVALIDARG;
  }
  *ppTinfo = nullptr;
  // Returns the first own type with that guid; referenced types are not searched.
  for (std::size_t i = 0; i < model_.types.size(); ++i) {
    if (model_.types[i].guid == guid) {
      AddRef();
      *ppTinfo = types_[i].get();
      return S_OK;
    }
  }
  return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT TypeLibrary::GetLibAttr(TLIBATTR** ppTLibAttr) {
  if (ppTLibAttr == nullptr) {
    return E_INVALIDARG;
  }
  *ppTLibAttr = nullptr;
  return Guarded([&] {
    auto holder = std::make_unique<LibAttrHolder>();
    // Fields in TLIBATTR's order: guid, lcid, syskind, major, minor, flags.
    holder->attr = {model_.libid, model_.lcid, model_.syskind, model_.major, model_.minor, model_.flags};
    TLIBATTR* handedOut = &holder->attr;
    Keep(handedOut, std::move(holder));
    *ppTLibAttr = handedOut;
    return S_OK;
  });
}

HRESULT TypeLibrary::GetTypeComp(ITypeComp** ppTComp) {
  if (ppTComp != nullptr) {
    *ppTComp = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT TypeLibrary::GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                      BSTR* pBstrHelpFile) {
  // Index -1 describes the library itself and, unlike a type, reports the library's help context;
  // other indices defer to that type's MEMBERID_NIL documentation.
  if (index == -1) {
    const HRESULT result = Documentation(model_.name, model_.help, model_.helpFile, pBstrName, pBstrDocString,
                                         pdwHelpContext, pBstrHelpFile);
    if (SUCCEEDED(result) && pdwHelpContext != nullptr) {
      *pdwHelpContext = model_.helpContext;
    }
    return result;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= types_.size()) {
    return TYPE_E_ELEMENTNOTFOUND;
  }
  return types_[static_cast<std::size_t>(index)]->GetDocumentation(MEMBERID_NIL, pBstrName, pBstrDocString,
                                                                   pdwHelpContext, pBstrHelpFile);
}

HRESULT TypeLibrary::IsName(LPOLESTR, ULONG, BOOL*) { return E_NOTIMPL; }

HRESULT TypeLibrary::FindName(LPOLESTR, ULONG, ITypeInfo**, MEMBERID*, USHORT*) { return E_NOTIMPL; }

void TypeLibrary::ReleaseTLibAttr(TLIBATTR* pTLibAttr) { Forget(pTLibAttr); }

// Uses the same split as the reader's ValidHref, so every href that passed the reader resolves
// here.
TypeInfoObject* TypeLibrary::ByHref(HREFTYPE href) noexcept {
  if (href >= kExternalHref) {
    const std::size_t at = href - kExternalHref;
    return at < referenced_.size() ? referenced_[at].get() : nullptr;
  }
  return href < types_.size() ? types_[href].get() : nullptr;
}

// The lock lets descriptions be handed out and released from several threads at once.
void TypeLibrary::Keep(const void* handedOut, std::unique_ptr<Description> description) {
  const std::lock_guard guard(mutex_);
  handedOut_.emplace(handedOut, std::move(description));
}

void TypeLibrary::Forget(const void* handedOut) noexcept {
  // Declared before the guard, so the holder is destroyed only after the mutex is released.
  std::unique_ptr<Description> released;
  const std::lock_guard guard(mutex_);
  if (const auto found = handedOut_.find(handedOut); found != handedOut_.end()) {
    released = std::move(found->second);
    handedOut_.erase(found);
  }
}

}  // namespace qarn::compat::typelib
