#pragma once
// The key readers of the Initialize option text. A key is found as a whole
// name (at the start of the part or right after a comma, followed by "=");
// its value runs up to the next comma. A key that was read is removed from
// the part up to (not including) that comma, so that whatever is left over
// can be refused afterwards. Every part ends with a comma.

#include <cstdint>
#include <string>
#include <string_view>

#include "link/session/OptionText.h"
#include "link/status/LinkStatus.h"

namespace qarn::link {

class ErrorManager;

// "true", "vi_true" or "1" anywhere in the value means true, else "false",
// "vi_false" or "0" means false. Any other value records kIviUnknownOptionValue with the
// value text ("=" included) through SetError, stays in the part and is
// returned. A missing key leaves the value as it was; 0.
[[nodiscard]] LinkStatus ParseBoolOption(ErrorManager& errors, std::string_view key, OptionText& part, bool& value);

// How a text value is taken.
enum class OptionValueForm {
  Parsed,    // as the parser reads it: blanks removed, lower-cased
  Original,  // as the caller wrote it, trimmed of surrounding blanks (file paths)
};

// The text after "=" up to the comma. A missing key leaves the value as it
// was. Returns true when the key was found.
bool ParseStringOption(std::string_view key, OptionText& part, std::string& value,
                       OptionValueForm form = OptionValueForm::Parsed);

// The decimal number of the leading digits after "=" (0 when there are
// none). A missing key leaves the value as it was. Returns true when found.
bool ParseIntOption(std::string_view key, OptionText& part, std::int32_t& value);

}  // namespace qarn::link
