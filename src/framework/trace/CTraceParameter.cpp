/*
 * Builds parameter records that keep In values in a VARIANT and Out values as by-reference
 * VARIANTs pointing at the caller's variable, and writes them as attributes of a "Parameter"
 * element. Arrays are kept as pointers outside the VARIANT and handed to WriteTraceArray.
 */
#include "framework/trace/CTraceParameter.h"

#include <new>

#include "compat/text/SysString.h"
#include "framework/trace/TraceArrayWriter.h"
#include "framework/trace/TraceContext.h"
#include "framework/trace/TraceValueText.h"

namespace qarn::framework {
namespace {

// Indexed by the TraceDirection value: In 0, Out 1, InOut 2.
constexpr std::string_view kDirectionNames[] = {"In", "Out", "InOut"};
constexpr std::string_view kMaskedName = "Password";
constexpr std::string_view kMaskedValue = "********";

}  // namespace

CTraceParameter::CTraceParameter(std::string_view name, VARIANT_BOOL value) : name_(name) {
  value_ = VariantOfType(VT_BOOL);
  value_.boolVal = value;
}

CTraceParameter::CTraceParameter(std::string_view name, int32_t value) : name_(name) {
  value_ = VariantOfType(VT_I4);
  value_.lVal = value;
}

CTraceParameter::CTraceParameter(std::string_view name, double value) : name_(name) {
  value_ = VariantOfType(VT_R8);
  value_.dblVal = value;
}

CTraceParameter::CTraceParameter(std::string_view name, BSTR value) : name_(name) {
  value_ = VariantOfType(VT_BSTR);
  if (value != nullptr) {
    // The copy takes the full SysStringLen, so text with embedded nulls keeps its length.
    value_.bstrVal = SysAllocStringLen(value, SysStringLen(value));
    if (value_.bstrVal == nullptr) {
      throw std::bad_alloc();
    }
  }
}

CTraceParameter::CTraceParameter(std::string_view name, VARTYPE type, void* reference)
    : name_(name), direction_(TraceDirection::Out) {
  // With VT_BYREF, the end record reads whatever the call stored in the caller's variable, and
  // VariantClear in the destructor does not free the referenced data.
  value_ = VariantOfType(static_cast<VARTYPE>(type | VT_BYREF));
  value_.byref = reference;
}

CTraceParameter::CTraceParameter(std::string_view name, VARIANT_BOOL* value) : CTraceParameter(name, VT_BOOL, value) {}
CTraceParameter::CTraceParameter(std::string_view name, int32_t* value) : CTraceParameter(name, VT_I4, value) {}
CTraceParameter::CTraceParameter(std::string_view name, double* value) : CTraceParameter(name, VT_R8, value) {}
CTraceParameter::CTraceParameter(std::string_view name, BSTR* value) : CTraceParameter(name, VT_BSTR, value) {}

CTraceParameter::CTraceParameter(std::string_view name, SAFEARRAY* array) : name_(name), array_(array), isArray_(true) {
  VariantInit(&value_);
}

CTraceParameter::CTraceParameter(std::string_view name, SAFEARRAY** arrayReference)
    : name_(name), arrayReference_(arrayReference), isArray_(true), direction_(TraceDirection::Out) {
  VariantInit(&value_);
}

CTraceParameter::CTraceParameter(std::string_view name, SAFEARRAY** arrayReference, InOutArray)
    : CTraceParameter(name, arrayReference) {
  // The array held at the call is kept in array_, but Write prints the referenced one, because
  // arrayReference_ is checked first.
  array_ = arrayReference != nullptr ? *arrayReference : nullptr;
}

CTraceParameter::~CTraceParameter() { VariantClear(&value_); }

void CTraceParameter::Write(TraceContext& trace) const {
  trace.WriteAttribute("Name", name_);
  trace.WriteAttribute("Direction", kDirectionNames[static_cast<int32_t>(direction_)]);
  if (arrayReference_ != nullptr) {
    WriteTraceArray(trace, *arrayReference_);
  } else if (isArray_) {
    WriteTraceArray(trace, array_);
  } else {
    // The value of a parameter named exactly "Password" is never written; the match is
    // case-sensitive.
    trace.WriteAttribute("Value", name_ == kMaskedName ? std::string(kMaskedValue) : TraceValueText(value_));
    trace.WriteAttribute("DataType", GetTraceDataTypeName(value_.vt, false));
  }
}

}  // namespace qarn::framework
