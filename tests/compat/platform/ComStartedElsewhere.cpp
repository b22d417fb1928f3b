// Preloaded into qarn-regsvr: starts COM on the main thread in the
// multithreaded apartment before the program does, so that its own start
// (single-threaded) fails as it would in any thread COM was started on in
// the other mode.

#include "compat/base/Apartment.h"

namespace {

__attribute__((constructor)) void StartComFirst() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }

}  // namespace
