#pragma once
// How the class-compliant reports name a forwarded member: the method
// ("Get trigger source", "Put output mode", "Configure AM internal") and the
// enumeration parameter by its zero-based position ("#1").

#include <cstddef>
#include <string>
#include <string_view>

namespace qarn::comface {

std::string ForwardedMethodText(std::string_view interfaceName, std::string_view memberName);
std::string ParameterPositionText(std::size_t position);

}  // namespace qarn::comface
