#pragma once
// Readable names for parametrised tests: a value's text made of what test
// names allow (letters, digits, '_'): "-0.5" becomes "Minus0p5".

#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

namespace qarn::test {

inline std::string ParamName(std::string_view text) {
  std::string name;
  for (const char c : text) {
    if (c == '-') {
      name += "Minus";
    } else if (c == '.') {
      name += 'p';
    } else if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      name += c;
    } else if (c != '+') {
      name += '_';
    }
  }
  return name;
}

template <class T>
std::string ParamName(std::string_view prefix, const T& value) {
  std::ostringstream text;
  text << value;
  return std::string(prefix) + ParamName(text.str());
}

}  // namespace qarn::test
