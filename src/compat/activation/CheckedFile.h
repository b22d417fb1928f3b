#pragma once
// A file named by path, opened without waiting on whatever sits at the path
// (a FIFO would hold an open, and the loader's, forever) and known to be a
// regular file; loadable as a module, when its ELF headers put nothing the
// loader maps past its end, by a name that still leads to it.
//
// The loader only takes a name and opens it again itself. Loading by
// /proc/self/fd/N would give the module that as its name and $ORIGIN, so
// the module is loaded by a real name instead, checked to lead to the same
// file just before the load and checked again on the module the loader
// hands back. What can still come between is a rename over that name, or
// a cut of the file, in the very moment of the load (see Load).

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "compat/activation/ElfObject.h"
#include "util/fd/FileIdentity.h"
#include "util/fd/RegularFile.h"

namespace qarn::compat {

class CheckedFile {
 public:
  // Opens path read-only; anything but a regular file is refused at once.
  explicit CheckedFile(std::string path) : path_(std::move(path)) {
    fd_ = util::OpenRegularFile(path_.c_str(), O_RDONLY, 0, info_);
    error_ = fd_.IsOpen() ? 0 : errno;
  }

  bool IsOpen() const noexcept { return fd_.IsOpen(); }
  // Why the open failed: ENXIO for a path that names no regular file, else
  // the open's own error.
  int Error() const noexcept { return error_; }
  // Whether the open itself failed, as the loader's would: not for a file
  // that opens but is no regular one (a FIFO, a folder, a device), which
  // the open leaves no trace of in Info().
  bool OpenFailed() const noexcept { return !IsOpen() && info_.st_mode == 0; }
  int Fd() const noexcept { return fd_.Fd(); }
  // The path as given.
  const std::string& Path() const noexcept { return path_; }
  const struct stat& Info() const noexcept { return info_; }

  // The file's absolute path with no symbolic link in it, from the
  // descriptor (else from the path); empty when it has none.
  std::string RealPath() const {
    if (!IsOpen()) {
      return {};
    }
    if (std::string path = util::PathOfDescriptor(fd_.Fd()); !path.empty()) {
      return path;
    }
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path_.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
  }

  // The module loaded by name (RTLD_NOW | RTLD_LOCAL), or null when the
  // file is refused before the loader sees it (no ELF object of this
  // program's kind, or cut short: ElfObject.h; the reason then goes to
  // refusal), name no longer leads to this file, the load fails, or the
  // module loaded is another file: a swap in the moment between the check
  // and the loader's own open. Such a module stays loaded (modules are never
  // unloaded) but is not handed out. What changes in that moment still
  // reaches the loader: a file cut then still ends the process, and a swap
  // to a FIFO makes the loader wait, and as it holds its own lock across
  // that open, every module load of the process waits with it (only someone
  // who can write the module's folder, or the file, can do either).
  void* Load(const std::string& name, std::string* refusal = nullptr) const {
    if (!IsOpen()) {
      return nullptr;
    }
    if (const ElfCheck check = CheckElfObject(fd_.Fd()); check.fit != ElfFit::kWhole) {
      if (refusal != nullptr) {
        *refusal = ElfRefusal(check);
      }
      return nullptr;
    }
    if (!util::NamesFile(name.c_str(), info_)) {
      return nullptr;
    }
    void* module = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The loader answers a file it loaded before under another name with
    // that module, so its own name is the one to check.
    struct link_map* map = nullptr;
    if (module == nullptr || ::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        !util::NamesFile(map->l_name, info_)) {
      return nullptr;
    }
    return module;
  }

 private:
  std::string path_;
  struct stat info_ {};
  util::UniqueFd fd_;
  int error_ = 0;
};

}  // namespace qarn::compat
