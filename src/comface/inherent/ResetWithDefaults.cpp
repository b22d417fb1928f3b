#include "comface/inherent/ResetWithDefaults.h"

#include <iterator>

#include "compat/automation/ErrorInfo.h"
#include "compat/base/HResults.h"
#include "compat/object/ComPtr.h"

namespace qarn::comface {
namespace {

using framework::CDriver;

// The property-not-supported report: a flag the implementation does not
// keep is passed over.
constexpr HRESULT kPropertyNotSupported = static_cast<HRESULT>(0x80047012);

struct Flag {
  HRESULT (CDriver::*get)(VARIANT_BOOL*);
  HRESULT (IIviDriverOperation::*put)(VARIANT_BOOL);
};

// Simulate last: its result is the member's.
constexpr Flag kFlags[] = {
    {&CDriver::get_Cache, &IIviDriverOperation::put_Cache},
    {&CDriver::get_InterchangeCheck, &IIviDriverOperation::put_InterchangeCheck},
    {&CDriver::get_QueryInstrumentStatus, &IIviDriverOperation::put_QueryInstrumentStatus},
    {&CDriver::get_RangeCheck, &IIviDriverOperation::put_RangeCheck},
    {&CDriver::get_RecordCoercions, &IIviDriverOperation::put_RecordCoercions},
    {&CDriver::get_Simulate, &IIviDriverOperation::put_Simulate},
};

// The framework's current flags written through the putters.
HRESULT WriteCurrentFlags(CDriver& driver, IIviDriverOperation& operation) {
  HRESULT hr = S_OK;
  for (const Flag& flag : kFlags) {
    VARIANT_BOOL value = VARIANT_FALSE;
    hr = (driver.*flag.get)(&value);
    if (SUCCEEDED(hr)) {
      hr = (operation.*flag.put)(value != VARIANT_FALSE ? VARIANT_TRUE : VARIANT_FALSE);
    }
    const bool last = &flag == &kFlags[std::size(kFlags) - 1];
    if (FAILED(hr) && (hr != kPropertyNotSupported || last)) {
      return hr;
    }
  }
  return hr;
}

}  // namespace

// A failure of the initial settings does not stop the second pass; it is
// the member's result afterwards, with its own error information (each
// nested call clears the thread's).
HRESULT ResetWithDefaults(CDriver& driver, IIviDriverUtility& utility, IIviDriverOperation& operation) {
  HRESULT hr = utility.Reset();
  if (FAILED(hr)) {
    return hr;
  }
  const HRESULT applied = driver.ApplyInitialSettings();
  compat::ComPtr<IErrorInfo> appliedError;
  if (FAILED(applied)) {
    GetErrorInfo(0, appliedError.ReleaseAndGetAddressOf());
  }
  hr = WriteCurrentFlags(driver, operation);
  if (FAILED(applied)) {
    SetErrorInfo(0, appliedError.Get());
    return applied;
  }
  return hr;
}

}  // namespace qarn::comface
