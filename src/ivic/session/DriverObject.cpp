#include "ivic/session/DriverObject.h"

#include <vector>

namespace qarn::ivic {

HRESULT CreateDriverObject(REFCLSID classId, IUnknown** object) noexcept {
  *object = nullptr;
  const HRESULT started = EnsureComInitialized();
  if (FAILED(started)) {
    return started;
  }
  return CoCreateInstance(classId, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object));
}

namespace {

// What a failing code most likely means for the caller; the code alone
// where no hint fits.
const char* CreationHint(HRESULT hr) noexcept {
  switch (hr) {
    case REGDB_E_CLASSNOTREG: return "; is the module registered?";
    case CO_E_DLLNOTFOUND: return "; the module could not be loaded.";
    default: return ".";
  }
}

}  // namespace

ViStatus ReportCreationFailure(ViSession vi, HRESULT hr) noexcept {
  char text[96];
  std::snprintf(text, sizeof text, "Could not create the driver object (0x%08X)%s", static_cast<unsigned>(hr),
                CreationHint(hr));
  return SetIviCError(vi, kStatusUnmapped, text);
}

void CopyRecordedError(ViSession from, ViSession to) noexcept {
  try {
    ViStatus code = VI_SUCCESS;
    const ViStatus needed = IviSession_GetError(from, 0, &code, nullptr);
    std::vector<char> text(static_cast<std::size_t>(needed > 0 ? needed : 1), '\0');
    (void)IviSession_GetError(from, static_cast<ViInt32>(text.size()), &code, text.data());
    (void)SetIviCError(to, code, text.data());
  } catch (...) {
    // Out of memory: the status alone is better than nothing.
    ViStatus code = VI_SUCCESS;
    (void)IviSession_GetError(from, 0, &code, nullptr);
    (void)SetIviCError(to, code, nullptr);
  }
}

}  // namespace qarn::ivic
