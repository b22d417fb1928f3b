/*
 * Parses the text replies to the standard error, decimal and identity queries using views only. A
 * shared helper reads a leading signed decimal and reports where it ends. The error and decimal
 * parsers then check what follows that point, and the identity splitter cuts the reply at its
 * commas.
 */
#include "framework/io/ScpiReply.h"

#include <charconv>

namespace qarn::framework {
namespace {

constexpr std::string_view kWhite = " \t\r\n";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kWhite);
  if (first == std::string_view::npos) {
    return {};
  }
  // "  ab \n" yields "ab". A text made only of white space yields an empty view.
  return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

// A leading decimal number (optional sign) and where it ends.
std::optional<std::pair<int32_t, std::size_t>> LeadingNumber(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kWhite);
  if (start == std::string_view::npos) {
    return std::nullopt;
  }
  std::size_t digits = start;
  // from_chars accepts a leading '-' but not a '+', so the plus sign is stepped over here. A reply
  // of "+5" therefore reads as 5.
  if (text[digits] == '+') {
    ++digits;
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data() + digits, text.data() + text.size(), value);
  if (error != std::errc()) {
    return std::nullopt;
  }
  // The end position counts from the start of the text, including any skipped white space. It
  // fails when the number does not fit in int32.
  return std::pair{value, static_cast<std::size_t>(end - text.data())};
}

}  // namespace

std::optional<ScpiError> ParseErrorReply(std::string_view reply) {
  const auto number = LeadingNumber(reply);
  // The comma must come right after the digits: "-113,Undefined header\n" gives code -113, but
  // "-113 ,x" gives nothing.
  if (!number || number->second >= reply.size() || reply[number->second] != ',') {
    return std::nullopt;
  }
  std::string_view rest = reply.substr(number->second + 1);
  const auto last = rest.find_last_not_of(kWhite);
  // Only trailing white space is removed. A space after the comma stays at the front of the
  // message.
  rest = last == std::string_view::npos ? std::string_view() : rest.substr(0, last + 1);
  return ScpiError{number->first, std::string(rest)};
}

std::optional<int32_t> ParseDecimalReply(std::string_view reply) {
  const auto number = LeadingNumber(reply);
  // Everything after the number must be white space, so " 42 \r\n" gives 42 and "42V" gives
  // nothing.
  if (!number || !Trim(reply.substr(number->second)).empty()) {
    return std::nullopt;
  }
  return number->first;
}

ScpiIdentity SplitIdentityReply(std::string_view reply) {
  ScpiIdentity identity;
  // Only the first three fields stop at a comma. For "A,B,C,D,E" the firmware revision is "D,E".
  // If a comma is missing, the later fields stay empty.
  std::string* const leading[] = {&identity.manufacturer, &identity.model, &identity.serialNumber};
  for (std::string* field : leading) {
    const auto comma = reply.find(',');
    *field = Trim(reply.substr(0, comma));
    if (comma == std::string_view::npos) {
      return identity;
    }
    reply.remove_prefix(comma + 1);
  }
  identity.firmwareRevision = Trim(reply);
  return identity;
}

}  // namespace qarn::framework
