/*
 * Writes the collected output files, in path order, and rewrites only those whose content changed.
 * Each replacement is written to a new ".tmp" file beside the target and then renamed over it. A
 * stale temporary from an earlier run is removed first, because the temporary is created
 * exclusively.
 */
#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "util/fd/ReadRegularFile.h"
#include "util/fd/ReadWriteAll.h"
#include "util/fd/RegularFile.h"

namespace qarn::idlgen {
namespace {

bool SameContent(const std::filesystem::path& path, const std::string& content) {
  // A larger file differs without being read.
  const std::optional<std::string> old = util::ReadRegularFile(path.c_str(), content.size()).text;
  return old && *old == content;
}

// Writes content to a new file at path (the temporary) and closes it; false when that fails.
bool WriteNewFile(const std::filesystem::path& path, const std::string& content) {
  struct stat info {};
  // O_EXCL makes the open fail if the temporary already exists, rather than writing into it.
  util::UniqueFd fd = util::OpenRegularFile(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666, info);
  // close's result is checked, because a failed close can leave the file incomplete. Release hands
  // the descriptor over, so UniqueFd does not close it a second time.
  return fd.IsOpen() && util::WriteAll(fd.Fd(), content) && ::close(fd.Release()) == 0;
}

std::filesystem::path Temporary(const std::filesystem::path& path) { return path.string() + ".tmp"; }

void Replace(const std::filesystem::path& path, const std::string& content) {
  // Without an error_code, a failure here throws.
  std::filesystem::create_directories(path.parent_path());
  const std::filesystem::path temporary = Temporary(path);
  std::error_code ignored;
  std::error_code renamed;
  if (WriteNewFile(temporary, content)) {
    std::filesystem::rename(temporary, path, renamed);
    if (!renamed) {
      return;
    }
  }
  // The write or the rename failed; the temporary is removed, with any error ignored.
  std::filesystem::remove(temporary, ignored);
  throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// A second Add for the same path replaces the first content.
void OutputSet::Add(const std::filesystem::path& path, std::string content) { files_[path] = std::move(content); }

void OutputSet::Write() const {
  for (const auto& [path, content] : files_) {
    std::error_code ignored;
    std::filesystem::remove(Temporary(path), ignored);  // left by a run that was killed
    if (!SameContent(path, content)) {
      Replace(path, content);
    }
  }
}

}  // namespace qarn::idlgen
