#pragma once
// An HRESULT as the tests' helper programs print it ("0x800401F8").

#include <cstdio>
#include <string>

#include "compat/base/Types.h"

namespace qarn::test {

inline std::string HResultText(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

}  // namespace qarn::test
