#pragma once

// Reading the description and replacing the generated files. Only regular
// files are read or replaced: a FIFO, a device or a folder at a path is
// refused at once, never waited on.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace qarn::idlgen {

// The whole file; none when the path names no regular file or it cannot be read.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path);

// Every generated file, collected first and written only once every writer
// and check has succeeded, so that a refused description writes nothing.
class OutputSet {
 public:
  void Add(const std::filesystem::path& path, std::string content);
  // Replaces each file whose content changes (so dependants do not rebuild)
  // through a temporary beside it; throws when one cannot be written.
  void Write() const;

 private:
  std::map<std::filesystem::path, std::string> files_;
};

}  // namespace qarn::idlgen
