/*
 * Creates the driver's COM object after COM has been started on the calling thread. It turns a
 * creation failure into a recorded session error whose text carries the HRESULT and a hint for
 * that code. It also copies one session's recorded error onto another. kCreationHints and
 * LongestHint are evaluated at compile time, which lets the message buffer have a fixed size.
 */
#include "ivic/session/DriverObject.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace qarn::ivic {

HRESULT CreateDriverObject(REFCLSID classId, IUnknown** object) noexcept {
  *object = nullptr;
  const HRESULT started = EnsureComInitialized();
  if (FAILED(started)) {
    return started;
  }
  // Only IUnknown is asked for here; the object is returned through *object, which stays null on
  // failure to start COM.
  return CoCreateInstance(classId, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object));
}

namespace {

// What a failing code most likely means for the caller; the code alone
// where no hint fits.
struct CreationHint {
  HRESULT code;
  std::string_view words;
};

// A code without an entry falls back to kNoHint, so the message then just ends with a period.
constexpr CreationHint kCreationHints[] = {
    {REGDB_E_CLASSNOTREG, "; is the module registered?"},
    {REGDB_E_READREGDB, "; the registry could not be read (qarn-regsvr names the file)."},
    {CO_E_DLLNOTFOUND, "; the module could not be loaded."},
};
constexpr std::string_view kNoHint = ".";

// constexpr, because its result sizes the text array in ReportCreationFailure at compile time.
constexpr std::size_t LongestHint() {
  std::size_t longest = kNoHint.size();
  for (const CreationHint& hint : kCreationHints) {
    longest = std::max(longest, hint.words.size());
  }
  return longest;
}

std::string_view HintFor(HRESULT hr) noexcept {
  for (const CreationHint& hint : kCreationHints) {
    if (hint.code == hr) {
      return hint.words;
    }
  }
  return kNoHint;
}

}  // namespace

ViStatus ReportCreationFailure(ViSession vi, HRESULT hr) noexcept {
  // The code is always eight digits, so every hint fits.
  char text[sizeof "Could not create the driver object (0x00000000)" + LongestHint()];
  const std::string_view hint = HintFor(hr);
  // %08X always prints eight hex digits for the unsigned code. %.*s prints the hint by its length,
  // because a string_view need not end in a NUL.
  std::snprintf(text, sizeof text, "Could not create the driver object (0x%08X)%.*s", static_cast<unsigned>(hr),
                static_cast<int>(hint.size()), hint.data());
  return SetIviCError(vi, kStatusUnmapped, text);
}

void CopyRecordedError(ViSession from, ViSession to) noexcept {
  try {
    ViStatus code = VI_SUCCESS;
    // The first call, with size 0 and no buffer, only asks for the needed size and the code. The
    // vector holds at least one byte, so text.data() is a valid empty string when needed is not
    // positive.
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
