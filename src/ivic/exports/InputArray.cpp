#include <cstring>
#include <string>

#include "ivic/exports/Adapters.h"

namespace qarn::ivic::exports {

ViStatus MakeInputArray(ViSession vi, VARTYPE type, ViInt32 count, const void* data, std::size_t elementSize,
                        const char* countName, SAFEARRAY** made) noexcept {
  *made = nullptr;
  if (data == nullptr) {
    return VI_SUCCESS;
  }
  if (count < 0) {
    try {
      const std::string text = std::string("Parameter ") + countName + " is negative.";
      return SetIviCError(vi, kStatusInvalidValue, text.c_str());
    } catch (...) {
      return SetIviCError(vi, kStatusInvalidValue, nullptr);
    }
  }
  SAFEARRAY* array = SafeArrayCreateVector(type, 0, static_cast<ULONG>(count));
  if (array == nullptr) {
    return ReportStatus(vi, kStatusOutOfMemory);
  }
  void* elements = nullptr;
  if (FAILED(SafeArrayAccessData(array, &elements))) {
    (void)SafeArrayDestroy(array);
    return ReportStatus(vi, kStatusOutOfMemory);
  }
  if (count > 0) {
    // An empty array may have no element storage at all.
    std::memcpy(elements, data, static_cast<std::size_t>(count) * elementSize);
  }
  (void)SafeArrayUnaccessData(array);
  *made = array;
  return VI_SUCCESS;
}

}  // namespace qarn::ivic::exports
