#include "framework/options/OptionString.h"

#include <string>

#include "framework/options/OptionWords.h"

namespace qarn::framework {
namespace {

constexpr std::string_view kMarker = "DRIVERSETUP=";
constexpr std::string_view kMarkerWithBlank = "DRIVERSETUP ";

// Length of the marker that starts at `at` with a blank, or nothing when a
// character other than white space or "=" follows the word.
std::optional<std::size_t> MarkerLengthAfterBlank(std::string_view text, std::size_t at) {
  for (std::size_t i = at + kMarkerWithBlank.size(); i < text.size(); ++i) {
    if (text[i] == '=') return i + 1 - at;
    if (!IsOptionSpace(text[i])) return std::nullopt;
  }
  return text.size() - at;
}

}  // namespace

OptionStringParts SplitOptionString(std::string_view text) {
  // ASCII upper-casing keeps every byte where it was.
  const std::string upper = ToUpperAscii(text);
  std::size_t at = upper.find(kMarker);
  std::optional<std::size_t> length;
  if (at != std::string::npos) {
    length = kMarker.size();
  } else {
    at = upper.find(kMarkerWithBlank);
    if (at != std::string::npos) length = MarkerLengthAfterBlank(upper, at);
  }
  if (!length) return {text, std::nullopt};
  return {text.substr(0, at), text.substr(at + *length)};
}

}  // namespace qarn::framework
