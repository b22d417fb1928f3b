#pragma once
// The texts qarn-regsvr shows: its usage, and what it adds to a failed
// registration call so that the user sees where it wrote and why it failed.

#include <string>

#include "compat/base/Types.h"

namespace qarn::compat {

// The usage, with the registry folder this run would write to.
std::string RegSvrUsage();

// "Return code was: 0x80070005 (Permission denied)." and, on a line of its
// own, the registry folder; no newline at the end. Every failure but a bad
// command line ends with these two lines. Where the calling thread's last
// registry write noted the step that failed with `hr`, or the file it
// refused (RegistryFault.h), the words say so.
std::string RegSvrFailureDetails(HRESULT hr);

}  // namespace qarn::compat
