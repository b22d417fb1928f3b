#pragma once
// The table behind HKEY values: the predefined roots (possibly overridden)
// and the keys opened by callers. Handles are numbers looked up here, never
// pointers, so a stale or made-up handle is an error code and not a crash.

#include <cstdint>
#include <map>
#include <optional>

#include "compat/registry/Registry.h"
#include "compat/registry/RegistryView.h"

namespace qarn::compat {

struct OpenKey {
  KeyRef key;
  REGSAM access = KEY_ALL_ACCESS;
};

class KeyHandles {
 public:
  HKEY Add(OpenKey key);
  std::optional<OpenKey> Get(HKEY handle) const;
  LONG Close(HKEY handle);
  LONG Override(HKEY predefined, HKEY replacement);

 private:
  static std::optional<OpenKey> Predefined(HKEY handle);

  std::map<uintptr_t, OpenKey> open_;
  std::map<uintptr_t, OpenKey> overrides_;
  uintptr_t next_ = 1;
};

}  // namespace qarn::compat
