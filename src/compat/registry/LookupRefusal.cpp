/*
 * Keeps one refusal code per thread, ERROR_SUCCESS until noted; each note replaces it.
 */
#include "compat/registry/LookupRefusal.h"

#include "compat/base/Win32Errors.h"

namespace qarn::compat {
namespace {

thread_local LONG last = ERROR_SUCCESS;

}  // namespace

LONG LastLookupRefusal() noexcept { return last; }

void NoteLookupRefusal(LONG code) noexcept { last = code; }

}  // namespace qarn::compat
