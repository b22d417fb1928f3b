#pragma once
// The DriverSetup text that goes down to the implementation: the framework
// consumes its own keys, so each pair that names one (as the pair scanner
// matched it) is cut out of the text. Commas and every other pair stay, so
// the implementation still refuses a key that nobody knows.

#include <string>
#include <string_view>

namespace qarn::framework {

std::string GetForwardedDriverSetup(std::string_view driverSetup);

}  // namespace qarn::framework
