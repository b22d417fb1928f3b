#pragma once
// Registry names compare without regard to ASCII letter case; other bytes
// (UTF-8 included) compare exactly.

#include <string_view>

#include "compat/base/Export.h"

namespace qarn::compat {

QARN_COMPAT_API bool AsciiEqualNoCase(std::string_view a, std::string_view b);

// Ordering for maps keyed by registry names; transparent so a string_view can
// be looked up without building a std::string.
struct QARN_COMPAT_API AsciiLessNoCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

}  // namespace qarn::compat
