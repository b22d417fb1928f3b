#include "compat/registry/RegistryHives.h"

#include "compat/registry/RegistryDirectory.h"

namespace qarn::compat {

HiveFile& RegistryHives::Hive(HiveId id) {
  Follow(RegistryDirectory());
  return id == HiveId::Machine ? *machine_ : *user_;
}

void RegistryHives::Forget() {
  if (machine_) {
    machine_->Forget();
    user_->Forget();
  }
}

void RegistryHives::Follow(const std::filesystem::path& dir) {
  if (machine_ && dir == dir_) {
    return;
  }
  dir_ = dir;
  // Without a folder the paths stay relative, which the hive refuses to write.
  const auto file = [&](const char* name) { return dir.empty() ? std::filesystem::path() : dir / name; };
  machine_.emplace(file("machine.hive"));
  user_.emplace(file("user.hive"));
}

}  // namespace qarn::compat
