#pragma once

// Calling and serving methods by name through IDispatch.

#include <span>
#include <string_view>

#include "compat/automation/Dispatch.h"
#include "compat/base/Export.h"
#include "compat/base/HResults.h"

namespace qarn::compat {

// Looks the name up with GetIDsOfNames, then invokes it as a method with
// the arguments given in their declared order (they are passed last-first,
// as Invoke expects). result may be null. Returns the first failure.
QARN_COMPAT_API HRESULT InvokeMethodByName(IDispatch* target, std::u16string_view name,
                                           std::span<const VARIANT> arguments, VARIANT* result,
                                           LCID lcid = LOCALE_USER_DEFAULT) noexcept;

// Positional argument number position (0 = first declared) of an Invoke,
// converted to vt into *out (which must hold nothing). DISP_E_BADPARAMCOUNT
// when there are fewer arguments; conversion failures as VariantChangeType.
QARN_COMPAT_API HRESULT GetDispatchArgument(const DISPPARAMS& params, UINT position, VARTYPE vt, VARIANT* out) noexcept;

// One method that a DispatchByName object serves.
template <class Object>
struct DispatchMethod {
  std::u16string_view name;  // matched without regard to ASCII case
  HRESULT (Object::*method)(const DISPPARAMS& params, VARIANT* result);
};

// Member names match without regard to ASCII case.
QARN_COMPAT_API bool DispatchNamesMatch(std::u16string_view a, std::u16string_view b) noexcept;

// IDispatch for an object that offers a few methods by name: Object derives
// from DispatchByName<Object> and provides
//   static std::span<const DispatchMethod<Object>> DispatchMethods();
// Dispatch ids are 1 + the method's index. Only DISPATCH_METHOD calls with
// positional arguments are served.
template <class Object>
class DispatchByName : public IDispatch {
 public:
  HRESULT GetTypeInfoCount(UINT* pctinfo) override {
    if (pctinfo == nullptr) {
      return E_POINTER;
    }
    *pctinfo = 0;
    return S_OK;
  }

  HRESULT GetTypeInfo(UINT /*iTInfo*/, LCID /*lcid*/, ITypeInfo** ppTInfo) override {
    if (ppTInfo != nullptr) {
      *ppTInfo = nullptr;
    }
    return DISP_E_BADINDEX;
  }

  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID /*lcid*/, DISPID* rgDispId) override {
    if (riid != IID_NULL) {
      return DISP_E_UNKNOWNINTERFACE;
    }
    if (rgszNames == nullptr || rgDispId == nullptr || cNames == 0) {
      return E_INVALIDARG;
    }
    // Only the member name; argument names are unknown.
    HRESULT hr = cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    for (UINT i = 1; i < cNames; ++i) {
      rgDispId[i] = DISPID_UNKNOWN;
    }
    const int index = rgszNames[0] == nullptr ? -1 : FindMethod(rgszNames[0]);
    rgDispId[0] = index < 0 ? DISPID_UNKNOWN : index + 1;
    return index < 0 ? DISP_E_UNKNOWNNAME : hr;
  }

  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID /*lcid*/, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* /*pExcepInfo*/, UINT* /*puArgErr*/) override {
    const auto methods = Object::DispatchMethods();
    if (riid != IID_NULL) {
      return DISP_E_UNKNOWNINTERFACE;
    }
    if (dispIdMember < 1 || static_cast<std::size_t>(dispIdMember) > methods.size() ||
        (wFlags & DISPATCH_METHOD) == 0) {
      return DISP_E_MEMBERNOTFOUND;
    }
    if (pDispParams == nullptr) {
      return E_INVALIDARG;
    }
    if (pDispParams->cNamedArgs != 0) {
      return DISP_E_NONAMEDARGS;
    }
    auto method = methods[static_cast<std::size_t>(dispIdMember - 1)].method;
    return (static_cast<Object*>(this)->*method)(*pDispParams, pVarResult);
  }

 private:
  static int FindMethod(LPCOLESTR name) noexcept {
    const auto methods = Object::DispatchMethods();
    for (std::size_t i = 0; i < methods.size(); ++i) {
      if (DispatchNamesMatch(methods[i].name, name)) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
};

}  // namespace qarn::compat
