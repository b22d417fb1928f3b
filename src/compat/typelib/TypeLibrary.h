#pragma once
// The ITypeLib object over a read library, and the ITypeInfo objects of its
// types and of the imported types it refers to. The type infos belong to
// the library: they share its reference count, so a type info keeps the
// whole library alive and there is no cycle to break.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "compat/typelib/TypeLibModel.h"

namespace qarn::compat::typelib {

class TypeLibrary;

// One type: of this library (model set) or a referenced one.
class TypeInfoObject final : public ITypeInfo {
 public:
  TypeInfoObject(TypeLibrary& library, const TypeModel* type, const ReferenceModel* reference, UINT index)
      : library_(library), type_(type), reference_(reference), index_(index) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetTypeAttr(TYPEATTR** ppTypeAttr) override;
  HRESULT GetTypeComp(ITypeComp** ppTComp) override;
  HRESULT GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) override;
  HRESULT GetVarDesc(UINT index, VARDESC** ppVarDesc) override;
  HRESULT GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) override;
  HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) override;
  HRESULT GetImplTypeFlags(UINT index, INT* pImplTypeFlags) override;
  HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override;
  HRESULT Invoke(void* pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                 EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
  HRESULT GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                           BSTR* pBstrHelpFile) override;
  HRESULT GetDllEntry(MEMBERID memid, INVOKEKIND invKind, BSTR* pBstrDllName, BSTR* pBstrName,
                      WORD* pwOrdinal) override;
  HRESULT GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) override;
  HRESULT AddressOfMember(MEMBERID memid, INVOKEKIND invKind, void** ppv) override;
  HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObj) override;
  HRESULT GetMops(MEMBERID memid, BSTR* pBstrMops) override;
  HRESULT GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) override;
  void ReleaseTypeAttr(TYPEATTR* pTypeAttr) override;
  void ReleaseFuncDesc(FUNCDESC* pFuncDesc) override;
  void ReleaseVarDesc(VARDESC* pVarDesc) override;

 private:
  const FunctionModel* FunctionById(MEMBERID memid) const;
  const ConstantModel* ConstantById(MEMBERID memid) const;

  TypeLibrary& library_;
  const TypeModel* type_;            // null for a referenced type
  const ReferenceModel* reference_;  // null for a type of this library
  UINT index_;
};

class TypeLibrary final : public ITypeLib {
 public:
  explicit TypeLibrary(LibraryModel model);
  TypeLibrary(const TypeLibrary&) = delete;
  TypeLibrary& operator=(const TypeLibrary&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  UINT GetTypeInfoCount() override;
  HRESULT GetTypeInfo(UINT index, ITypeInfo** ppTInfo) override;
  HRESULT GetTypeInfoType(UINT index, TYPEKIND* pTKind) override;
  HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) override;
  HRESULT GetLibAttr(TLIBATTR** ppTLibAttr) override;
  HRESULT GetTypeComp(ITypeComp** ppTComp) override;
  HRESULT GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                           BSTR* pBstrHelpFile) override;
  HRESULT IsName(LPOLESTR szNameBuf, ULONG lHashVal, BOOL* pfName) override;
  HRESULT FindName(LPOLESTR szNameBuf, ULONG lHashVal, ITypeInfo** ppTInfo, MEMBERID* rgMemId,
                   USHORT* pcFound) override;
  void ReleaseTLibAttr(TLIBATTR* pTLibAttr) override;

  const LibraryModel& Model() const noexcept { return model_; }
  // The type info an href names, or null.
  TypeInfoObject* ByHref(HREFTYPE href) noexcept;

  // Descriptions handed out stay owned here until released (or the library goes).
  struct Description {
    virtual ~Description() = default;
  };
  void Keep(const void* handedOut, std::unique_ptr<Description> description);
  void Forget(const void* handedOut) noexcept;

 private:
  ~TypeLibrary();

  std::atomic<ULONG> references_{1};
  LibraryModel model_;
  std::vector<std::unique_ptr<TypeInfoObject>> types_;
  std::vector<std::unique_ptr<TypeInfoObject>> referenced_;
  std::mutex mutex_;
  std::map<const void*, std::unique_ptr<Description>> handedOut_;
};

}  // namespace qarn::compat::typelib
