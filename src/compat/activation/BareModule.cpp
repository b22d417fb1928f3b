#include "compat/activation/BareModule.h"

#include <cerrno>

#include "compat/activation/ElfObject.h"
#include "compat/activation/LibraryFolders.h"
#include "compat/activation/LoadedObjects.h"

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

}  // namespace

BareModule FindBareModule(const std::string& name, void* caller) {
  BareModule found;
  found.loaded = LoadedModuleNamed(name);
  if (found.loaded != nullptr) {
    return found;
  }
  for (LibraryFolders folders(caller); const std::optional<std::string> folder = folders.Next();) {
    found.file.emplace(InFolder(*folder, name));
    if (found.file->IsOpen() ? !IsForeignObject(found.file->Fd()) : !NotThere(found.file->Error())) {
      return found;
    }
  }
  found.file.reset();
  return found;
}

}  // namespace qarn::compat
