/*
 * Out-parameter writers and item lookup shared by the store's COM objects. Each writer rejects a
 * null pointer with E_POINTER plus error information, then stores the value. FindIndex and
 * NotFoundByName build the failure messages that the templated FindItem in the header relies on.
 */
#include "compat/ivicfg/StoreObjects.h"

#include "compat/text/Bstr.h"

namespace qarn::compat::ivicfg {

HRESULT OutText(BSTR* out, std::string_view text) noexcept {
  if (out == nullptr) {
    return NullPointer();
  }
  *out = BstrFromUtf8(text);
  // A null BSTR from the conversion is reported as out of memory, and *out is left null.
  return *out != nullptr ? S_OK : StoreError(E_OUTOFMEMORY, "out of memory.");
}

HRESULT OutBool(VARIANT_BOOL* out, bool value) noexcept {
  if (out == nullptr) {
    return NullPointer();
  }
  *out = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT OutLong(LONG* out, int32_t value) noexcept {
  if (out == nullptr) {
    return NullPointer();
  }
  *out = value;
  return S_OK;
}

HRESULT FindIndex(std::size_t count, const VARIANT& index, const char* what, std::size_t& found) noexcept {
  VARIANT number;
  VariantInit(&number);
  // Any VARIANT that VariantChangeType can turn into VT_I4 is accepted as a position.
  const HRESULT hr = VariantChangeType(&number, &index, 0, VT_I4);
  if (FAILED(hr)) {
    return StoreError(E_INVALIDARG, "an item is asked for by a 1-based number or its name.");
  }
  const int64_t position = number.lVal;
  // Rejects zero, negatives and positions past the end. For example, with count 3, index 4 gives
  // DISP_E_BADINDEX ("there is no … number 4 (the collection holds 3)"), while index 1 gives found
  // 0.
  if (position < 1 || position > static_cast<int64_t>(count)) {
    // Building the message can throw, and this function is noexcept, so the fallback returns the
    // bare code without error information.
    try {
      return StoreError(DISP_E_BADINDEX, std::string("there is no ") + what + " number " + std::to_string(position) +
                                             " (the collection holds " + std::to_string(count) + ").");
    } catch (...) {
      return DISP_E_BADINDEX;
    }
  }
  // Converts to 0-based; found is written only on success.
  found = static_cast<std::size_t>(position - 1);
  return S_OK;
}

HRESULT NotFoundByName(const char* what, std::string_view name) noexcept {
  // Same guard as FindIndex: if the message cannot be built, only IVICONFIG_E_NOT_FOUND is
  // returned.
  try {
    return StoreError(IVICONFIG_E_NOT_FOUND,
                      std::string("there is no ") + what + " named '" + std::string(name) + "'.");
  } catch (...) {
    return IVICONFIG_E_NOT_FOUND;
  }
}

}  // namespace qarn::compat::ivicfg
