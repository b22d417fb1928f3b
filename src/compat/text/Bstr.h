#pragma once

// Owning BSTR holder and the UTF-8 conversions of BSTRs.

#include <string>
#include <string_view>

#include "compat/base/Export.h"
#include "compat/base/Types.h"

namespace qarn::compat {

// A new BSTR of the UTF-8 text; null only when memory runs out.
QARN_COMPAT_API BSTR BstrFromUtf8(std::string_view text) noexcept;
// The whole text of the BSTR (by its length, NULs included); null is empty.
QARN_COMPAT_API std::string Utf8FromBstr(BSTR text);

// Owns one BSTR (or none). Copies allocate; failures to allocate throw
// std::bad_alloc, so use it where exceptions are caught.
class QARN_COMPAT_API Bstr {
 public:
  Bstr() noexcept = default;
  explicit Bstr(std::u16string_view text);
  explicit Bstr(LPCOLESTR text);
  Bstr(const Bstr& other);
  Bstr(Bstr&& other) noexcept;
  Bstr& operator=(const Bstr& other);
  Bstr& operator=(Bstr&& other) noexcept;
  ~Bstr();

  static Bstr FromUtf8(std::string_view text);
  // Takes ownership of an existing BSTR.
  static Bstr Adopt(BSTR text) noexcept;

  BSTR Get() const noexcept { return text_; }
  UINT Length() const noexcept;
  bool IsEmpty() const noexcept { return Length() == 0; }
  std::u16string_view View() const noexcept;
  std::string ToUtf8() const { return Utf8FromBstr(text_); }

  // Hands the BSTR over to the caller.
  BSTR Detach() noexcept;
  // A new copy for an output parameter: S_OK, E_POINTER or E_OUTOFMEMORY.
  // A null holder gives a null output.
  HRESULT CopyTo(BSTR* out) const noexcept;
  void Reset() noexcept;
  // Frees the text and gives the address to receive a new one (out parameters).
  BSTR* ReleaseAndGetAddressOf() noexcept;

  friend bool operator==(const Bstr& a, const Bstr& b) noexcept { return a.View() == b.View(); }

 private:
  BSTR text_ = nullptr;
};

}  // namespace qarn::compat
