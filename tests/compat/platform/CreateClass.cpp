// qarn_create_class: creates the test counter class in a process of its
// own, so that a test can give it what the loader reads only when a process
// starts (LD_LIBRARY_PATH). Prints the results of CoGetClassObject and
// CoCreateInstance: "0x........ 0x........".

#include <cstdio>

#include "compat/base/Apartment.h"
#include "compat/platform/CounterActivation.h"

int main() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
    return 1;
  }
  std::printf("%s\n", qarn::test::CounterActivationResults().c_str());
  CoUninitialize();
  return 0;
}
