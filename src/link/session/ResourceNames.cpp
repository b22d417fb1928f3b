/*
 * Drops every space from the resource name and splits it at commas. Each item goes through HostOf,
 * and an item that yields no host keeps an empty string, so a host's position in the list stays
 * equal to its mainframe index.
 */
#include "link/session/ResourceNames.h"

namespace qarn::link {
namespace {

std::string HostOf(std::string_view item) {
  constexpr std::string_view kSeparator = "::";
  // Both tests are case-sensitive and may match anywhere in the item.
  if (item.find("TCPIP") == std::string_view::npos || item.find("INSTR") == std::string_view::npos) return {};
  const std::size_t first = item.find(kSeparator);
  if (first == std::string_view::npos) return {};
  const std::size_t hostBegin = first + kSeparator.size();
  // The second "::" starts at least one character after the first one ends.
  const std::size_t second = item.find(kSeparator, hostBegin + 1);
  if (second == std::string_view::npos) return {};
  return std::string(item.substr(hostBegin, second - hostBegin));
}

}  // namespace

std::vector<std::string> ParseResourceNames(std::string_view resourceName) {
  std::string text;
  text.reserve(resourceName.size());
  for (const char c : resourceName) {
    if (c != ' ') text.push_back(c);
  }
  std::vector<std::string> hosts;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    hosts.push_back(HostOf(rest.substr(0, comma)));
    // A trailing comma adds no entry, but ",x" or "a,,b" gives an empty host for the empty item.
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  return hosts;
}

}  // namespace qarn::link
