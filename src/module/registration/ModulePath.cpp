#include "module/registration/ModulePath.h"

#include <dlfcn.h>

#include <filesystem>

namespace qarn::module {

std::string ModulePath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  // The loader gives the name it was opened by; registration needs it whole.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(info.dli_fname, error);
  return error ? std::string(info.dli_fname) : absolute.lexically_normal().string();
}

}  // namespace qarn::module
