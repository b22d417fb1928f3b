#include "compat/registry/RegistryFault.h"

namespace qarn::compat {
namespace {

thread_local RegistryFault last;

}  // namespace

RegistryFault LastRegistryFault() { return last; }

void NoteRegistryFault(LONG code, RegistryFaultStep step, const std::filesystem::path& file) noexcept {
  last.code = code;
  last.step = step;
  try {
    last.file = file;
  } catch (...) {
    last.file.clear();  // out of memory: the step alone
  }
}

}  // namespace qarn::compat
