#pragma once
// Reading the replies of the standard text commands the defaults send.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qarn::framework {

struct ScpiError {
  int32_t code = 0;
  std::string message;
};

// "%d,%$Ct": a decimal number, a comma and the rest as text, which loses
// its trailing white space. Nothing when the reply does not start that way.
std::optional<ScpiError> ParseErrorReply(std::string_view reply);
// One decimal number, white space around it allowed.
std::optional<int32_t> ParseDecimalReply(std::string_view reply);

struct ScpiIdentity {
  std::string manufacturer;
  std::string model;
  std::string serialNumber;
  std::string firmwareRevision;
};

// "*IDN?" fields in the order of IEEE 488.2; missing fields are empty and
// each field loses surrounding white space.
ScpiIdentity SplitIdentityReply(std::string_view reply);

}  // namespace qarn::framework
