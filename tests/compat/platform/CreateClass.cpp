// qarn_create_class: creates the test counter class in a process of its
// own, so that a test can give it what the loader reads only when a process
// starts (LD_LIBRARY_PATH). Prints the results of CoGetClassObject and
// CoCreateInstance: "0x........ 0x........".

#include <cstdio>

#include "compat/activation/Activation.h"
#include "compat/base/Apartment.h"
#include "compat/platform/TestServer.h"

int main() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
    return 1;
  }
  IClassFactory* factory = nullptr;
  const HRESULT object = CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                          reinterpret_cast<void**>(&factory));
  if (factory != nullptr) {
    factory->Release();
  }
  ITestCounter* counter = nullptr;
  const HRESULT instance = CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                                            reinterpret_cast<void**>(&counter));
  if (counter != nullptr) {
    counter->Release();
  }
  std::printf("0x%08X 0x%08X\n", static_cast<unsigned>(object), static_cast<unsigned>(instance));
  CoUninitialize();
  return 0;
}
