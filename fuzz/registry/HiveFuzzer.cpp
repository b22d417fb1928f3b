// Reads arbitrary bytes as a hive file. A text that is accepted must format
// back to a text that reads as the same tree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "compat/registry/HiveFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto tree = qarn::compat::ParseHive(text);
  if (tree) {
    const auto again = qarn::compat::ParseHive(qarn::compat::FormatHive(*tree));
    if (!again || !(*again == *tree)) {
      std::abort();
    }
  }
  return 0;
}
