/*
 * Turns a C text argument into a new caller-owned COM string, and reports through *ok whether a
 * non-null text converted.
 */
#include "ivic/session/AnsiToBstr.h"

#include <string_view>

#include "compat/text/Bstr.h"

namespace qarn::ivic {

BSTR AnsiToBstr(ViConstString text, bool* ok) noexcept {
  if (text == nullptr) {
    *ok = true;
    return nullptr;
  }
  BSTR converted = compat::BstrFromUtf8(std::string_view(text));
  *ok = converted != nullptr;
  return converted;
}

}  // namespace qarn::ivic
