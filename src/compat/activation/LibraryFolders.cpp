#include "compat/activation/LibraryFolders.h"

#include <dlfcn.h>

#include <cstddef>
#include <iterator>
#include <utility>

namespace qarn::compat {
namespace {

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

LibraryFolders::LibraryFolders(void* caller, std::filesystem::path configuration)
    : configuration_(std::move(configuration)), folders_(SearchList(caller)) {}

std::optional<std::string> LibraryFolders::Next() {
  while (next_ < folders_.size() || AddConfigured()) {
    const std::string& folder = folders_[next_++];
    if (given_.insert(folder).second) {
      return folder;
    }
  }
  return std::nullopt;
}

bool LibraryFolders::AddConfigured() {
  if (configured_) {
    return false;
  }
  configured_ = true;
  std::vector<std::string> configured = ConfiguredFolders(configuration_);
  folders_.insert(folders_.end(), std::make_move_iterator(configured.begin()),
                  std::make_move_iterator(configured.end()));
  return next_ < folders_.size();
}

}  // namespace qarn::compat
