/*
 * Implements the driver's construction and release hooks and its lookups of session state. Option,
 * DriverSetup, initial-setting and virtual-name lookups lower-case the asked name before
 * searching, while qualified names are matched exactly as given. The typed initial-setting readers
 * go through ConvertedInitialSetting, which converts a copy. The call context comes from the
 * driver's own stack.
 */
#include "framework/driver/CDriver.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "compat/automation/VarType.h"
#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/text/TextConversion.h"
#include "framework/context/MethodDescriptor.h"
#include "framework/trace/TraceContext.h"

namespace qarn::framework {
namespace {

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  // Each byte goes to tolower as unsigned char, so bytes above 127 stay in tolower's valid
  // argument range.
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// A missing key yields a copy of fallback; with an empty fallback, a missing key and an empty
// stored text look alike to the caller.
std::string LookUp(const CDriver::TextTable& table, const std::string& key, std::string_view fallback) {
  const auto found = table.find(key);
  return found != table.end() ? found->second : std::string(fallback);
}

}  // namespace

CDriver::CDriver() : trace_(std::make_unique<TraceContext>()) {}

CDriver::~CDriver() = default;

HRESULT CDriver::FinalConstruct() {
  HRESULT hr = S_OK;
  try {
    hr = CreateImplementation();
  } catch (...) {
    hr = compat::HResultFromCurrentException();
  }
  // The list is made even when CreateImplementation failed. With nothrow, a failed allocation
  // leaves coercionRecords_ null instead of raising, and the returned HRESULT is still the
  // implementation's.
  coercionRecords_.reset(new (std::nothrow) CoercionRecordList(identity_.maxCoercionRecords));
  return hr;
}

void CDriver::FinalRelease() {
  ReleaseImplementation();
  CNode::FinalRelease();
}

// An empty text until initialized_ is set, whatever instrumentModel_ already holds from the
// settings.
std::string CDriver::GetInstrumentModel() { return initialized_ ? instrumentModel_ : std::string(); }

std::string CDriver::GetOptionValue(std::string_view name) { return LookUp(optionPairs_, LowerCase(name), {}); }

std::string CDriver::GetDriverSetupValue(std::string_view name) {
  return LookUp(driverSetupPairs_, LowerCase(name), {});
}

bool CDriver::GetInitialSetting(std::string_view name, VARIANT& value) {
  const auto found = initialSettings_.find(LowerCase(name));
  if (found == initialSettings_.end()) {
    return false;
  }
  // VariantCopy clears value's old contents before copying into it; a failed copy raises a
  // ComException instead of returning false.
  compat::ThrowIfFailed(VariantCopy(&value, &found->second.Get()));
  return true;
}

bool CDriver::GetInitialSettingString(std::string_view name, std::string& value) {
  const auto found = initialSettings_.find(LowerCase(name));
  // Only a setting stored as a string counts: an Integer setting of 5 makes this return false, not
  // "5", unlike the typed readers, which convert.
  if (found == initialSettings_.end() || found->second.Type() != VT_BSTR) {
    return false;
  }
  value = compat::Utf8FromOleString(found->second.Get().bstrVal);
  return true;
}

bool CDriver::GetInitialSettingInt32(std::string_view name, int32_t& value) {
  // A stored string "12" converts to 12; "abc" fails the conversion, so the method returns false
  // and leaves value untouched.
  const auto converted = ConvertedInitialSetting(name, VT_I4);
  if (converted) {
    value = converted->Get().lVal;
  }
  return converted.has_value();
}

bool CDriver::GetInitialSettingReal(std::string_view name, double& value) {
  const auto converted = ConvertedInitialSetting(name, VT_R8);
  if (converted) {
    value = converted->Get().dblVal;
  }
  return converted.has_value();
}

bool CDriver::GetInitialSettingBool(std::string_view name, bool& value) {
  const auto converted = ConvertedInitialSetting(name, VT_BOOL);
  if (converted) {
    // Any non-zero VARIANT_BOOL reads as true, not only VARIANT_TRUE.
    value = converted->Get().boolVal != VARIANT_FALSE;
  }
  return converted.has_value();
}

std::optional<compat::ComVariant> CDriver::ConvertedInitialSetting(std::string_view name, VARTYPE type) const {
  const auto found = initialSettings_.find(LowerCase(name));
  if (found == initialSettings_.end()) {
    return std::nullopt;
  }
  // The copy is converted, so the stored setting keeps its own type for later readers.
  compat::ComVariant copy(found->second);
  if (FAILED(copy.ChangeType(type))) {
    return std::nullopt;
  }
  return copy;
}

std::string CDriver::GetPhysicalName(std::string_view name) {
  // An unmapped name falls back to itself, then everything up to and including the first "!!" is
  // dropped. For example, "ch1" mapped to "Module!!CH1" gives "CH1", and an unmapped "A!!B" gives
  // "B".
  std::string result = LookUp(virtualNames_, LowerCase(name), name);
  const auto separator = result.find("!!");
  if (separator != std::string::npos) {
    result.erase(0, separator + 2);
  }
  return result;
}

// An unmapped name comes back as given; unlike GetPhysicalName, no "!!" part is cut.
std::string CDriver::GetMappedName(std::string_view name) { return LookUp(physicalToVirtual_, LowerCase(name), name); }

std::string CDriver::GetQualifiedName(std::string_view repeatedCapability, std::string_view name) {
  std::string key(repeatedCapability);
  key += "!!";
  key += name;
  // The key keeps the case it was given in, so "Out!!Amp" is found only if it was stored with that
  // exact case; otherwise the bare name is returned.
  return qualifiedNames_.contains(key) ? key : std::string(name);
}

// Lets the stack's E_FAIL ComException through when no member is running.
const MethodDescriptor* CDriver::GetCallContext() { return callContexts_.Innermost(); }

}  // namespace qarn::framework
