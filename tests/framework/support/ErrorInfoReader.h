#pragma once
// Takes the thread's COM error information apart for checks.

#include <optional>
#include <string>

#include "compat/automation/ErrorInfo.h"
#include "compat/base/Guid.h"
#include "compat/object/ComPtr.h"
#include "compat/text/Bstr.h"

namespace qarn::test {

struct ThreadErrorInfo {
  std::string description;
  std::string source;
  std::string helpFile;
  DWORD helpContext = 0;
  IID interfaceId{};
};

// Takes the error information off the thread; nothing when there is none.
inline std::optional<ThreadErrorInfo> TakeThreadErrorInfo() {
  compat::ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) != S_OK || !info) {
    return std::nullopt;
  }
  ThreadErrorInfo result;
  compat::Bstr text;
  info->GetDescription(text.ReleaseAndGetAddressOf());
  result.description = text.ToUtf8();
  info->GetSource(text.ReleaseAndGetAddressOf());
  result.source = text.ToUtf8();
  info->GetHelpFile(text.ReleaseAndGetAddressOf());
  result.helpFile = text.ToUtf8();
  info->GetHelpContext(&result.helpContext);
  info->GetGUID(&result.interfaceId);
  return result;
}

}  // namespace qarn::test
