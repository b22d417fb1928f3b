#pragma once
// The one rule by which texts and arrays reach a caller's buffer.

#include <string_view>

#include "compat/automation/SafeArray.h"
#include "compat/base/Types.h"
#include "compat/ivi/IviTypes.h"
#include "compat/text/Bstr.h"

namespace qarn::ivic {

// 0 when the whole text and its NUL were written, else the size the whole
// text needs (length plus one). A NULL buffer or size 0 writes nothing; a
// negative size means the buffer holds any text; a buffer too small gets the
// text cut at the last whole UTF-8 character that fits, and a NUL.
[[nodiscard]] ViStatus CopyStringOut(std::string_view text, ViChar* buffer, ViInt32 size) noexcept;
// The COM string converted (up to its first NUL) to the ANSI code page; a
// null string is the empty text.
[[nodiscard]] ViStatus CopyStringOut(BSTR text, ViChar* buffer, ViInt32 size) noexcept;
[[nodiscard]] ViStatus CopyStringOut(const compat::Bstr& text, ViChar* buffer, ViInt32 size) noexcept;

// Copies min(size, n) elements of a one-dimensional array into the caller's
// array (a NULL array or a negative size counting as 0) and writes n, the
// elements available, to *actual when actual is given: the caller sees a
// cut and can ask the size. A null source has 0 elements. A source of
// another element type, or one that cannot be read, gives 0x80000000,
// recorded on vi, with nothing written.
[[nodiscard]] ViStatus CopyArrayOut(ViSession vi, SAFEARRAY* source, ViInt32 size, ViInt32* array,
                                    ViInt32* actual) noexcept;
[[nodiscard]] ViStatus CopyArrayOut(ViSession vi, SAFEARRAY* source, ViInt32 size, ViReal64* array,
                                    ViInt32* actual) noexcept;

}  // namespace qarn::ivic
