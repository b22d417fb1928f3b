/*
 * Folds only the bytes A to Z to lower case before comparing, so equality and ordering agree and
 * all other bytes compare exactly.
 */
#include "compat/registry/AsciiNoCase.h"

#include <algorithm>

namespace qarn::compat {
namespace {

unsigned char Fold(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

// Folded order puts "a" before "B", unlike plain byte order; two names differing only in ASCII
// case are neither less than the other.
bool AsciiLessNoCase::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Fold(x) < Fold(y); });
}

}  // namespace qarn::compat
