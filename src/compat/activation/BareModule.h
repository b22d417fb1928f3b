#pragma once
// A module named without a folder ("libfoo.so"), found as the dynamic
// loader would find it, but without ever opening a file in a way that
// waits. Left to the loader, its search opens each candidate with a plain
// blocking open: a FIFO on the search path would hold that open forever,
// and with it the loader's own lock, so every later module load of the
// process too.
//
// The loader's order is followed: a module loaded already with that soname
// (LoadedObjects.h); else the first file of that name in the folders it
// searches (LibraryFolders.h), which loads as the module the loader holds
// when it holds that file already. A file of another ELF class or machine
// there is passed over, as the loader passes it over, and so is a name it
// may not open. Anything else found first that is no regular file ends the
// search refused: the loader would wait on it (a FIFO, a terminal) or stop
// there with an error (a folder, a device, a link loop), never look further.

#include <optional>
#include <string>

#include "compat/activation/CheckedFile.h"
#include "compat/base/Export.h"

namespace qarn::compat {

struct BareModule {
  // A module loaded already with the name as its soname; null when there is
  // none.
  void* loaded = nullptr;
  // Else the file found first, opened and checked; not open (Error() tells
  // why) when it was refused. Empty when no folder holds the name.
  std::optional<CheckedFile> file;
};

// Searched as for a dlopen called from the module whose handle is caller.
QARN_COMPAT_API BareModule FindBareModule(const std::string& name, void* caller);

}  // namespace qarn::compat
