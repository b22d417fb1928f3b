/*
 * Wraps one VARIANT the object owns. Each constructor starts from VariantInit, and the destructor
 * and assignments release the value with VariantClear. Detach hands the value out and leaves an
 * empty VARIANT behind, which is how a move passes ownership. Copies go through VariantCopy, and a
 * failing copy throws through ThrowIfFailed.
 */
#include "compat/automation/ComVariant.h"

#include <new>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/text/SysString.h"

namespace qarn::compat {

ComVariant::ComVariant() noexcept { VariantInit(&value_); }

ComVariant::ComVariant(int32_t value) noexcept : ComVariant() {
  value_.vt = VT_I4;
  value_.lVal = value;
}

ComVariant::ComVariant(double value) noexcept : ComVariant() {
  value_.vt = VT_R8;
  value_.dblVal = value;
}

ComVariant::ComVariant(bool value) noexcept : ComVariant() {
  value_.vt = VT_BOOL;
  value_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

ComVariant::ComVariant(std::u16string_view text) : ComVariant() {
  // SysAllocStringLen takes a UINT length, so a longer view is reported as an allocation failure
  // and never cut short.
  if (text.size() > UINT32_MAX) {
    throw std::bad_alloc();
  }
  value_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (value_.bstrVal == nullptr) {
    throw std::bad_alloc();
  }
  // vt is set only once allocation has succeeded, so a throw leaves an empty variant.
  value_.vt = VT_BSTR;
}

ComVariant::ComVariant(const VARIANT& value) : ComVariant() { ThrowIfFailed(VariantCopy(&value_, &value)); }

ComVariant::ComVariant(const ComVariant& other) : ComVariant(other.value_) {}

ComVariant::ComVariant(ComVariant&& other) noexcept : value_(other.Detach()) {}

ComVariant& ComVariant::operator=(const ComVariant& other) {
  if (this != &other) {
    // Copying into a temporary first means a failing VariantCopy throws before the current value
    // is cleared.
    ComVariant copy(other);
    *this = std::move(copy);
  }
  return *this;
}

ComVariant& ComVariant::operator=(ComVariant&& other) noexcept {
  if (this != &other) {
    VariantClear(&value_);
    value_ = other.Detach();
  }
  return *this;
}

ComVariant::~ComVariant() { VariantClear(&value_); }

VARIANT* ComVariant::ReleaseAndGetAddressOf() noexcept {
  VariantClear(&value_);
  return &value_;
}

HRESULT ComVariant::ChangeType(VARTYPE vt, USHORT flags) noexcept {
  return VariantChangeType(&value_, &value_, flags, vt);
}

HRESULT ComVariant::CopyTo(VARIANT* out) const noexcept {
  if (out == nullptr) {
    return E_POINTER;
  }
  // VariantCopy clears its destination first, so out is initialized to keep that from touching
  // whatever it held.
  VariantInit(out);
  return VariantCopy(out, &value_);
}

VARIANT ComVariant::Detach() noexcept {
  const VARIANT taken = value_;
  VariantInit(&value_);
  return taken;
}

}  // namespace qarn::compat
