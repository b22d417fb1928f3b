#pragma once
// The shape of a COM member wrapper, for driving framework code the way the
// COM face does: object lock; call context pushed; initialised check; error
// information cleared; pointer checks in declaration order; trace record;
// member body; trace end; call context popped on every path; lock released.
// Refused calls (not initialised, null pointer) run no trace and no body.
//
// A trace policy may be given: a type constructed as
// Trace(TraceContext*, const MethodDescriptor&, HRESULT*) after the checks,
// whose destructor ends the record.

#include <initializer_list>
#include <utility>

#include "compat/automation/ErrorInfo.h"
#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "framework/context/CallContextScope.h"
#include "framework/context/MethodDescriptor.h"
#include "framework/driver/CDriver.h"
#include "framework/errors/Messages.h"

namespace qarn::test {

struct NoTrace {
  NoTrace(framework::TraceContext*, const framework::MethodDescriptor&, HRESULT*) {}
};

struct PointerParameter {
  const char* name;
  const void* pointer;
};

struct MemberCall {
  const framework::MethodDescriptor& descriptor;
  bool checkInitialized = true;
  // Out, in-out and array pointers, in declaration order.
  std::initializer_list<PointerParameter> pointers = {};
};

template <class Trace = NoTrace, class Object, class Body>
HRESULT RunMember(Object& object, const MemberCall& call, Body&& body) noexcept {
  object.Lock();
  HRESULT hr = S_OK;
  try {
    framework::CDriver& driver = *object.GetDriver();
    const framework::CallContextScope context(driver.CallContexts(), &call.descriptor);
    if (call.checkInitialized && !driver.IsInitialized()) {
      hr = driver.ReportError(framework::messages::kNotInitialized);
    } else {
      SetErrorInfo(0, nullptr);
      for (const PointerParameter& parameter : call.pointers) {
        if (parameter.pointer == nullptr) {
          hr = driver.ReportError(framework::messages::kNullPointer, call.descriptor.MemberName(), parameter.name);
          break;
        }
      }
      if (SUCCEEDED(hr)) {
        const Trace trace(driver.GetTraceContext(), call.descriptor, &hr);
        hr = std::forward<Body>(body)();
      }
    }
  } catch (...) {
    hr = compat::HResultFromCurrentException();
  }
  object.Unlock();
  return hr;
}

}  // namespace qarn::test
