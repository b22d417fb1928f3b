#include "compat/activation/LoaderConfiguration.h"

#include <dirent.h>
#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "util/fd/ReadRegularFile.h"

namespace qarn::compat {
namespace {

std::atomic<std::uint64_t> filesOpened{0};

// One reading of a configuration: what it has read and kept, and what it
// may still spend.
struct Reading {
  std::set<std::pair<dev_t, ino_t>> read;
  std::unordered_set<std::string> kept;
  std::vector<std::string> folders;
  std::size_t opensLeft = kMaxConfigurationOpens;
  std::uintmax_t bytesLeft = kMaxConfigurationBytes;
  std::size_t stepsLeft = kMaxPatternSteps;

  void Keep(std::string folder) {
    if (kept.insert(folder).second) {
      folders.push_back(std::move(folder));
    }
  }
};

// The pattern steps left to the glob running on this thread: glob hands the
// functions below no context of their own.
thread_local std::size_t* stepsLeft = nullptr;

bool TakeStep() {
  if (stepsLeft == nullptr || *stepsLeft == 0) {
    errno = E2BIG;
    return false;
  }
  --*stepsLeft;
  return true;
}

void* OpenFolder(const char* path) { return TakeStep() ? ::opendir(path) : nullptr; }
struct dirent* ReadFolder(void* folder) {
  return TakeStep() ? ::readdir(static_cast<DIR*>(folder)) : nullptr;
}
void CloseFolder(void* folder) { ::closedir(static_cast<DIR*>(folder)); }
int Status(const char* path, struct stat* info) { return TakeStep() ? ::stat(path, info) : -1; }
int LinkStatus(const char* path, struct stat* info) { return TakeStep() ? ::lstat(path, info) : -1; }

// The steps of a reading, given to the functions above for one glob.
class StepsTaken {
 public:
  explicit StepsTaken(std::size_t& steps) noexcept { stepsLeft = &steps; }
  ~StepsTaken() { stepsLeft = nullptr; }
  StepsTaken(const StepsTaken&) = delete;
  StepsTaken& operator=(const StepsTaken&) = delete;
};

// A glob's result, freed with it.
struct GlobResult {
  glob_t matches{};
  GlobResult() = default;
  ~GlobResult() { ::globfree(&matches); }
  GlobResult(const GlobResult&) = delete;
  GlobResult& operator=(const GlobResult&) = delete;
};

// The paths pattern matches, in glob's order, as far as the steps left reach.
std::vector<std::string> Matches(const std::filesystem::path& pattern, std::size_t& steps) {
  const StepsTaken taken(steps);
  if (!TakeStep()) {
    return {};
  }
  GlobResult result;
  glob_t& matches = result.matches;
  matches.gl_opendir = &OpenFolder;
  matches.gl_readdir = &ReadFolder;
  matches.gl_closedir = &CloseFolder;
  matches.gl_stat = &Status;
  matches.gl_lstat = &LinkStatus;
  if (::glob(pattern.c_str(), GLOB_ALTDIRFUNC, nullptr, &matches) != 0) {
    return {};
  }
  return {matches.gl_pathv, matches.gl_pathv + matches.gl_pathc};
}

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\v\f";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The words of text separated by blanks.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  while (!(text = Trimmed(text)).empty()) {
    const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
    words.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

bool StartsWithWord(std::string_view line, std::string_view word) {
  return line.size() > word.size() && line.substr(0, word.size()) == word &&
         (line[word.size()] == ' ' || line[word.size()] == '\t');
}

void Read(const std::filesystem::path& file, int depth, Reading& reading);

void ReadLine(const std::filesystem::path& file, std::string_view line, int depth, Reading& reading) {
  line = Trimmed(line.substr(0, line.find('#')));
  if (StartsWithWord(line, "include")) {
    for (const std::string& pattern : Words(line.substr(7))) {
      const std::filesystem::path full =
          pattern.front() == '/' ? std::filesystem::path(pattern) : file.parent_path() / pattern;
      for (const std::string& match : Matches(full, reading.stepsLeft)) {
        Read(match, depth + 1, reading);
      }
    }
  } else if (!line.empty() && !StartsWithWord(line, "hwcap")) {
    // "FOLDER=TYPE" is an old form; the type is of no use here.
    line = Trimmed(line.substr(0, line.find('=')));
    while (line.size() > 1 && line.back() == '/') {
      line.remove_suffix(1);
    }
    reading.Keep(std::string(line));
  }
}

void Read(const std::filesystem::path& file, int depth, Reading& reading) {
  if (depth > kMaxIncludeDepth || reading.opensLeft == 0) {
    return;
  }
  --reading.opensLeft;
  filesOpened.fetch_add(1, std::memory_order_relaxed);
  // Opened without waiting like everything else here; a file that is no
  // regular file, cannot be read or is larger than the bounds names none.
  struct stat info {};
  const util::UniqueFd fd = util::OpenRegularFile(file.c_str(), O_RDONLY, 0, info);
  if (!fd.IsOpen() || !reading.read.emplace(info.st_dev, info.st_ino).second) {
    return;
  }
  const std::optional<std::string> text =
      util::ReadOpenedFile(fd, info, std::min(kMaxConfigurationFileBytes, reading.bytesLeft)).text;
  if (!text) {
    return;
  }
  reading.bytesLeft -= text->size();
  for (std::string_view rest = *text; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    ReadLine(file, rest.substr(0, end), depth, reading);
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
}

}  // namespace

std::vector<std::string> ConfiguredFolders(const std::filesystem::path& file) {
  Reading reading;
  Read(file, 0, reading);
  return std::move(reading.folders);
}

namespace debug {

std::uint64_t ConfigurationFilesOpened() noexcept { return filesOpened.load(std::memory_order_relaxed); }

}  // namespace debug
}  // namespace qarn::compat
