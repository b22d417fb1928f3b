#pragma once
// Whether the calling thread's last registry call read a hive file that was
// refused (HiveFile: no valid registry file, or one it may not read). Such a
// call answers from the hive's last good content, or from an empty hive, so
// its code alone cannot tell a key that is not there from one that could not
// be read; activation asks here when it finds no class.

#include "compat/base/Types.h"

namespace qarn::compat {

// The refused hive's code (ERROR_BADDB, ERROR_ACCESS_DENIED, ...), or
// ERROR_SUCCESS when every hive that the call read was good or missing.
LONG LastLookupRefusal() noexcept;

// Replaces the calling thread's record.
void NoteLookupRefusal(LONG code) noexcept;

}  // namespace qarn::compat
