#include <string>

#include "ivic/exports/Adapters.h"

namespace qarn::ivic::exports {

ViStatus MakeInputArray(ViSession vi, VARTYPE type, ViInt32 count, const void* data, const char* countName,
                        SAFEARRAY** made) noexcept {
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
  // One copy, into data that is not zeroed first (none at all for no elements).
  SAFEARRAY* array = compat::SafeArrayCreateVectorCopy(type, 0, static_cast<ULONG>(count), data);
  if (array == nullptr) {
    return ReportStatus(vi, kStatusOutOfMemory);
  }
  *made = array;
  return VI_SUCCESS;
}

}  // namespace qarn::ivic::exports
