// Reads arbitrary bytes as a configuration store file. A file that is
// accepted must format back to a text that reads as the same model.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "compat/ivicfg/ConfigFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = qarn::compat::ivicfg::ParseConfigStore(text);
  if (parsed.model) {
    const auto again = qarn::compat::ivicfg::ParseConfigStore(qarn::compat::ivicfg::FormatConfigStore(*parsed.model));
    if (!again.model || !(*again.model == *parsed.model)) {
      std::abort();
    }
  } else if (parsed.line == 0 || parsed.reason.empty()) {
    std::abort();
  }
  return 0;
}
