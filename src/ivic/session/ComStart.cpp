#include "ivic/session/ComStart.h"

#include "compat/base/Apartment.h"
#include "compat/base/HResults.h"

namespace qarn::ivic {

HRESULT EnsureComInitialized() noexcept {
  // True only where the driver made the start itself; that start is kept
  // for the thread's life.
  thread_local bool startedHere = false;
  if (startedHere) {
    return S_OK;
  }
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (hr == RPC_E_CHANGED_MODE) {
    return S_OK;
  }
  if (hr == S_FALSE) {
    // The owner's multithreaded start; undo the count this call added.
    CoUninitialize();
    return S_OK;
  }
  if (FAILED(hr)) {
    return hr;
  }
  startedHere = true;
  return S_OK;
}

}  // namespace qarn::ivic
