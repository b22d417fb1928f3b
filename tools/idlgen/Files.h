#pragma once

// Reading the description and replacing the generated files. Only regular
// files are read or replaced: a FIFO, a device or a folder at a path is
// refused at once, never waited on.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "compat/typelib/TypeLibFormat.h"

namespace qarn::idlgen {

// A larger description is refused before it is read: the type-library
// reader's bound, far above any real description.
inline constexpr std::uintmax_t kMaxDescriptionBytes = compat::typelib::kMaxFileBytes;

struct FileText {
  std::optional<std::string> text;  // none when the file was not read
  bool tooLarge = false;            // why: larger than the bound
};

// The whole file, when the path names a regular file of at most maxBytes
// that can be read.
FileText ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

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
