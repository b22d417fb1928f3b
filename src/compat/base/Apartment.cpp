/*
 * Tracks for each thread whether COM is started, in which model and how many times, in one
 * thread_local record. CoInitializeEx fixes the model on the first start and counts only repeats
 * in that model. CoUninitialize counts down and resets the model to None at zero.
 */
#include "compat/base/Apartment.h"

#include "compat/base/HResults.h"

namespace qarn::compat {
namespace {

struct ThreadApartment {
  ApartmentKind kind = ApartmentKind::None;
  ULONG count = 0;
};

ThreadApartment& CallingThread() noexcept {
  thread_local ThreadApartment apartment;
  return apartment;
}

constexpr DWORD kKnownFlags = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE | COINIT_SPEED_OVER_MEMORY;

}  // namespace

bool IsComInitialized() noexcept { return CallingThread().count > 0; }
ApartmentKind CurrentApartment() noexcept { return CallingThread().kind; }
ULONG ComInitializeCount() noexcept { return CallingThread().count; }

}  // namespace qarn::compat

HRESULT CoInitializeEx(void* pvReserved, DWORD dwCoInit) noexcept {
  using qarn::compat::ApartmentKind;
  if (pvReserved != nullptr || (dwCoInit & ~qarn::compat::kKnownFlags) != 0) {
    return E_INVALIDARG;
  }
  // No apartment-threaded bit means multithreaded, since COINIT_MULTITHREADED is 0; e.g. 0x4 alone
  // gives MultiThreaded.
  const ApartmentKind wanted =
      (dwCoInit & COINIT_APARTMENTTHREADED) != 0 ? ApartmentKind::SingleThreaded : ApartmentKind::MultiThreaded;
  auto& apartment = qarn::compat::CallingThread();
  if (apartment.count == 0) {
    apartment.kind = wanted;
    apartment.count = 1;
    return S_OK;
  }
  if (apartment.kind != wanted) {
    return RPC_E_CHANGED_MODE;
  }
  ++apartment.count;
  return S_FALSE;
}

HRESULT CoInitialize(void* pvReserved) noexcept { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() noexcept {
  auto& apartment = qarn::compat::CallingThread();
  // An unmatched call does nothing, so count never wraps below zero.
  if (apartment.count == 0) {
    return;
  }
  if (--apartment.count == 0) {
    apartment.kind = qarn::compat::ApartmentKind::None;
  }
}
