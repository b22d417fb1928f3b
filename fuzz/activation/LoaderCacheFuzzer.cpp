// Reads arbitrary bytes as the loader's cache and looks names up in it,
// with and without glibc-hwcaps levels. A path it gives must be absolute
// and a C string.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "compat/activation/LoaderCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view cache(reinterpret_cast<const char*>(data), size);
  static const std::vector<std::string> kLevels = {"x86-64-v4", "x86-64-v3", "x86-64-v2"};
  static const std::vector<std::string> kNoLevels;
  for (const std::string_view name : {"libqx.so.1", "libc.so.6", ""}) {
    for (const std::vector<std::string>* levels : {&kLevels, &kNoLevels}) {
      const auto path = qarn::compat::CachedModule(cache, name, *levels);
      if (path && (path->empty() || path->front() != '/' || path->find('\0') != std::string::npos)) {
        std::abort();
      }
    }
  }
  return 0;
}
