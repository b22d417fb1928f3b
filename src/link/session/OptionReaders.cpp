#include "link/session/OptionReaders.h"

#include <array>
#include <optional>

#include "link/errors/ErrorManager.h"
#include "link/text/NumberText.h"

namespace qarn::link {
namespace {

// The span of a found key's value: after its "=" up to the comma.
struct ValueSpan {
  std::size_t key;    // where the key starts
  std::size_t begin;  // first character of the value
  std::size_t end;    // the comma (or the end of the part)
};

std::optional<ValueSpan> FindValue(std::string_view key, const OptionText& part) {
  const std::size_t pos = part.FindKey(key);
  if (pos == OptionText::npos) return std::nullopt;
  const std::size_t begin = pos + key.size() + 1;  // FindKey checked the "="
  return ValueSpan{pos, begin, part.ValueEnd(begin)};
}

// The boolean forms, tested in this order; the first found decides.
struct BoolForm {
  std::string_view text;
  bool value;
};
constexpr std::array<BoolForm, 6> kBoolForms{{
    {"true", true},
    {"vi_true", true},
    {"1", true},
    {"false", false},
    {"vi_false", false},
    {"0", false},
}};

}  // namespace

LinkStatus ParseBoolOption(ErrorManager& errors, std::string_view key, OptionText& part, bool& value) {
  const std::optional<ValueSpan> span = FindValue(key, part);
  if (!span) return status::kSuccess;
  // The value text as reported includes its "=".
  const std::string valueText = part.Text().substr(span->begin - 1, span->end - span->begin + 1);
  for (const BoolForm& form : kBoolForms) {
    if (valueText.find(form.text) != std::string::npos) {
      value = form.value;
      part.Erase(span->key, span->end);
      return status::kSuccess;
    }
  }
  return errors.SetError(status::kIviUnknownOptionValue, valueText);
}

bool ParseStringOption(std::string_view key, OptionText& part, std::string& value, OptionValueForm form) {
  const std::optional<ValueSpan> span = FindValue(key, part);
  if (!span) return false;
  value = form == OptionValueForm::Original ? part.Original(span->begin, span->end)
                                            : part.Text().substr(span->begin, span->end - span->begin);
  part.Erase(span->key, span->end);
  return true;
}

bool ParseIntOption(std::string_view key, OptionText& part, std::int32_t& value) {
  const std::optional<ValueSpan> span = FindValue(key, part);
  if (!span) return false;
  value = ReadLeadingNumber(std::string_view(part.Text()).substr(span->begin, span->end - span->begin));
  part.Erase(span->key, span->end);
  return true;
}

}  // namespace qarn::link
