/*
 * Calls an IDispatch method by name on the client side and reads positional arguments on the
 * serving side, both mapping between declared order and the last-first order of DISPPARAMS.
 */
#include "compat/automation/DispatchCall.h"

#include <algorithm>
#include <vector>

#include "compat/base/ComException.h"

namespace qarn::compat {
namespace {

// Folds only A to Z; other characters, including non-ASCII letters, must match exactly.
char16_t LowerAscii(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

bool DispatchNamesMatch(std::u16string_view a, std::u16string_view b) noexcept {
  // The four-iterator form also requires equal lengths, so a prefix never matches.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char16_t x, char16_t y) { return LowerAscii(x) == LowerAscii(y); });
}

HRESULT InvokeMethodByName(IDispatch* target, std::u16string_view name, std::span<const VARIANT> arguments,
                           VARIANT* result, LCID lcid) noexcept {
  if (target == nullptr) {
    return E_POINTER;
  }
  if (arguments.size() > UINT32_MAX) {
    return E_INVALIDARG;
  }
  try {
    // A null-terminated, writable copy, since GetIDsOfNames takes LPOLESTR and the view need not
    // end in a null.
    std::u16string nameText(name);
    LPOLESTR names[] = {nameText.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = target->GetIDsOfNames(IID_NULL, names, 1, lcid, &id);
    if (FAILED(hr)) {
      return hr;
    }
    // Invoke takes the arguments last-first; it does not change them.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return target->Invoke(id, IID_NULL, lcid, DISPATCH_METHOD, &params, result, nullptr, nullptr);
  } catch (...) {
    return HResultFromCurrentException();
  }
}

HRESULT GetDispatchArgument(const DISPPARAMS& params, UINT position, VARTYPE vt, VARIANT* out) noexcept {
  if (out == nullptr) {
    return E_POINTER;
  }
  VariantInit(out);
  if (position >= params.cArgs || params.rgvarg == nullptr) {
    return DISP_E_BADPARAMCOUNT;
  }
  // With cArgs 3, position 0 reads rgvarg[2]. out was emptied first, so it holds nothing on any
  // failure.
  return VariantChangeType(out, &params.rgvarg[params.cArgs - 1 - position], 0, vt);
}

}  // namespace qarn::compat
