/*
 * Reads the option string given at session start. The DriverSetup part goes first, and its known
 * keys go to OptionServices setters chosen from a table by value kind. The remaining name=value
 * pairs then set the inherent flags. Every pair is also recorded in a lowercased lookup table.
 * Both stages stop at the first failing pair and return its HRESULT. Flags are not reset between
 * parses, while the pair tables are cleared at the start of each stage.
 */
#include "framework/options/OptionProcessor.h"

#include <array>

#include "compat/base/HResults.h"
#include "framework/options/NameValuePairs.h"
#include "framework/options/OptionString.h"
#include "framework/options/OptionWords.h"

namespace qarn::framework {
namespace {

struct InitOption {
  std::string_view name;
  // A pointer to the bool member to set, so one loop serves all six flags.
  bool InherentFlags::*flag;
};

constexpr std::array<InitOption, 6> kInitOptions{{
    {"cache", &InherentFlags::cache},
    {"interchangecheck", &InherentFlags::interchangeCheck},
    {"queryinstrstatus", &InherentFlags::queryInstrumentStatus},
    {"rangecheck", &InherentFlags::rangeCheck},
    {"recordcoercions", &InherentFlags::recordCoercions},
    {"simulate", &InherentFlags::simulate},
}};

enum class KeyKind { Text, Boolean, Number };

struct SetupKey {
  std::string_view name;
  KeyKind kind;
  // Only the setter that matches the kind is filled in; the other two stay null. The switch in
  // ProcessDriverSetupOption must use that same member.
  void (OptionServices::*text)(std::string_view) = nullptr;
  void (OptionServices::*boolean)(bool) = nullptr;
  void (OptionServices::*number)(std::int32_t) = nullptr;
};

constexpr std::array<SetupKey, 8> kSetupKeys{{
    {"Model", KeyKind::Text, &OptionServices::SetModel},
    {"Trace", KeyKind::Boolean, nullptr, &OptionServices::SetTrace},
    {"TraceName", KeyKind::Text, &OptionServices::SetTraceName},
    {"TraceSizeMax", KeyKind::Number, nullptr, nullptr, &OptionServices::SetTraceSizeMax},
    {"TraceArray", KeyKind::Boolean, nullptr, &OptionServices::SetTraceArray},
    {"TraceArraySizeMax", KeyKind::Number, nullptr, nullptr, &OptionServices::SetTraceArraySizeMax},
    {"TraceSaveInterval", KeyKind::Number, nullptr, nullptr, &OptionServices::SetTraceSaveInterval},
    {"TraceTransform", KeyKind::Text, &OptionServices::SetTraceTransform},
}};

// Matching ignores case and surrounding white space, so " trace " finds "Trace".
const SetupKey* FindSetupKey(std::string_view name) noexcept {
  const std::string_view trimmed = TrimOptionSpace(name);
  for (const SetupKey& key : kSetupKeys) {
    if (EqualsIgnoreCase(trimmed, key.name)) return &key;
  }
  return nullptr;
}

constexpr std::string_view kNumPhasesColon = "NumPhases:";

}  // namespace

bool IsFrameworkDriverSetupKey(std::string_view name) noexcept { return FindSetupKey(name) != nullptr; }

// Turns each "NumPhases:" into "NumPhases=" by replacing the colon in place, so the text keeps its
// length. For example, "NumPhases:3" becomes "NumPhases=3" and then scans as a pair. The search is
// case-sensitive.
std::string WithNumPhasesPairs(std::string_view text) {
  std::string work(text);
  for (std::size_t at = work.find(kNumPhasesColon); at != std::string::npos;
       at = work.find(kNumPhasesColon, at + kNumPhasesColon.size())) {
    work[at + kNumPhasesColon.size() - 1] = '=';
  }
  return work;
}

HRESULT OptionProcessor::ParseOptionString(std::string_view optionString) {
  // Clearing here means a second parse does not keep old option pairs. The flags keep their
  // earlier values, though.
  tables_.optionPairs.clear();
  if (optionString.empty()) return S_OK;
  const OptionStringParts parts = SplitOptionString(optionString);
  HRESULT hr = S_OK;
  // DriverSetup is handled before the options. If it fails, the options are not read at all.
  if (parts.driverSetup) {
    hr = ProcessDriverSetup(*parts.driverSetup);
    if (FAILED(hr)) return hr;
  }
  for (const NameValuePair& pair : SplitNameValuePairs(parts.options)) {
    hr = ProcessInitOption(pair.name, pair.value);
    if (FAILED(hr)) break;
  }
  return hr;
}

HRESULT OptionProcessor::ProcessInitOption(std::string_view strNameIn, std::string_view strValueIn) {
  const std::string_view name = TrimOptionSpace(strNameIn);
  const std::string_view value = TrimOptionSpace(strValueIn);
  // An empty name or value is reported as an invalid value with 0, because there is no number to
  // show.
  if (name.empty()) return services_.ReportInvalidValue("ProcessInitOption", "strNameIn", 0);
  if (value.empty()) return services_.ReportInvalidValue("ProcessInitOption", "strValueIn", 0);
  // The flag names in the table are lowercase, so lowercasing the name first makes "Cache" and
  // "CACHE" match.
  std::string key = ToLowerAscii(name);
  for (const InitOption& option : kInitOptions) {
    // A name that matches no flag is not an error here. It falls through and is recorded like any
    // other pair.
    if (key != option.name) continue;
    const std::optional<bool> on = ParseBooleanWord(value);
    if (!on) return services_.ReportUnknownOptionValue(value);
    // A later pair for the same flag overwrites the earlier one, so "Cache=1,Cache=0" leaves
    // caching off.
    tables_.flags.*option.flag = *on;
  }
  tables_.optionPairs.insert_or_assign(std::move(key), std::string(value));
  return S_OK;
}

HRESULT OptionProcessor::ProcessDriverSetup(std::string_view text) {
  tables_.driverSetupPairs.clear();
  // The raw text is kept, without the NumPhases rewrite.
  tables_.driverSetup = text;
  HRESULT hr = S_OK;
  for (const NameValuePair& pair : SplitNameValuePairs(WithNumPhasesPairs(text))) {
    hr = ProcessDriverSetupOption(pair.name, pair.value);
    if (FAILED(hr)) break;
  }
  return hr;
}

HRESULT OptionProcessor::ProcessDriverSetupOption(std::string_view name, std::string_view value) {
  HRESULT hr = S_OK;
  if (const SetupKey* key = FindSetupKey(name)) {
    switch (key->kind) {
      case KeyKind::Text: (services_.*key->text)(value); break;
      case KeyKind::Boolean: hr = ApplyBoolean(value, key->boolean); break;
      // Text and number setters return nothing, so only a boolean key can fail this call.
      case KeyKind::Number: (services_.*key->number)(ReadClampedDecimal(value)); break;
    }
  }
  // Known and unknown keys alike are recorded under their trimmed, lowercased name. The value was
  // already trimmed by SplitNameValuePairs.
  tables_.driverSetupPairs.insert_or_assign(ToLowerAscii(TrimOptionSpace(name)), std::string(value));
  return hr;
}

HRESULT OptionProcessor::ApplyBoolean(std::string_view value, void (OptionServices::*set)(bool)) {
  const std::optional<bool> on = ParseBooleanWord(value);
  // The setter is not called for an unrecognised word, so the setting keeps its previous value.
  if (!on) return services_.ReportUnknownOptionValue(value);
  (services_.*set)(*on);
  return S_OK;
}

}  // namespace qarn::framework
