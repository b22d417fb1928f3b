#pragma once
// The member wrapper: the one body that every member of the driver's COM
// interfaces runs (each interface shim calls it with the member's row). In
// order: object lock, the member's descriptor, call context pushed,
// initialised check, thread's error information cleared, pointer checks in
// declaration order, [out,retval] values cleared, trace record,
// implementation, trace end, context popped, lock released. A refused call
// touches no output and writes no trace record. The trace record's
// parameter records are made only while the trace is recording: they are
// written nowhere else.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "comface/cache/SerialNumberCache.h"
#include "comface/wrapper/FrameworkCalls.h"
#include "comface/wrapper/Implementation.h"
#include "comface/wrapper/ParamTraits.h"
#include "comface/wrapper/WrapperScopes.h"
#include "compat/automation/ErrorInfo.h"
#include "compat/base/HResults.h"
#include "framework/trace/CMethodTrace.h"
#include "framework/trace/TraceContext.h"
#include "interfaces/MemberInfo.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::comface {

// The member's descriptor, built on its first call (safe against concurrent
// first calls) and kept until the module unloads.
template <const interfaces::MemberInfo& Member>
const MethodDescriptor& DescriptorOf() {
  static const MethodDescriptor descriptor(*Member.iid, std::string(Member.interfaceName), std::string(Member.name));
  return descriptor;
}

// The checked name of the first null pointer, in declaration order.
template <const interfaces::MemberInfo& Member, std::size_t... I, class... Args>
std::optional<std::string_view> FirstNullParameter(std::index_sequence<I...>, const Args&... args) {
  std::optional<std::string_view> found;
  [[maybe_unused]] const auto check = [&found](const interfaces::ParamInfo& param, bool isNull) {
    if (!found && param.nullChecked && isNull) {
      found = param.checkName;
    }
  };
  (check(Member.params[I], IsNullPointer(args)), ...);
  return found;
}

template <const interfaces::MemberInfo& Member, std::size_t... I, class... Args>
void ClearOutputs(std::index_sequence<I...>, Args... args) {
  [[maybe_unused]] const auto clear = [](bool cleared, auto argument) {
    if (cleared) {
      ClearOutput(argument);
    }
  };
  (clear(Member.params[I].cleared, args), ...);
}

// One record per parameter, in declaration order, for the call's trace
// record to own.
template <const interfaces::MemberInfo& Member, std::size_t... I, class... Args>
std::array<std::unique_ptr<framework::CTraceParameter>, sizeof...(I)> MakeTraceParameters(std::index_sequence<I...>,
                                                                                          Args... args) {
  return {MakeTraceParameter<Member, I>(args)...};
}

// The implementation, with the serial-number entry read and filled around
// the getter's, and dropped before any switch of simulation.
template <const interfaces::MemberInfo& Member, class D, class... Args>
HRESULT ImplementWithCache(D* object, Args... args) {
  framework::CDriver& driver = *object->GetDriver();
  if constexpr (Member.serialNumberCache) {
    return CachedSerialNumber<Member>(object, driver, args...);
  } else {
    if constexpr (interfaces::kSameRow<Member, interfaces::members::IIviDriverOperation_put_Simulate>) {
      InvalidateSerialNumber(driver);
    }
    return Implement<Member>(object, args...);
  }
}

template <const interfaces::MemberInfo& Member, class D>
HRESULT CachedSerialNumber(D* object, framework::CDriver& driver, BSTR* val) {
  framework::CCacheEntry<BSTR>* const entry = SerialNumberEntry(driver);
  if (entry != nullptr && entry->GetValue(val)) {
    return S_OK;
  }
  const HRESULT hr = Implement<Member>(object, val);
  if (SUCCEEDED(hr) && entry != nullptr) {
    StoreSerialNumber(*entry, *val);
  }
  return hr;
}

// Steps 4 to 11, with the lock held and the context pushed.
template <const interfaces::MemberInfo& Member, class D, class... Args>
HRESULT RunMember(D* object, Args... args) {
  constexpr auto indices = std::index_sequence_for<Args...>();
  static_assert(Member.params.size() == sizeof...(Args), "the row and the signature disagree");
  if (Member.initializedCheck && !IsInitialized(object)) {
    return ReportNotInitialized(object);
  }
  SetErrorInfo(0, nullptr);
  if (const std::optional<std::string_view> missing = FirstNullParameter<Member>(indices, args...)) {
    return ReportNullPointer(object, Member.name, *missing);
  }
  ClearOutputs<Member>(indices, args...);
  framework::TraceContext* const traceContext = TraceContextOf(object);
  // The parameter records are made only for a trace that will write them: a
  // record made when the trace is not recording writes nothing.
  std::array<framework::CTraceParameter*, sizeof...(Args)> records{};
  std::size_t made = 0;
  if (traceContext != nullptr && traceContext->IsRecording()) {
    auto owned = MakeTraceParameters<Member>(indices, args...);
    for (std::size_t i = 0; i < owned.size(); ++i) {
      records[i] = owned[i].release();
    }
    made = owned.size();
  }
  HRESULT result = S_OK;
  const framework::CMethodTrace trace(traceContext, Member.interfaceName, Member.name, &result,
                                      std::span<framework::CTraceParameter* const>(records.data(), made));
  try {
    result = ImplementWithCache<Member>(object, args...);
  } catch (...) {
    result = ResultOfException(object);
  }
  return result;
}

template <const interfaces::MemberInfo& Member, class D, class... Args>
HRESULT InvokeMember(D* object, Args... args) noexcept {
  try {
    const ObjectLockScope lock(*object);
    const CallContextScope context(object, DescriptorOf<Member>());
    try {
      return RunMember<Member>(object, args...);
    } catch (...) {
      return ResultOfException(object);
    }
  } catch (...) {
    // Before the context is pushed only memory can run out.
    return E_OUTOFMEMORY;
  }
}

}  // namespace qarn::comface
