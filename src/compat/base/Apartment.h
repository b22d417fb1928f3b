#pragma once

// Per-thread start of COM. There is no marshalling: the apartment model
// only decides which repeated starts are accepted.

#include "compat/base/Export.h"
#include "compat/base/Types.h"

enum COINIT : DWORD {
  COINIT_MULTITHREADED = 0x0,
  COINIT_APARTMENTTHREADED = 0x2,
  COINIT_DISABLE_OLE1DDE = 0x4,
  COINIT_SPEED_OVER_MEMORY = 0x8,
};

// S_OK for the thread's first start, S_FALSE for a repeat in the same model
// (counted; each needs its CoUninitialize), RPC_E_CHANGED_MODE for a start
// in the other model (not counted), E_INVALIDARG for a reserved pointer or
// unknown flags.
QARN_COMPAT_API HRESULT CoInitializeEx(void* pvReserved, DWORD dwCoInit) noexcept;
// The single-threaded start.
QARN_COMPAT_API HRESULT CoInitialize(void* pvReserved) noexcept;
// Undoes one counted start; the last one ends COM on the thread. Without a
// start it does nothing.
QARN_COMPAT_API void CoUninitialize() noexcept;

namespace qarn::compat {

enum class ApartmentKind { None, SingleThreaded, MultiThreaded };

// Whether the calling thread has started COM (and not ended it again).
QARN_COMPAT_API bool IsComInitialized() noexcept;
QARN_COMPAT_API ApartmentKind CurrentApartment() noexcept;
// Counted starts of the calling thread (0 when COM is not started).
QARN_COMPAT_API ULONG ComInitializeCount() noexcept;

}  // namespace qarn::compat
