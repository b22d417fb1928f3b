#include "compat/activation/BareModule.h"

#include <cerrno>
#include <string>

#include "compat/activation/ElfObject.h"
#include "compat/activation/LibraryFolders.h"
#include "compat/activation/LoadedObjects.h"
#include "compat/activation/LoaderCache.h"

namespace qarn::compat {
namespace {

// Errors on which the loader goes on to the next folder of a list: no such
// file, a folder that is none, a file it may not read. Any other error ends
// only the loader's current list; the folders here carry no marks where a
// list ends, so it ends the search here.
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

// Where a file was looked for: from a file in a folder that does not open,
// the search here goes on only when it is not there or may not be read (the
// loader would go on with its next folder list after other errors too);
// from the file the cache names, whatever stopped the open, as the loader
// does.
enum class Place { kFolder, kCache };

// Opens path into found; whether the search ends there.
bool EndsAt(std::string path, Place place, BareModule& found) {
  const CheckedFile& file = found.file.emplace(std::move(path));
  if (file.IsOpen()) {
    return !IsForeignObject(file.Fd());
  }
  return place == Place::kCache ? !file.OpenFailed() : !NotThere(file.Error());
}

bool EndsInFolders(const std::vector<std::string>& folders, const std::string& name, BareModule& found) {
  for (const std::string& folder : folders) {
    if (EndsAt(InFolder(folder, name), Place::kFolder, found)) {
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

// Why the cache is not used, when the loader may use it still; empty when
// it is used, or missing for the loader too.
std::string CacheSetAside(LoaderCacheUse use) {
  return use == LoaderCacheUse::kMissing ? std::string() : WhyLoaderCacheUnused(use);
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
  // Only the file the cache chose is tried: one that does not open, or of
  // another class, sends the search on to the default folders.
  if (const std::optional<std::string> cached = CachedFile(name, folders, places);
      cached && EndsAt(*cached, Place::kCache, found)) {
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

std::string UnsearchedPlaces(const LoaderPlaces& places) {
  std::string said = "the subfolders glibc-hwcaps/*, tls and x86_64 of the loader's folders";
  if (const std::string why = CacheSetAside(UseOfLoaderCache(places.cache)); !why.empty()) {
    said += ", and its cache " + places.cache + ", which " + why;
  }
  return said;
}

}  // namespace qarn::compat
