#pragma once
// Where the DriverSetup part of an option string starts.

#include <optional>
#include <string_view>

namespace qarn::framework {

struct OptionStringParts {
  std::string_view options;                     // the text before the marker
  std::optional<std::string_view> driverSetup;  // after "DriverSetup=", in its own case, untrimmed
};

// The marker is "DRIVERSETUP=" in any letter case, else the first
// "DRIVERSETUP " followed by white space up to an "=" (the end of the text
// after only white space gives an empty part). Any other character after the
// word means there is no DriverSetup part.
OptionStringParts SplitOptionString(std::string_view text);

}  // namespace qarn::framework
