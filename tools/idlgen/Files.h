#pragma once

// Replacing the generated files. Only regular files are read (through
// util::ReadRegularFile, as the description is) or replaced: a FIFO, a
// device or a folder at a path is refused at once, never waited on.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "compat/typelib/TypeLibFormat.h"

namespace qarn::idlgen {

// A larger description is refused before it is read: the type-library
// reader's bound, far above any real description.
inline constexpr std::uintmax_t kMaxDescriptionBytes = compat::typelib::kMaxFileBytes;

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
