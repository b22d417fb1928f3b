#pragma once
// Message templates of the status codes and the finished status message
//.
//
// CommonStatusTable: the link library's, the RPC layer's, the mainframe
// controller's and the function generator's codes. IviStatusTable: the
// IVI-defined codes that the link library and the implementation raise.
// Both end with the default row {0xFFFFFFFF, "(undefined error)"}. The data
// lives in StatusTables.cpp.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/status/LinkStatus.h"

namespace qarn::link {

// One row of a status table. The template holds no directive but "%s".
struct StatusTextEntry {
  std::uint32_t code;
  const char* text;
};

inline constexpr std::uint32_t kDefaultStatusRowCode = 0xFFFFFFFFu;
inline constexpr const char* kUndefinedStatusText = "(undefined error)";

// The two tables, rows in their fixed order, each ending with the
// default row. Constant data with static storage duration.
extern const std::span<const StatusTextEntry> CommonStatusTable;
extern const std::span<const StatusTextEntry> IviStatusTable;

// Template of the first CommonStatusTable row with the code, else of the
// first IviStatusTable row, else "(undefined error)". Never null; the text
// is constant and not owned by the caller.
const char* GetStatusText(std::uint32_t code) noexcept;

// Template of the first IviStatusTable row with the code, else
// "(undefined error)".
const char* GetIviStatusText(std::uint32_t code) noexcept;

// True when IviStatusTable has a row with the code (the default row does not
// count).
bool IsIviStatus(std::uint32_t code) noexcept;

// The message of a code with its five argument texts:
//  - an IVI code: its IVI template with the texts in its "%s" places;
//  - any other code: "Driver error code %s : %s" with the code printed as
//    "0x%x" and the GetStatusText template, filled with the texts.
// An argument text is inserted literally ("%s" or "%n" in it stays as is).
// Free function: the ErrorManager's FormatStatusMessage reads none of its
// state and calls this.
std::string FormatStatusMessage(LinkStatus code, std::string_view a1 = {}, std::string_view a2 = {},
                                std::string_view a3 = {}, std::string_view a4 = {}, std::string_view a5 = {});

// Puts the texts into the "%s" places of the template, in order; places past
// the last text stay empty and texts past the last place are ignored. Any
// other '%' is copied as it is. Our own code: never a printf format.
std::string FillStatusTemplate(std::string_view templ, std::span<const std::string_view> texts);

// The code as printf "0x%x" would print it: "0x" and lower-case hexadecimal
// digits without leading zeros (0 gives "0x0").
std::string PrintStatusCode(std::uint32_t code);

}  // namespace qarn::link
