/*
 * Keeps each thread's locale identifier in a thread-local variable, starting at the system
 * default.
 */
#include "compat/registrar/ThreadLocale.h"

namespace {
thread_local LCID threadLocale = kSystemDefaultLcid;
}  // namespace

LCID GetSystemDefaultLCID() noexcept { return kSystemDefaultLcid; }

LCID GetThreadLocale() noexcept { return threadLocale; }

BOOL SetThreadLocale(LCID locale) noexcept {
  threadLocale = locale;
  return TRUE;
}
