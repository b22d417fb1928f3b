/*
 * Converts a RegistryKey tree to and from the line-based hive text. HiveWriter emits the header,
 * then the root's values, then each subkey depth-first as a K line followed by its values, and
 * ends with an END line counting the K and V lines. HiveReader walks the lines in order and sends
 * V lines to the key named by the last K line. It accepts the text only when the header matches,
 * every line parses, and the END count and position are exact.
 */
#include "compat/registry/HiveFormat.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <span>

namespace qarn::compat {
namespace {

constexpr std::string_view kHeader = "QARN-REGISTRY 1";
constexpr std::string_view kKeyTag = "K";
constexpr std::string_view kValueTag = "V";
constexpr std::string_view kEndTag = "END";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// String values never hold a NUL: the API stops at the first one.
bool IsStringType(uint32_t type) { return type == 1 || type == 2; }

// The same test escapes bytes on write and rejects them raw on read, so a raw control byte or '%'
// in a file marks that file as malformed.
bool NeedsEscape(unsigned char byte) { return byte < 0x20 || byte == 0x7F || byte == '%'; }

void AppendEscaped(std::string& out, std::string_view raw) {
  for (const char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    if (NeedsEscape(byte)) {
      out += '%';
      // TAB (0x09) becomes %09: high nibble 0, low nibble 9.
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0xF];
    } else {
      out += c;
    }
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

bool Unescape(std::string_view field, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto byte = static_cast<unsigned char>(field[i]);
    if (byte != '%') {
      if (NeedsEscape(byte)) {
        return false;
      }
      out += field[i];
      continue;
    }
    // A '%' needs two more characters: in "a%4", i is 1 and 1+2 >= 3, so the field is refused.
    if (i + 2 >= field.size()) {
      return false;
    }
    const int high = HexValue(field[i + 1]);
    const int low = HexValue(field[i + 2]);
    if (high < 0 || low < 0) {
      return false;
    }
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

template <typename Number>
bool ParseDecimal(std::string_view text, Number& value) {
  // Requiring a digit first refuses an empty field, and the end check refuses trailing bytes such
  // as "12x".
  if (text.empty() || text.front() < '0' || text.front() > '9') {
    return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Splits a line at TABs into exactly fields.size() parts.
bool SplitFields(std::string_view line, std::span<std::string_view> fields) {
  for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      return false;
    }
    fields[i] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  fields.back() = line;
  // A TAB left in the last part means more fields than asked for: "a\tb\tc\td" split into three
  // parts fails.
  return line.find('\t') == std::string_view::npos;
}

class HiveWriter {
 public:
  std::string Write(const RegistryKey& root) {
    out_.assign(kHeader).append("\n");
    WriteValues(root);
    for (const auto& [name, subkey] : root.subkeys) {
      std::string path;
      AppendEscaped(path, name);
      WriteKey(path, subkey);
    }
    // records_ counts each K and V line written; the root itself has no K line.
    out_.append(kEndTag).append("\t").append(std::to_string(records_)).append("\n");
    return std::move(out_);
  }

 private:
  void WriteKey(const std::string& path, const RegistryKey& key) {
    out_.append(kKeyTag).append("\t").append(path).append("\n");
    ++records_;
    WriteValues(key);
    for (const auto& [name, subkey] : key.subkeys) {
      // Each K line carries the full escaped path, so the reader keeps no nesting state: key a
      // with subkey b is written as a\b.
      std::string subpath = path + '\\';
      AppendEscaped(subpath, name);
      WriteKey(subpath, subkey);
    }
  }

  void WriteValues(const RegistryKey& key) {
    for (const auto& [name, value] : key.values) {
      out_.append(kValueTag).append("\t");
      AppendEscaped(out_, name);
      out_.append("\t").append(std::to_string(value.type)).append("\t");
      AppendEscaped(out_, value.data);
      out_.append("\n");
      ++records_;
    }
  }

  std::string out_;
  uint64_t records_ = 0;
};

class HiveReader {
 public:
  explicit HiveReader(std::string_view text) : rest_(text) {}

  std::optional<RegistryKey> Read() {
    std::string_view line;
    if (!NextLine(line) || line != kHeader) {
      return std::nullopt;
    }
    while (NextLine(line)) {
      // A line without a TAB yields the whole line as the tag and an empty field string.
      const std::string_view tag = line.substr(0, line.find('\t'));
      const std::string_view fields = line.substr(std::min(line.size(), tag.size() + 1));
      if (tag == kEndTag) {
        return ReadEnd(fields) ? std::optional<RegistryKey>(std::move(root_)) : std::nullopt;
      }
      const bool ok = (tag == kKeyTag && ReadKey(fields)) || (tag == kValueTag && ReadValue(fields));
      if (!ok) {
        return std::nullopt;
      }
      ++records_;
    }
    return std::nullopt;  // no END line: cut off
  }

 private:
  bool NextLine(std::string_view& line) {
    const std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) {
      return false;
    }
    line = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return true;
  }

  bool ReadKey(std::string_view field) {
    RegistryPath path;
    std::string name;
    while (true) {
      const std::size_t separator = field.find('\\');
      // Each segment is unescaped and checked on its own, and a path deeper than kMaxKeyDepth is
      // refused before the push.
      if (!Unescape(field.substr(0, separator), name) || !IsValidKeyName(name) || path.size() == kMaxKeyDepth) {
        return false;
      }
      path.push_back(name);
      if (separator == std::string_view::npos) {
        break;
      }
      field.remove_prefix(separator + 1);
    }
    // Later V lines attach to this key until the next K line.
    current_ = &CreateKey(root_, path);
    return true;
  }

  bool ReadValue(std::string_view line) {
    std::array<std::string_view, 3> fields;
    RegistryValue value;
    std::string name;
    if (!SplitFields(line, fields) || !Unescape(fields[0], name) || name.size() > kMaxValueNameLength ||
        !ParseDecimal(fields[1], value.type) || !Unescape(fields[2], value.data)) {
      return false;
    }
    if (IsStringType(value.type) && value.data.find('\0') != std::string::npos) {
      return false;
    }
    // A value name repeated within one key keeps the later line's value.
    current_->values[name] = std::move(value);
    return true;
  }

  bool ReadEnd(std::string_view field) const {
    uint64_t count = 0;
    // The count must match the K and V lines read, and nothing may follow the END line, so a file
    // with bytes appended after it is refused.
    return ParseDecimal(field, count) && count == records_ && rest_.empty();
  }

  std::string_view rest_;
  RegistryKey root_;
  RegistryKey* current_ = &root_;
  uint64_t records_ = 0;
};

}  // namespace

std::string FormatHive(const RegistryKey& root) { return HiveWriter().Write(root); }

std::optional<RegistryKey> ParseHive(std::string_view text) { return HiveReader(text).Read(); }

}  // namespace qarn::compat
