#include "framework/options/ForwardedDriverSetup.h"

#include "framework/options/NameValuePairs.h"
#include "framework/options/OptionProcessor.h"

namespace qarn::framework {

std::string GetForwardedDriverSetup(std::string_view driverSetup) {
  // The "NumPhases:" rewrite keeps every position, so the spans found in the
  // rewritten text are the spans of the original one.
  const std::string work = WithNumPhasesPairs(driverSetup);
  std::string forwarded;
  forwarded.reserve(driverSetup.size());
  std::size_t kept = 0;
  for (const PairMatch& match : ScanNameValuePairs(work)) {
    if (!IsFrameworkDriverSetupKey(match.name)) continue;
    forwarded.append(driverSetup.substr(kept, match.begin - kept));
    kept = match.end;
  }
  forwarded.append(driverSetup.substr(kept));
  return forwarded;
}

}  // namespace qarn::framework
