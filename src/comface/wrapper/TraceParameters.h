#pragma once
// The call's trace record and its parameter records.

#include "compat/base/Types.h"
#include "framework/trace/TraceContext.h"

namespace qarn::comface {

struct TraceParameterList {};

template <class MI, class... Args>
TraceParameterList MakeTraceParameters(const Args&...) {
  return {};
}

class MethodTrace {
 public:
  MethodTrace(framework::TraceContext*, const char*, const char*, HRESULT*, TraceParameterList) {}
};

}  // namespace qarn::comface
