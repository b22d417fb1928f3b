#pragma once
// What CoGetClassObject and CoCreateInstance of the test counter give on the
// calling thread, which has started COM: "0x........ 0x........", as
// qarn_create_class prints them for a process of its own.

#include <string>

#include "compat/activation/Activation.h"
#include "compat/platform/HResultText.h"
#include "compat/platform/TestServer.h"

namespace qarn::test {

inline std::string CounterActivationResults() {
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
  return HResultText(object) + " " + HResultText(instance);
}

}  // namespace qarn::test
