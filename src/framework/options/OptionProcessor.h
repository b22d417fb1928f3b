#pragma once
// The option string of Initialize and its DriverSetup part: the six option
// names set the inherent flags, the framework's DriverSetup keys set the
// model and the trace settings. Pairs are applied in text order.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "compat/base/Types.h"
#include "framework/options/InherentFlags.h"

namespace qarn::framework {

// What option processing needs of the driver: its reports and the places
// that the framework's DriverSetup keys write.
class OptionServices {
 public:
  virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, std::int32_t value) = 0;
  virtual HRESULT ReportUnknownOptionValue(std::string_view value) = 0;

  virtual void SetModel(std::string_view model) = 0;
  // Off switches the trace off and closes a file that is open; never fails.
  virtual void SetTrace(bool on) = 0;
  virtual void SetTraceName(std::string_view name) = 0;
  virtual void SetTraceSizeMax(std::int32_t bytes) = 0;
  virtual void SetTraceArray(bool on) = 0;
  virtual void SetTraceArraySizeMax(std::int32_t elements) = 0;
  virtual void SetTraceSaveInterval(std::int32_t minutes) = 0;
  virtual void SetTraceTransform(std::string_view stylesheet) = 0;

 protected:
  ~OptionServices() = default;
};

// Whole name, trimmed, any letter case: "Trace" but not "Trace Name" or "TraceX".
bool IsFrameworkDriverSetupKey(std::string_view name) noexcept;

// "NumPhases:" (exact case) becomes "NumPhases=", keeping every position.
std::string WithNumPhasesPairs(std::string_view text);

// Lower-cased, trimmed name to value.
using OptionPairMap = std::unordered_map<std::string, std::string>;

// The driver's session state that the option string and DriverSetup write.
struct OptionTables {
  InherentFlags& flags;
  OptionPairMap& optionPairs;
  std::string& driverSetup;  // kept as found, neither trimmed nor rewritten
  OptionPairMap& driverSetupPairs;
};

class OptionProcessor {
 public:
  OptionProcessor(OptionTables tables, OptionServices& services) noexcept : tables_(tables), services_(services) {}

  [[nodiscard]] HRESULT ParseOptionString(std::string_view optionString);
  [[nodiscard]] HRESULT ProcessDriverSetup(std::string_view text);
  [[nodiscard]] HRESULT ProcessInitOption(std::string_view strNameIn, std::string_view strValueIn);
  [[nodiscard]] HRESULT ProcessDriverSetupOption(std::string_view name, std::string_view value);

 private:
  HRESULT ApplyBoolean(std::string_view value, void (OptionServices::*set)(bool));

  OptionTables tables_;
  OptionServices& services_;
};

}  // namespace qarn::framework
