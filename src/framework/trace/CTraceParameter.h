#pragma once
// One traced parameter of a COM member call: its name, direction and value
// (held, or referred to in the caller's variable so that the end record
// shows what the call wrote).

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "compat/automation/SafeArray.h"
#include "compat/automation/Variant.h"
#include "compat/base/Unknown.h"

namespace qarn::framework {

class TraceContext;

enum class TraceDirection : int32_t { In = 0, Out = 1, InOut = 2 };

// Marks the array parameter that a member reads and replaces.
struct InOutArray {};

class CTraceParameter {
 public:
  // In values.
  CTraceParameter(std::string_view name, VARIANT_BOOL value);
  CTraceParameter(std::string_view name, int32_t value);
  CTraceParameter(std::string_view name, double value);
  // A copy of the text; throws std::bad_alloc when it cannot be made.
  CTraceParameter(std::string_view name, BSTR value);
  template <class Enum>
  requires std::is_enum_v<Enum> CTraceParameter(std::string_view name, Enum value)
      : CTraceParameter(name, static_cast<int32_t>(value)) {
    static_assert(sizeof(Enum) == sizeof(int32_t));
  }

  // Out values, read when the record ends.
  CTraceParameter(std::string_view name, VARIANT_BOOL* value);
  CTraceParameter(std::string_view name, int32_t* value);
  CTraceParameter(std::string_view name, double* value);
  CTraceParameter(std::string_view name, BSTR* value);
  template <class Enum>
  requires std::is_enum_v<Enum> CTraceParameter(std::string_view name, Enum* value)
      : CTraceParameter(name, VT_I4, reinterpret_cast<int32_t*>(value)) {
    static_assert(sizeof(Enum) == sizeof(int32_t));
  }
  template <class Interface>
  requires std::derived_from<Interface, IUnknown> CTraceParameter(std::string_view name, Interface** value)
      : CTraceParameter(name, VT_UNKNOWN, reinterpret_cast<IUnknown**>(value)) {}

  // Arrays: In (written with the start record), Out (the array the variable
  // holds when the record ends) and In-Out (Out, keeping the array the
  // variable held at the call as well).
  CTraceParameter(std::string_view name, SAFEARRAY* array);
  CTraceParameter(std::string_view name, SAFEARRAY** arrayReference);
  CTraceParameter(std::string_view name, SAFEARRAY** arrayReference, InOutArray);

  ~CTraceParameter();
  CTraceParameter(const CTraceParameter&) = delete;
  CTraceParameter& operator=(const CTraceParameter&) = delete;

  const std::string& Name() const { return name_; }
  TraceDirection Direction() const { return direction_; }
  bool WrittenAtStart() const { return direction_ != TraceDirection::Out; }
  bool WrittenAtEnd() const { return direction_ != TraceDirection::In; }
  SAFEARRAY* Array() const { return array_; }

  // Writes the attributes and children of the parameter's "Parameter"
  // element, with the value as it stands now.
  void Write(TraceContext& trace) const;

 private:
  CTraceParameter(std::string_view name, VARTYPE type, void* reference);

  std::string name_;
  VARIANT value_{};
  SAFEARRAY* array_ = nullptr;
  SAFEARRAY** arrayReference_ = nullptr;
  bool isArray_ = false;
  TraceDirection direction_ = TraceDirection::In;
};

}  // namespace qarn::framework
