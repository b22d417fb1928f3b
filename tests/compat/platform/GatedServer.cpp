// A module whose loading waits at a gate the test opens (see
// kLoadGateVariable), so that a test can hold one thread inside a load. It
// serves no class.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "compat/base/HResults.h"
#include "compat/platform/LoaderTestModules.h"

namespace {

__attribute__((constructor)) void WaitAtTheGate() {
  const char* gate = std::getenv(kLoadGateVariable);
  int tell = -1;
  int wait = -1;
  if (gate == nullptr || std::sscanf(gate, "%d,%d", &tell, &wait) != 2) {
    return;
  }
  char byte = 1;
  if (::write(tell, &byte, 1) == 1) {
    while (::read(wait, &byte, 1) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID, REFIID, void** ppv) {
  if (ppv != nullptr) {
    *ppv = nullptr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}
