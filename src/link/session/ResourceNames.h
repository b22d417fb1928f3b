#pragma once
// The mainframes named by an Initialize resource name: comma-separated
// resource texts such as "TCPIP0::host::inst0::INSTR", blanks ignored. The
// position of a text in the list is its mainframe's index.

#include <string>
#include <string_view>
#include <vector>

namespace qarn::link {

// The host of every resource text, in order: the text between its first
// "::" and the next "::" after it. A text without "TCPIP", "INSTR" or the
// two "::" gives an empty host in its place.
std::vector<std::string> ParseResourceNames(std::string_view resourceName);

}  // namespace qarn::link
