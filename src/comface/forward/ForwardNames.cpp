/*
 * Builds the readable names that forwarded-member error reports use. A get_ or put_ prefix becomes
 * "Get" or "Put", and any other member is named as a "Configure" method. The rest of the name is
 * turned into words through a fixed table keyed by interface and member, falling back to the bare
 * member name. A parameter position is written as "#" and its number.
 */
#include "comface/forward/ForwardNames.h"

#include <array>

namespace qarn::comface {
namespace {

struct SettingWords {
  std::string_view interfaceName;
  std::string_view member;  // without its accessor prefix
  std::string_view words;
};

constexpr std::array<SettingWords, 12> kSettings{{
    {"IIviFgenOutput", "OutputMode", "output mode"},
    {"IIviFgenOutput", "OperationMode", "operation mode"},
    {"IIviFgenOutput", "ReferenceClockSource", "reference clock source"},
    {"IIviFgenTrigger", "Source", "trigger source"},
    {"IIviFgenStandardWaveform", "Waveform", "waveform"},
    {"IIviFgenStandardWaveform", "Configure", "standard waveform"},
    {"IIviFgenAM", "Source", "AM source"},
    {"IIviFgenAM", "InternalWaveform", "AM internal waveform"},
    {"IIviFgenAM", "ConfigureInternal", "AM internal"},
    {"IIviFgenFM", "Source", "FM source"},
    {"IIviFgenFM", "InternalWaveform", "FM internal waveform"},
    {"IIviFgenFM", "ConfigureInternal", "FM internal"},
}};

// A linear search that takes the first match. For example, ("IIviFgenAM", "Source") gives "AM
// source", while a pair not in the table, such as ("IIviFgenOutput", "Enabled"), gives "Enabled".
std::string_view Words(std::string_view interfaceName, std::string_view member) {
  for (const SettingWords& setting : kSettings) {
    if (setting.interfaceName == interfaceName && setting.member == member) {
      return setting.words;
    }
  }
  return member;
}

}  // namespace

// Cuts the four-character prefix before the lookup. For example, ("IIviFgenTrigger", "get_Source")
// looks up "Source" and gives "Get trigger source", and ("IIviFgenFM", "ConfigureInternal") gives
// "Configure FM internal".
std::string ForwardedMethodText(std::string_view interfaceName, std::string_view memberName) {
  if (memberName.starts_with("get_")) {
    return "Get " + std::string(Words(interfaceName, memberName.substr(4)));
  }
  if (memberName.starts_with("put_")) {
    return "Put " + std::string(Words(interfaceName, memberName.substr(4)));
  }
  return "Configure " + std::string(Words(interfaceName, memberName));
}

std::string ParameterPositionText(std::size_t position) {
  std::string text = "#";
  text += std::to_string(position);
  return text;
}

}  // namespace qarn::comface
