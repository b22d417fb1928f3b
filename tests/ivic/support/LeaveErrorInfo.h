#pragma once
// What an error reporter does: a description left as the thread's COM error
// information, for the stand-in drivers of the IVI-C face's tests.

#include <string>

#include "compat/automation/ErrorInfo.h"
#include "compat/object/ComPtr.h"
#include "compat/text/TextConversion.h"

namespace qarn::test {

inline void LeaveErrorInfo(const std::string& description) {
  compat::ComPtr<ICreateErrorInfo> create;
  (void)CreateErrorInfo(create.ReleaseAndGetAddressOf());
  const std::u16string text = compat::Utf8ToUtf16(description);
  (void)create->SetDescription(const_cast<LPOLESTR>(text.c_str()));
  compat::ComPtr<IErrorInfo> info;
  (void)create.As(&info);
  (void)SetErrorInfo(0, info.Get());
}

}  // namespace qarn::test
