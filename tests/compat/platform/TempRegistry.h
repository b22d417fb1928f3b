#pragma once
// Points the registry at a fresh temporary folder for the life of the object
// and removes the folder afterwards (tests and benchmarks).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace qarn::test {

class TempRegistry {
 public:
  // Under `base`: the temporary folder unless a caller needs another file
  // system (tmpfs, say).
  explicit TempRegistry(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string pattern = (base / "qarn-registry-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a registry folder");
    }
    dir_ = pattern;
    if (const char* before = std::getenv("QARN_REGISTRY_DIR")) {
      previous_ = before;
    }
    ::setenv("QARN_REGISTRY_DIR", dir_.c_str(), 1);
  }

  TempRegistry(const TempRegistry&) = delete;
  TempRegistry& operator=(const TempRegistry&) = delete;

  ~TempRegistry() {
    if (previous_) {
      ::setenv("QARN_REGISTRY_DIR", previous_->c_str(), 1);
    } else {
      ::unsetenv("QARN_REGISTRY_DIR");
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path MachineHive() const { return dir_ / "machine.hive"; }
  std::filesystem::path UserHive() const { return dir_ / "user.hive"; }

  static std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

 private:
  std::filesystem::path dir_;
  std::optional<std::string> previous_;
};

}  // namespace qarn::test
