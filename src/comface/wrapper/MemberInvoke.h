#pragma once
// The member wrapper: the one body that every member of the driver's COM
// interfaces runs (the interface shims call Invoke<MemberInfo>). In order:
// object lock, the member's descriptor, call context pushed, initialised
// check, thread's error information cleared, pointer checks in declaration
// order, [out,retval] outputs cleared, trace record, implementation, trace
// end, context popped, lock released. A refused call touches no output and
// writes no trace record.

#include <array>
#include <cstddef>
#include <exception>
#include <new>
#include <optional>
#include <utility>

#include "compat/automation/ErrorInfo.h"
#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "comface/wrapper/FrameworkCalls.h"
#include "comface/wrapper/ParamKind.h"
#include "comface/wrapper/TraceParameters.h"
#include "comface/wrapper/WrapperScopes.h"

namespace qarn::comface {

// The parameter (by its checked name) of the first null pointer, in
// declaration order; only parameters of a checked kind count.
template <class MI, class... Args>
std::optional<const char*> FirstNullParameter(const Args&... args) {
  std::optional<const char*> found;
  std::size_t index = 0;
  const auto check = [&](const auto& arg) {
    const ParamSpec& spec = MI::kParams[index++];
    if (!found && IsNullChecked(spec.kind) && IsNullPointer(arg)) {
      found = spec.name;
    }
  };
  (check(args), ...);
  return found;
}

template <class MI, class... Args>
void ClearOutputs(Args... args) {
  std::size_t index = 0;
  (ClearOutput(MI::kParams[index++].kind, args), ...);
}

// The member's descriptor, built on its first call (thread-safe) and kept
// until the module unloads.
template <class MI>
const MethodDescriptor& DescriptorOf() {
  static const MethodDescriptor descriptor(MI::InterfaceId(), MI::kInterfaceName, MI::kMemberName);
  return descriptor;
}

// The HRESULT of an exception that reached the wrapper: out of memory, or a
// failure described in the thread's error information.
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

// Steps 4 to 11, with the lock held and the context pushed.
template <class MI, class D, class... Args>
HRESULT RunChecked(D* object, Args... args) {
  if constexpr (MI::kInitCheck) {
    if (!IsInitialized(object)) {
      return ReportNotInitialized(object);
    }
  }
  SetErrorInfo(0, nullptr);
  if (const std::optional<const char*> missing = FirstNullParameter<MI>(args...)) {
    return ReportNullPointer(object, MI::kMemberName, *missing);
  }
  ClearOutputs<MI>(args...);
  HRESULT result = S_OK;
  {
    MethodTrace trace(TraceContextOf(object), MI::kInterfaceName, MI::kMemberName, &result,
                      MakeTraceParameters<MI>(args...));
    try {
      result = MI::template Implement<D>(object, args...);
    } catch (...) {
      result = ResultOfException(object);
    }
  }
  return result;
}

template <class MI, class D, class... Args>
HRESULT InvokeMember(D* object, Args... args) noexcept {
  try {
    const ObjectLockScope lock(*object);
    const CallContextScope context(object, DescriptorOf<MI>());
    try {
      return RunChecked<MI>(object, args...);
    } catch (...) {
      return ResultOfException(object);
    }
  } catch (...) {
    // Before the context was pushed only memory can run out.
    return E_OUTOFMEMORY;
  }
}

}  // namespace qarn::comface
