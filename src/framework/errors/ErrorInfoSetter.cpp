/*
 * Builds a COM error object from ErrorInfoFields, installs it as the thread's error information,
 * and returns the HRESULT to report.
 */
#include "framework/errors/ErrorInfoSetter.h"

#include <memory>

#include "compat/activation/Activation.h"
#include "compat/automation/ErrorInfo.h"
#include "compat/base/HResults.h"
#include "compat/object/ComPtr.h"

namespace qarn::framework {
namespace {

struct TaskMemoryFree {
  // Deleter that returns the ProgID string to the COM task allocator.
  void operator()(OLECHAR* text) const { CoTaskMemFree(text); }
};

void SetSourceFromProgId(ICreateErrorInfo& info, const CLSID& classId) {
  LPOLESTR progId = nullptr;
  // Only S_OK with a non-null string sets a source; otherwise the record has none.
  if (ProgIDFromCLSID(classId, &progId) == S_OK && progId != nullptr) {
    const std::unique_ptr<OLECHAR, TaskMemoryFree> owned(progId);
    info.SetSource(owned.get());
  }
}

void Describe(ICreateErrorInfo& info, const ErrorInfoFields& fields) {
  info.SetGUID(fields.interfaceId);
  SetSourceFromProgId(info, fields.sourceClassId);
  if (fields.helpContext != 0 && !fields.helpFile.empty()) {
    info.SetHelpContext(fields.helpContext);
    // Copied because SetHelpFile and SetDescription take non-const strings.
    std::u16string helpFile = fields.helpFile;
    info.SetHelpFile(helpFile.data());
  }
  std::u16string description = fields.description;
  info.SetDescription(description.data());
}

}  // namespace

HRESULT SetComErrorInfo(const ErrorInfoFields& fields) noexcept {
  compat::ComPtr<ICreateErrorInfo> create;
  if (SUCCEEDED(CreateErrorInfo(create.ReleaseAndGetAddressOf())) && create) {
    try {
      Describe(*create.Get(), fields);
      compat::ComPtr<IErrorInfo> info;
      if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(info.ReleaseAndGetAddressOf())))) {
        // The first argument of SetErrorInfo is reserved and must be 0.
        SetErrorInfo(0, info.Get());
      }
    } catch (...) {
      // Without memory for the texts the report goes out without error
      // information, but with its HRESULT.
    }
  }
  return fields.hr == 0 ? DISP_E_EXCEPTION : fields.hr;
}

}  // namespace qarn::framework
