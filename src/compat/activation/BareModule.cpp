#include "compat/activation/BareModule.h"

#include <cerrno>

#include "compat/activation/ElfObject.h"
#include "compat/activation/LibraryFolders.h"
#include "compat/activation/LoadedObjects.h"
#include "compat/activation/LoaderCache.h"

namespace qarn::compat {
namespace {

// Errors the loader's search passes over: no such file, a folder that is
// none, a file it may not read.
bool NotThere(int error) { return error == ENOENT || error == ENOTDIR || error == EACCES; }

// Whether the file is an ELF object of another class or machine than this
// library, which the loader passes over in its search.
bool IsForeignObject(int fd) { return CheckElfObject(fd).fit == ElfFit::kForeign; }

std::string InFolder(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Whether path lies in one of folders, or below it.
bool LiesIn(const std::string& path, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    const std::string prefix = InFolder(folder, "");
    if (path.compare(0, prefix.size(), prefix) == 0) {
      return true;
    }
  }
  return false;
}

// Opens path into found; whether the search ends there.
bool EndsAt(std::string path, BareModule& found) {
  found.file.emplace(std::move(path));
  return found.file->IsOpen() ? !IsForeignObject(found.file->Fd()) : !NotThere(found.file->Error());
}

bool EndsInFolders(const std::vector<std::string>& folders, const std::string& name, BareModule& found) {
  for (const std::string& folder : folders) {
    if (EndsAt(InFolder(folder, name), found)) {
      return true;
    }
  }
  return false;
}

// The one file the cache names, when the caller may take it.
std::optional<std::string> CachedFile(const std::string& name, const LibraryFolders& folders,
                                      const LoaderPlaces& places) {
  std::optional<std::string> cached = LookUpLoaderCache(places.cache, name, places.hwcapsLevels);
  if (cached && folders.noDefaultFolders && LiesIn(*cached, places.defaultFolders)) {
    return std::nullopt;
  }
  return cached;
}

}  // namespace

BareModule FindBareModule(const std::string& name, void* caller, const LoaderPlaces& places) {
  BareModule found;
  found.loaded = LoadedModuleNamed(name);
  if (found.loaded != nullptr) {
    return found;
  }
  const LibraryFolders folders = SearchedFolders(caller, places.defaultFolders);
  if (EndsInFolders(folders.beforeCache, name, found)) {
    return found;
  }
  // Only the file the cache chose is tried: missing or of another class,
  // the search goes on in the default folders.
  if (const std::optional<std::string> cached = CachedFile(name, folders, places); cached && EndsAt(*cached, found)) {
    return found;
  }
  if (EndsInFolders(folders.afterCache, name, found)) {
    return found;
  }
  found.file.reset();
  return found;
}

BareModule FindBareModule(const std::string& name, void* caller) {
  return FindBareModule(name, caller, *ProcessLoaderPlaces());
}

}  // namespace qarn::compat
