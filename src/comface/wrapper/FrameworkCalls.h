#pragma once
// The framework services the member wrapper and the forwarders use, named
// once: the call context, the initialised flag, the reports.

#include <exception>
#include <new>
#include <string_view>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/base/Types.h"
#include "framework/context/CallContextScope.h"
#include "framework/context/MethodDescriptor.h"
#include "framework/driver/CDriver.h"
#include "framework/errors/Messages.h"

namespace qarn::comface {

using framework::MethodDescriptor;

// The member's call context, pushed on the driver's stack for the scope.
class CallContextScope {
 public:
  template <class D>
  CallContextScope(D* object, const MethodDescriptor& descriptor)
      : scope_(object->GetDriver()->CallContexts(), &descriptor) {}

 private:
  framework::CallContextScope scope_;
};

template <class D>
bool IsInitialized(D* object) {
  return object->IsInitialized();
}

template <class D>
HRESULT ReportNotInitialized(D* object) {
  return object->ReportError(framework::messages::kNotInitialized);
}

template <class D>
HRESULT ReportNullPointer(D* object, std::string_view member, std::string_view parameter) {
  return object->ReportError(framework::messages::kNullPointer, member, parameter);
}

// A failure that has no message of its own: its text as message 0x32.
template <class D>
HRESULT ReportFailure(D* object, std::string_view text) noexcept {
  try {
    return object->ReportError(framework::messages::kText, text);
  } catch (...) {
    return E_FAIL;
  }
}

// The HRESULT of the exception in flight: out of memory, an HRESULT carried
// as such, or any other failure described in the thread's error information.
template <class D>
HRESULT ResultOfException(D* object) noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const compat::ComException& error) {
    return error.Result();
  } catch (const std::exception& error) {
    return ReportFailure(object, error.what());
  } catch (...) {
    return ReportFailure(object, "Unexpected failure.");
  }
}

template <class D>
auto* TraceContextOf(D* object) {
  return object->GetTraceContext();
}

}  // namespace qarn::comface
