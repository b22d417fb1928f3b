#pragma once
// The machine and user hives of the current registry folder. The folder is
// looked up on every use, so a test that points QARN_REGISTRY_DIR elsewhere
// gets fresh hives.

#include <filesystem>
#include <optional>

#include "compat/registry/HiveFile.h"

namespace qarn::compat {

enum class HiveId { Machine, User };

class RegistryHives {
 public:
  HiveFile& Hive(HiveId id);

  // Makes both hives reread their files on the next use.
  void Forget();

  // The file of a hive in the registry folder `dir`.
  static std::filesystem::path FileOf(const std::filesystem::path& dir, HiveId id);

 private:
  void Follow(const std::filesystem::path& dir);

  std::filesystem::path dir_;
  std::optional<HiveFile> machine_;
  std::optional<HiveFile> user_;
};

}  // namespace qarn::compat
