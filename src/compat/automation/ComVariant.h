#pragma once

// Owning VARIANT holder: clears what it holds when it goes. Copies that
// cannot be made throw (ComException or std::bad_alloc), so use it where
// exceptions are caught.

#include <string_view>

#include "compat/automation/Variant.h"
#include "compat/base/Export.h"

namespace qarn::compat {

class QARN_COMPAT_API ComVariant {
 public:
  ComVariant() noexcept;
  explicit ComVariant(int32_t value) noexcept;
  explicit ComVariant(double value) noexcept;
  explicit ComVariant(bool value) noexcept;
  explicit ComVariant(std::u16string_view text);
  // A copy of what value holds (strings and arrays duplicated).
  explicit ComVariant(const VARIANT& value);
  ComVariant(const ComVariant& other);
  ComVariant(ComVariant&& other) noexcept;
  ComVariant& operator=(const ComVariant& other);
  ComVariant& operator=(ComVariant&& other) noexcept;
  ~ComVariant();

  const VARIANT& Get() const noexcept { return value_; }
  VARTYPE Type() const noexcept { return value_.vt; }
  // Clears the value and gives it for an output parameter.
  VARIANT* ReleaseAndGetAddressOf() noexcept;
  // Converts in place; on failure the value is unchanged.
  HRESULT ChangeType(VARTYPE vt, USHORT flags = 0) noexcept;
  // A copy for an output parameter (which must hold nothing).
  HRESULT CopyTo(VARIANT* out) const noexcept;
  // Hands the value over; the holder is left empty.
  VARIANT Detach() noexcept;

 private:
  VARIANT value_;
};

}  // namespace qarn::compat
