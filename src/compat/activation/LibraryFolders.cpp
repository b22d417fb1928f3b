#include "compat/activation/LibraryFolders.h"

#include <dlfcn.h>
#include <glob.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>
#include <utility>

#include "util/fd/ReadRegularFile.h"

namespace qarn::compat {
namespace {

constexpr const char* kLoaderConfiguration = "/etc/ld.so.conf";
// Include loops end here.
constexpr int kIncludeDepth = 8;
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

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

// A folder listed twice is searched at its first place only.
void AddOnce(std::vector<std::string>& folders, std::string folder) {
  if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
    folders.push_back(std::move(folder));
  }
}

void ReadConfiguration(const std::filesystem::path& file, int depth, std::vector<std::string>& folders);

void Include(const std::filesystem::path& from, const std::string& pattern, int depth,
             std::vector<std::string>& folders) {
  const std::filesystem::path full =
      pattern.front() == '/' ? std::filesystem::path(pattern) : from.parent_path() / pattern;
  glob_t matches{};
  if (::glob(full.c_str(), 0, nullptr, &matches) == 0) {
    for (std::size_t i = 0; i < matches.gl_pathc; ++i) {
      ReadConfiguration(matches.gl_pathv[i], depth + 1, folders);
    }
  }
  ::globfree(&matches);
}

void ReadConfiguration(const std::filesystem::path& file, int depth, std::vector<std::string>& folders) {
  if (depth > kIncludeDepth) {
    return;
  }
  // Opened without waiting like everything else here; a file that is no
  // regular file, cannot be read or is larger than any such file names none.
  std::istringstream in(util::ReadRegularFile(file.c_str(), kMaxFileBytes).text.value_or(""));
  for (std::string text; std::getline(in, text);) {
    std::string_view line = Trimmed(std::string_view(text).substr(0, text.find('#')));
    if (StartsWithWord(line, "include")) {
      for (const std::string& pattern : Words(line.substr(7))) {
        Include(file, pattern, depth, folders);
      }
    } else if (!line.empty() && !StartsWithWord(line, "hwcap")) {
      // "FOLDER=TYPE" is an old form; the type is of no use here.
      line = Trimmed(line.substr(0, line.find('=')));
      while (line.size() > 1 && line.back() == '/') {
        line.remove_suffix(1);
      }
      AddOnce(folders, std::string(line));
    }
  }
}

// What the loader says it searches for a dlopen called from caller.
std::vector<std::string> SearchList(void* caller) {
  Dl_serinfo size{};
  if (caller == nullptr || ::dlinfo(caller, RTLD_DI_SERINFOSIZE, &size) != 0 || size.dls_size < sizeof(Dl_serinfo)) {
    return {};
  }
  // Dl_serinfo and the names after it, aligned as the structure needs.
  std::vector<std::max_align_t> block((size.dls_size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
  auto* info = reinterpret_cast<Dl_serinfo*>(block.data());
  info->dls_size = size.dls_size;
  info->dls_cnt = size.dls_cnt;
  if (::dlinfo(caller, RTLD_DI_SERINFO, info) != 0) {
    return {};
  }
  std::vector<std::string> folders;
  for (unsigned i = 0; i < info->dls_cnt; ++i) {
    folders.emplace_back(info->dls_serpath[i].dls_name);
  }
  return folders;
}

}  // namespace

std::vector<std::string> ConfiguredFolders(const std::filesystem::path& file) {
  std::vector<std::string> folders;
  ReadConfiguration(file, 0, folders);
  return folders;
}

std::vector<std::string> LibraryFolders(void* caller) {
  std::vector<std::string> folders = SearchList(caller);
  for (std::string& folder : ConfiguredFolders(kLoaderConfiguration)) {
    AddOnce(folders, std::move(folder));
  }
  return folders;
}

}  // namespace qarn::compat
