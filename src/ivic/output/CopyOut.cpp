/*
 * Copies driver texts and SAFEARRAY contents into buffers owned by the C caller. The
 * std::string_view CopyStringOut does all text work; the BSTR overload first converts to UTF-8,
 * and the Bstr overload hands its BSTR to that one. CopyArrayOut runs CopyElements, which uses
 * ElementCount to check element type and dimension count. It then uses ArrayAccess to hold the
 * array's data locked only around one memcpy. Array failures are recorded on vi through
 * SetIviCErrorFromTable; text copies touch no session.
 */
#include "ivic/output/CopyOut.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "compat/text/TextConversion.h"
#include "ivic/errors/IviCError.h"

namespace qarn::ivic {
namespace {

// A UTF-8 continuation byte has 10 as its top two bits; for example 0xA9 & 0xC0 gives 0x80, while
// the lead byte 0xC3 gives 0xC0.
bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u; }

// Bytes of text that fit in limit bytes without splitting a character.
std::size_t WholeCharactersWithin(std::string_view text, std::size_t limit) {
  std::size_t cut = std::min(limit, text.size());
  // Walks back until cut sits on the first byte of a character. With "aé" (61 C3 A9) and limit 2,
  // text[2] is A9, so cut drops to 1 and only "a" is kept. cut equal to the size means the whole
  // text fits, and text[cut] would be past the end.
  while (cut > 0 && cut < text.size() && IsContinuationByte(text[cut])) {
    --cut;
  }
  return cut;
}

// Unlocks on every path; the unlock's own failure is reported by Finish.
class ArrayAccess {
 public:
  explicit ArrayAccess(SAFEARRAY* array) : array_(array) {
    // locked_ is set only when the access succeeded, so the destructor never unaccesses an array
    // it did not lock.
    locked_ = SUCCEEDED(result_ = SafeArrayAccessData(array_, &data_));
  }
  ~ArrayAccess() {
    if (locked_) {
      (void)SafeArrayUnaccessData(array_);
    }
  }
  ArrayAccess(const ArrayAccess&) = delete;
  ArrayAccess& operator=(const ArrayAccess&) = delete;

  HRESULT Result() const { return result_; }
  const void* Data() const { return data_; }
  HRESULT Finish() {
    // Clears locked_ before unlocking so the destructor does not unlock a second time; the caller
    // gets this unlock's own result.
    locked_ = false;
    return SafeArrayUnaccessData(array_);
  }

 private:
  SAFEARRAY* array_;
  void* data_ = nullptr;
  HRESULT result_ = S_OK;
  bool locked_ = false;
};

// Number of elements of a one-dimensional array of T, or the failure.
template <class T>
HRESULT ElementCount(SAFEARRAY* source, LONG* count) {
  VARTYPE type = VT_EMPTY;
  HRESULT hr = SafeArrayGetVartype(source, &type);
  if (FAILED(hr)) {
    return hr;
  }
  // An element type that does not fit T, or an element size other than sizeof(T), gives
  // DISP_E_BADVARTYPE. Any dimension count but one gives DISP_E_BADINDEX.
  if (!compat::ElementTypeFits<T>(type) || SafeArrayGetElemsize(source) != sizeof(T)) {
    return DISP_E_BADVARTYPE;
  }
  if (SafeArrayGetDim(source) != 1) {
    return DISP_E_BADINDEX;
  }
  LONG lower = 0;
  LONG upper = 0;
  if (FAILED(hr = SafeArrayGetLBound(source, 1, &lower)) || FAILED(hr = SafeArrayGetUBound(source, 1, &upper))) {
    return hr;
  }
  // Computed in 64 bits because upper - lower + 1 can overflow LONG. Bounds 0 and -1 give 0;
  // INT32_MIN and INT32_MAX give 2^32, clamped to INT32_MAX; a negative result clamps to 0.
  const int64_t n = int64_t{upper} - lower + 1;
  *count = static_cast<LONG>(std::clamp<int64_t>(n, 0, INT32_MAX));
  return S_OK;
}

template <class T>
ViStatus CopyElements(ViSession vi, SAFEARRAY* source, ViInt32 size, T* array, ViInt32* actual) {
  LONG n = 0;
  if (source != nullptr) {
    const HRESULT hr = ElementCount<T>(source, &n);
    if (FAILED(hr)) {
      return SetIviCErrorFromTable(vi, kStatusUnmapped, hr);
    }
  }
  // Size 10 with n = 4 gives 4, and size -1 gives 0. When wanted is 0, no lock is taken, so a null
  // source is never accessed.
  const LONG wanted = array == nullptr ? 0 : std::clamp<LONG>(size, 0, n);
  if (wanted > 0) {
    ArrayAccess access(source);
    if (FAILED(access.Result())) {
      return SetIviCErrorFromTable(vi, kStatusUnmapped, access.Result());
    }
    std::memcpy(array, access.Data(), static_cast<std::size_t>(wanted) * sizeof(T));
    // The unlock is checked separately; a failure here is returned although the elements were
    // already copied.
    const HRESULT unlocked = access.Finish();
    if (FAILED(unlocked)) {
      return SetIviCErrorFromTable(vi, kStatusUnmapped, unlocked);
    }
  }
  // *actual gets n, the elements available, not the elements copied: size 2 with n = 5 copies 2
  // and writes 5.
  if (actual != nullptr) {
    *actual = n;
  }
  return VI_SUCCESS;
}

}  // namespace

ViStatus CopyStringOut(std::string_view text, ViChar* buffer, ViInt32 size) noexcept {
  // Capped at INT32_MAX so the needed size stays a positive ViStatus.
  const auto needed = static_cast<ViStatus>(std::min<std::size_t>(text.size() + 1, INT32_MAX));
  if (buffer == nullptr || size == 0) {
    return needed;
  }
  // "abc" with size 4 fits with its NUL and returns 0; a negative size skips the check altogether.
  if (size < 0 || text.size() < static_cast<std::size_t>(size)) {
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return VI_SUCCESS;
  }
  // size - 1 leaves room for the NUL: "abc" with size 3 keeps "ab" and returns 4.
  const std::size_t kept = WholeCharactersWithin(text, static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, text.data(), kept);
  buffer[kept] = '\0';
  return needed;
}

ViStatus CopyStringOut(BSTR text, ViChar* buffer, ViInt32 size) noexcept {
  try {
    // The converted string is a temporary that lives until the end of this full expression, so the
    // view stays valid for the call; a throw from the conversion becomes out of memory.
    return CopyStringOut(std::string_view(compat::Utf8FromOleString(text)), buffer, size);
  } catch (...) {
    return kStatusOutOfMemory;
  }
}

ViStatus CopyStringOut(const compat::Bstr& text, ViChar* buffer, ViInt32 size) noexcept {
  return CopyStringOut(text.Get(), buffer, size);
}

ViStatus CopyArrayOut(ViSession vi, SAFEARRAY* source, ViInt32 size, ViInt32* array, ViInt32* actual) noexcept {
  return CopyElements(vi, source, size, array, actual);
}

ViStatus CopyArrayOut(ViSession vi, SAFEARRAY* source, ViInt32 size, ViReal64* array, ViInt32* actual) noexcept {
  return CopyElements(vi, source, size, array, actual);
}

}  // namespace qarn::ivic
