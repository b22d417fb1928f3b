#include "framework/context/CallContextScope.h"

#include "framework/driver/CDriver.h"

namespace qarn::framework {

void PushCallContext(CDriver& driver, const MethodDescriptor* descriptor) { driver.CallContexts().Push(descriptor); }

void PopCallContext(CDriver& driver) { driver.CallContexts().Pop(); }

CallContextScope::CallContextScope(CDriver& driver, const MethodDescriptor* descriptor) : driver_(driver) {
  PushCallContext(driver_, descriptor);
}

CallContextScope::~CallContextScope() {
  // The scope pushed the entry, so the stack cannot be empty here.
  try {
    PopCallContext(driver_);
  } catch (...) {
  }
}

}  // namespace qarn::framework
