/*
 * Translates COM results into IVI-C statuses through a map built from the status table, and
 * records each failure or warning with a text on its session. HrToViStatus and
 * HrToViStatusWithoutErrorInfo map first and record only results that are not VI_SUCCESS. The text
 * comes from the thread's COM error description, else from the table, else from a text naming the
 * HRESULT. Every path ends in SetIviCError, which hands the pair to IviSession_SetError and
 * returns the status.
 */
#include "ivic/errors/IviCError.h"

#include <cstdio>
#include <unordered_map>

#include "compat/automation/ErrorDescription.h"
#include "compat/base/HResults.h"
#include "compat/ivi/IviSession.h"
#include "ivic/errors/StatusTable.h"

namespace qarn::ivic {
namespace {

using StatusMap = std::unordered_map<HRESULT, ViStatus>;
using MessageMap = std::unordered_map<ViStatus, std::string_view>;

// Both maps are built once, on first use, and only read afterwards.
const StatusMap& IviCStatusMap() {
  // Rows without an HRESULT are skipped, so those statuses never come from MapHResult; emplace
  // keeps the first row of a repeated HRESULT.
  static const StatusMap map = [] {
    StatusMap built;
    for (const StatusRow& row : StatusRows()) {
      if (row.hresult) {
        built.emplace(*row.hresult, row.status);
      }
    }
    return built;
  }();
  return map;
}

const MessageMap& IviCMessageMap() {
  static const MessageMap map = [] {
    MessageMap built;
    for (const StatusRow& row : StatusRows()) {
      built.emplace(row.status, row.text);
    }
    return built;
  }();
  return map;
}

// The table text, else a text that names the HRESULT so the cause is kept.
std::string FallbackText(ViStatus status, HRESULT hr) {
  std::string text = LookupIviCMessage(status);
  if (text.empty()) {
    char named[48];
    // For a code with no table text, the message shows that code in eight hex digits; the 48 bytes
    // hold this with room to spare.
    std::snprintf(named, sizeof named, "Unexpected result 0x%08X.", static_cast<unsigned>(hr));
    text = named;
  }
  return text;
}

}  // namespace

ViStatus MapHResult(HRESULT hr) noexcept {
  // S_OK returns before the map is touched, so the commonest result never builds or searches it.
  if (hr == S_OK) {
    return VI_SUCCESS;
  }
  try {
    const StatusMap& map = IviCStatusMap();
    const auto found = map.find(hr);
    if (found != map.end()) {
      return found->second;
    }
  } catch (...) {
    // Not built for lack of memory: an unlisted result.
  }
  // SUCCEEDED tests only the sign, so any non-negative code without a row yields VI_SUCCESS, and
  // the callers then record nothing.
  return SUCCEEDED(hr) ? VI_SUCCESS : kStatusUnmapped;
}

std::string LookupIviCMessage(ViStatus status) {
  const MessageMap& map = IviCMessageMap();
  const auto found = map.find(status);
  return found != map.end() ? std::string(found->second) : std::string();
}

ViStatus SetIviCError(ViSession vi, ViStatus status, const char* text) noexcept {
  (void)IviSession_SetError(vi, status, text);
  return status;
}

ViStatus SetIviCErrorFromCom(ViSession vi, ViStatus status, HRESULT hr) noexcept {
  try {
    std::string text = compat::TakeErrorDescription();
    if (text.empty()) {
      text = FallbackText(status, hr);
    }
    return SetIviCError(vi, status, text.c_str());
  } catch (...) {
    // When building the text throws, the status is still recorded, with the empty text.
    return SetIviCError(vi, status, nullptr);
  }
}

ViStatus SetIviCErrorFromTable(ViSession vi, ViStatus status, HRESULT hr) noexcept {
  try {
    return SetIviCError(vi, status, FallbackText(status, hr).c_str());
  } catch (...) {
    return SetIviCError(vi, status, nullptr);
  }
}

ViStatus HrToViStatus(ViSession vi, HRESULT hr) noexcept {
  const ViStatus status = MapHResult(hr);
  return status == VI_SUCCESS ? status : SetIviCErrorFromCom(vi, status, hr);
}

ViStatus HrToViStatusWithoutErrorInfo(ViSession vi, HRESULT hr) noexcept {
  const ViStatus status = MapHResult(hr);
  return status == VI_SUCCESS ? status : SetIviCErrorFromTable(vi, status, hr);
}

ViStatus ReportStatus(ViSession vi, ViStatus status) noexcept {
  try {
    return SetIviCError(vi, status, LookupIviCMessage(status).c_str());
  } catch (...) {
    return SetIviCError(vi, status, nullptr);
  }
}

ViStatus ReportNullParameter(ViSession vi, const char* name) noexcept {
  try {
    const std::string text = std::string("Parameter ") + name + " is VI_NULL.";
    return SetIviCError(vi, kStatusNullPointer, text.c_str());
  } catch (...) {
    return SetIviCError(vi, kStatusNullPointer, nullptr);
  }
}

}  // namespace qarn::ivic
