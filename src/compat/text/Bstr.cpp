/*
 * Wraps the BSTR allocation family in an owning value type, and converts BSTRs to and from UTF-8
 * through the UTF-16 conversions. A holder allocates with SysAllocStringLen and frees with
 * SysFreeString in Reset. It reports allocation failure by throwing std::bad_alloc, while
 * BstrFromUtf8 and CopyTo report it by a null result or E_OUTOFMEMORY instead.
 */
#include "compat/text/Bstr.h"

#include <new>
#include <utility>

#include "compat/base/HResults.h"
#include "compat/text/SysString.h"
#include "compat/text/TextConversion.h"

namespace qarn::compat {
namespace {

BSTR CopyOrThrow(std::u16string_view text) {
  // SysAllocStringLen takes a UINT count, so a longer view is refused rather than cut short by the
  // cast.
  if (text.size() > UINT32_MAX) {
    throw std::bad_alloc();
  }
  const BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (copy == nullptr) {
    throw std::bad_alloc();
  }
  return copy;
}

std::u16string_view ViewOf(BSTR text) noexcept {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text, SysStringLen(text));
}

}  // namespace

// Empty input still gives a non-null, zero-length BSTR, so null means only failure.
BSTR BstrFromUtf8(std::string_view text) noexcept {
  try {
    const std::u16string wide = Utf8ToUtf16(text);
    return wide.size() > UINT32_MAX ? nullptr : SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::string Utf8FromBstr(BSTR text) { return Utf16ToUtf8(ViewOf(text)); }

Bstr::Bstr(std::u16string_view text) : text_(CopyOrThrow(text)) {}

Bstr::Bstr(LPCOLESTR text) : text_(text == nullptr ? nullptr : CopyOrThrow(text)) {}

Bstr::Bstr(const Bstr& other) : text_(other.text_ == nullptr ? nullptr : CopyOrThrow(other.View())) {}

Bstr::Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}

// Copy first, then swap: if the copy throws, this holder keeps its old text. The old text is freed
// when copy goes out of scope.
Bstr& Bstr::operator=(const Bstr& other) {
  if (this != &other) {
    Bstr copy(other);
    std::swap(text_, copy.text_);
  }
  return *this;
}

// The self-check keeps Reset from freeing the text that is about to be taken.
Bstr& Bstr::operator=(Bstr&& other) noexcept {
  if (this != &other) {
    Reset();
    text_ = std::exchange(other.text_, nullptr);
  }
  return *this;
}

Bstr::~Bstr() { Reset(); }

Bstr Bstr::FromUtf8(std::string_view text) {
  const BSTR converted = BstrFromUtf8(text);
  if (converted == nullptr) {
    throw std::bad_alloc();
  }
  return Adopt(converted);
}

Bstr Bstr::Adopt(BSTR text) noexcept {
  Bstr holder;
  holder.text_ = text;
  return holder;
}

UINT Bstr::Length() const noexcept { return SysStringLen(text_); }

std::u16string_view Bstr::View() const noexcept { return ViewOf(text_); }

BSTR Bstr::Detach() noexcept { return std::exchange(text_, nullptr); }

HRESULT Bstr::CopyTo(BSTR* out) const noexcept {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = nullptr;
  // *out is already null here, so both an empty holder and a failed allocation leave the output
  // null.
  if (text_ == nullptr) {
    return S_OK;
  }
  *out = SysAllocStringLen(text_, Length());
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

void Bstr::Reset() noexcept {
  SysFreeString(text_);
  text_ = nullptr;
}

BSTR* Bstr::ReleaseAndGetAddressOf() noexcept {
  Reset();
  return &text_;
}

}  // namespace qarn::compat
