/*
 * Keeps the two HiveFile objects for the current registry folder. Each Hive call looks the folder
 * up again; when it has changed, both hives are rebuilt for the new folder, dropping what the old
 * objects held.
 */
#include "compat/registry/RegistryHives.h"

#include "compat/registry/RegistryDirectory.h"

namespace qarn::compat {

HiveFile& RegistryHives::Hive(HiveId id) {
  Follow(RegistryDirectory());
  return id == HiveId::Machine ? *machine_ : *user_;
}

void RegistryHives::Forget() {
  // Before the first Hive call no hive exists, so there is nothing to forget.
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
  machine_.emplace(FileOf(dir, HiveId::Machine));
  user_.emplace(FileOf(dir, HiveId::User));
}

std::filesystem::path RegistryHives::FileOf(const std::filesystem::path& dir, HiveId id) {
  // Without a folder the path stays relative, which the hive refuses to write.
  if (dir.empty()) {
    return {};
  }
  return dir / (id == HiveId::Machine ? "machine.hive" : "user.hive");
}

}  // namespace qarn::compat
