// Arbitrary option strings through the option and DriverSetup rules, and the
// DriverSetup text that would go down to the implementation.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compat/base/HResults.h"
#include "framework/options/ForwardedDriverSetup.h"
#include "framework/options/NameValuePairs.h"
#include "framework/options/OptionProcessor.h"

namespace {

using namespace qarn::framework;

// Accepts every setting silently and turns every invalid or unknown value report into
// E_INVALIDARG, so option parsing runs without a real session.
class NullServices final : public OptionServices {
 public:
  HRESULT ReportInvalidValue(const char*, const char*, std::int32_t) override { return E_INVALIDARG; }
  HRESULT ReportUnknownOptionValue(std::string_view) override { return E_INVALIDARG; }
  void SetModel(std::string_view) override {}
  void SetTrace(bool) override {}
  void SetTraceName(std::string_view) override {}
  void SetTraceSizeMax(std::int32_t) override {}
  void SetTraceArray(bool) override {}
  void SetTraceArraySizeMax(std::int32_t) override {}
  void SetTraceSaveInterval(std::int32_t) override {}
  void SetTraceTransform(std::string_view) override {}
};

// Each reported pair must start at or after the previous one's end, lie inside the text, have a
// non-empty name and value without ',' or '=', and end exactly one character past name plus value:
// a name "b" and value "2" starting at 4 must end at 7.
void CheckMatches(std::string_view text) {
  std::size_t previousEnd = 0;
  for (const PairMatch& match : ScanNameValuePairs(text)) {
    const bool wellFormed = match.begin >= previousEnd && match.end <= text.size() && !match.name.empty() &&
                            !match.value.empty() && match.name.find_first_of(",=") == std::string_view::npos &&
                            match.value.find_first_of(",=") == std::string_view::npos &&
                            match.begin + match.name.size() + 1 + match.value.size() == match.end;
    if (!wellFormed) std::abort();
    previousEnd = match.end;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckMatches(text);
  InherentFlags flags;
  OptionPairMap optionPairs;
  std::string driverSetup;
  OptionPairMap driverSetupPairs;
  NullServices services;
  // The four outputs go in as one aggregate; only driverSetup is examined afterwards.
  OptionProcessor processor({flags, optionPairs, driverSetup, driverSetupPairs}, services);
  (void)processor.ParseOptionString(text);
  // The forwarded DriverSetup text may drop parts of driverSetup but must never be longer than it.
  if (GetForwardedDriverSetup(driverSetup).size() > driverSetup.size()) std::abort();
  return 0;
}
