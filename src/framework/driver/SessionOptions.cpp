// The option string and DriverSetup applied to the driver: the flags and
// pair tables of the session, the model text, and the trace settings.

#include "framework/driver/CDriver.h"
#include "framework/errors/Guarded.h"
#include "framework/errors/Messages.h"
#include "framework/options/ForwardedDriverSetup.h"
#include "framework/options/OptionProcessor.h"
#include "framework/trace/TraceContext.h"

namespace qarn::framework {

// Adapter handed to OptionProcessor. Its callbacks write the model into the driver and the trace
// settings into the driver's trace context. Its error reports go out through the driver's
// reporter, so they carry the driver's error information.
class CDriver::SessionOptionServices final : public OptionServices {
 public:
  explicit SessionOptionServices(CDriver& driver) : driver_(driver), trace_(*driver.GetTraceContext()) {}

  // The processor works on four driver fields: the flags, the option pairs, the DriverSetup text
  // and the DriverSetup pairs.
  OptionProcessor Processor() {
    return OptionProcessor({driver_.flags_, driver_.optionPairs_, driver_.driverSetup_, driver_.driverSetupPairs_},
                           *this);
  }

  HRESULT ReportInvalidValue(const char* method, const char* parameter, std::int32_t value) override {
    return driver_.ReportInvalidValue(method, parameter, value);
  }
  HRESULT ReportUnknownOptionValue(std::string_view value) override {
    return driver_.ReportError(messages::kUnknownOptionValue, value);
  }
  void SetModel(std::string_view model) override { driver_.instrumentModel_ = model; }
  void SetTrace(bool on) override {
    trace_.trace = on ? 1 : 0;
    // Switching off also ends a file that an earlier session left open.
    if (!on && trace_.state != TraceState::Closed) {
      (void)trace_.CloseTraceFile();
    }
  }
  void SetTraceName(std::string_view name) override { trace_.traceName = name; }
  void SetTraceSizeMax(std::int32_t bytes) override { trace_.traceSizeMax = bytes; }
  void SetTraceArray(bool on) override { trace_.traceArray = on ? 1 : 0; }
  void SetTraceArraySizeMax(std::int32_t elements) override { trace_.traceArraySizeMax = elements; }
  void SetTraceSaveInterval(std::int32_t minutes) override { trace_.traceSaveInterval = minutes; }
  void SetTraceTransform(std::string_view stylesheet) override { trace_.traceTransform = stylesheet; }

 private:
  CDriver& driver_;
  TraceContext& trace_;
};

// Each entry point builds a fresh adapter and processor, so no processor state carries over
// between calls. Every entry point runs inside Guarded.
HRESULT CDriver::ParseOptionString(std::string_view optionString) {
  return Guarded([&] {
    SessionOptionServices services(*this);
    return services.Processor().ParseOptionString(optionString);
  });
}

HRESULT CDriver::ProcessDriverSetup(std::string_view text) {
  return Guarded([&] {
    SessionOptionServices services(*this);
    return services.Processor().ProcessDriverSetup(text);
  });
}

HRESULT CDriver::ProcessInitOption(std::string_view strNameIn, std::string_view strValueIn) {
  return Guarded([&] {
    SessionOptionServices services(*this);
    return services.Processor().ProcessInitOption(strNameIn, strValueIn);
  });
}

HRESULT CDriver::ProcessDriverSetupOption(std::string_view name, std::string_view value) {
  return Guarded([&] {
    SessionOptionServices services(*this);
    return services.Processor().ProcessDriverSetupOption(name, value);
  });
}

std::string CDriver::GetForwardedDriverSetup() const { return framework::GetForwardedDriverSetup(driverSetup_); }

}  // namespace qarn::framework
