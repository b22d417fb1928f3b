// Lookup of status templates and the finished status message.

#include "link/status/StatusText.h"

#include <array>
#include <charconv>

namespace qarn::link {
namespace {

// The first row with the code, not counting the default row; null if none.
const StatusTextEntry* FindRow(std::span<const StatusTextEntry> table, std::uint32_t code) noexcept {
  // Each table ends with its default row, so the size is at least one. Dropping that row means
  // code 0xFFFFFFFF is never found as a row; its lookup falls through to the undefined text
  // instead.
  const auto rows = table.first(table.size() - 1);  // without the default row
  for (const StatusTextEntry& row : rows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

}  // namespace

const char* GetStatusText(std::uint32_t code) noexcept {
  if (const StatusTextEntry* row = FindRow(CommonStatusTable, code)) return row->text;
  return GetIviStatusText(code);
}

const char* GetIviStatusText(std::uint32_t code) noexcept {
  if (const StatusTextEntry* row = FindRow(IviStatusTable, code)) return row->text;
  return kUndefinedStatusText;
}

bool IsIviStatus(std::uint32_t code) noexcept { return FindRow(IviStatusTable, code) != nullptr; }

std::string FillStatusTemplate(std::string_view templ, std::span<const std::string_view> texts) {
  std::string out;
  std::size_t next = 0;  // index of the next text to insert
  std::size_t pos = 0;
  while (pos < templ.size()) {
    // Only the two-character "%s" counts as a place. A lone '%' or "%d" is copied with the plain
    // text around it.
    const std::size_t place = templ.find("%s", pos);
    if (place == std::string_view::npos) {
      out.append(templ.substr(pos));
      break;
    }
    out.append(templ.substr(pos, place - pos));
    if (next < texts.size()) out.append(texts[next]);
    // next grows even past the last text, so later places get nothing. For "a %s b %s" with texts
    // {"x"}, the result is "a x b ".
    ++next;
    // The scan resumes after the place in the template. Inserted texts go only to out, so a "%s"
    // inside a text is never filled.
    pos = place + 2;
  }
  return out;
}

std::string PrintStatusCode(std::uint32_t code) {
  // A 32-bit value has at most 8 hexadecimal digits, so the buffer always fits. For example, 255
  // gives "0xff".
  std::array<char, 8> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), code, 16);
  std::string out = "0x";
  out.append(digits.data(), result.ptr);
  return out;
}

std::string FormatStatusMessage(LinkStatus code, std::string_view a1, std::string_view a2, std::string_view a3,
                                std::string_view a4, std::string_view a5) {
  const std::array<std::string_view, 5> texts{a1, a2, a3, a4, a5};
  const auto ucode = static_cast<std::uint32_t>(code);
  // An IVI code uses its own template directly, with no code prefix.
  if (IsIviStatus(ucode)) return FillStatusTemplate(GetIviStatusText(ucode), texts);

  // The inner message is filled first and then inserted whole into the outer template. For code 31
  // with template "Bad %s" and a1 "x", the result is "Driver error code 0x1f : Bad x".
  const std::string inner = FillStatusTemplate(GetStatusText(ucode), texts);
  const std::string printed = PrintStatusCode(ucode);
  const std::array<std::string_view, 2> outer{printed, inner};
  return FillStatusTemplate(GetIviStatusText(static_cast<std::uint32_t>(status::kIviDriverErrorCode)), outer);
}

}  // namespace qarn::link
