#include "compat/activation/BareModule.h"

#include <dlfcn.h>
#include <elf.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "compat/activation/LibraryFolders.h"
#include "compat/activation/LoadedObjects.h"

namespace qarn::compat {
namespace {

constexpr std::size_t kMachineOffset = offsetof(Elf64_Ehdr, e_machine);
static_assert(kMachineOffset == offsetof(Elf32_Ehdr, e_machine));

// Errors the loader's search passes over: no such file, a folder that is
// none, a file it may not read.
bool NotThere(int error) { return error == ENOENT || error == ENOTDIR || error == EACCES; }

// This library's own ELF header, mapped at its base address.
const unsigned char* OwnHeader() {
  static const unsigned char* const header = [] {
    Dl_info self{};
    return ::dladdr(reinterpret_cast<void*>(&OwnHeader), &self) != 0 ? static_cast<const unsigned char*>(self.dli_fbase)
                                                                     : nullptr;
  }();
  return header;
}

// Whether the file is an ELF object of another class or machine than this
// library, which the loader passes over in its search.
bool IsForeignObject(int fd) {
  unsigned char head[kMachineOffset + 2];
  const unsigned char* own = OwnHeader();
  if (own == nullptr || ::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) ||
      std::memcmp(head, ELFMAG, SELFMAG) != 0) {
    return false;
  }
  if (head[EI_CLASS] != own[EI_CLASS]) {
    return true;
  }
  // Another byte order is an error to the loader, not a file to pass over.
  return head[EI_DATA] == own[EI_DATA] && std::memcmp(head + kMachineOffset, own + kMachineOffset, 2) != 0;
}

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
