/*
 * Works out the folders the loader searches for a dlopen made from one module, split at the point
 * where it consults its cache. SearchedFolders first reads the caller's DF_1_NODEFLIB flag, then
 * asks dlinfo for the loader's own search list. Without the flag, the platform's default folders
 * are cut from the list's end. What remains, deduplicated in order, becomes beforeCache, and the
 * given defaultFolders not already listed become afterCache. With the flag, the list is kept whole
 * and afterCache stays empty.
 */
#include "compat/activation/LibraryFolders.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstddef>
#include <unordered_set>

#include "compat/activation/LoaderPlaces.h"

namespace qarn::compat {
namespace {

// What the loader says it searches for a dlopen called from caller.
std::vector<std::string> SearchList(void* caller) {
  // dlinfo is asked twice: first for the buffer size and entry count, then for the list itself,
  // written into a buffer of that size.
  Dl_serinfo size{};
  if (caller == nullptr || ::dlinfo(caller, RTLD_DI_SERINFOSIZE, &size) != 0 || size.dls_size < sizeof(Dl_serinfo)) {
    return {};
  }
  // Dl_serinfo and the names after it, aligned as the structure needs.
  std::vector<std::max_align_t> block((size.dls_size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
  auto* info = reinterpret_cast<Dl_serinfo*>(block.data());
  // RTLD_DI_SERINFO expects the size and count from the first call already in the buffer.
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

// Whether caller's dynamic section has DF_1_NODEFLIB.
bool NoDefaultFolders(void* caller) {
  struct link_map* map = nullptr;
  if (caller == nullptr || ::dlinfo(caller, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_ld == nullptr) {
    return false;
  }
  // The dynamic section ends at DT_NULL; the first DT_FLAGS_1 entry decides.
  for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
    if (entry->d_tag == DT_FLAGS_1) {
      return (entry->d_un.d_val & DF_1_NODEFLIB) != 0;
    }
  }
  return false;
}

// The list without the default folders at its end.
void DropDefaultFolders(std::vector<std::string>& list) {
  // Only an exact match of the whole default list, in order, at the end is dropped: with defaults
  // {D1, D2}, {A, D1, D2} becomes {A}, but {A, D2, D1} stays as it is.
  if (list.size() >= kDefaultLibraryFolders.size() &&
      std::equal(kDefaultLibraryFolders.begin(), kDefaultLibraryFolders.end(),
                 list.end() - static_cast<std::ptrdiff_t>(kDefaultLibraryFolders.size()))) {
    list.resize(list.size() - kDefaultLibraryFolders.size());
  }
}

}  // namespace

LibraryFolders SearchedFolders(void* caller, const std::vector<std::string>& defaultFolders) {
  LibraryFolders folders;
  folders.noDefaultFolders = NoDefaultFolders(caller);
  std::vector<std::string> list = SearchList(caller);
  // A NODEFLIB caller's list holds no default folders, so there is nothing to cut.
  if (!folders.noDefaultFolders) {
    DropDefaultFolders(list);
  }
  // One set serves both loops, so a default folder already searched before the cache is not listed
  // again after it.
  std::unordered_set<std::string> given;
  for (std::string& folder : list) {
    if (given.insert(folder).second) {
      folders.beforeCache.push_back(std::move(folder));
    }
  }
  if (!folders.noDefaultFolders) {
    for (const std::string& folder : defaultFolders) {
      if (given.insert(folder).second) {
        folders.afterCache.push_back(folder);
      }
    }
  }
  return folders;
}

}  // namespace qarn::compat
