/*
 * Reads the thread's pending error object as UTF-8 text, emptying the slot.
 */
#include "compat/automation/ErrorDescription.h"

#include "compat/automation/ErrorInfo.h"
#include "compat/object/ComPtr.h"
#include "compat/text/Bstr.h"

namespace qarn::compat {

std::string TakeErrorDescription() {
  ComPtr<IErrorInfo> info;
  // S_FALSE means no object, so anything but S_OK gives empty text.
  if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) != S_OK || !info) {
    return {};
  }
  Bstr description;
  if (FAILED(info->GetDescription(description.ReleaseAndGetAddressOf()))) {
    return {};
  }
  return description.ToUtf8();
}

}  // namespace qarn::compat
