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
// searches before its cache (LibraryFolders.h: RPATH, LD_LIBRARY_PATH,
// RUNPATH); else the one file its cache names for it (LoaderCache.h); else
// the first in its default folders. A file found loads as the module the
// loader holds when it holds that file already. A file of another ELF class
// or machine there is passed over, as the loader passes it over, and so is
// a name it may not open. Anything else found first that is no regular file
// ends the search refused. For most of these the loader ends its search
// too: it would wait on a FIFO or a terminal, and it fails on a file that
// opens but is no ELF object (a folder, a device). A name in a folder that
// does not open for another reason (a link loop, a socket) ends the
// loader's search only in that folder list (LD_LIBRARY_PATH, RPATH or
// RUNPATH), which then goes on with the next; the folders here are one
// list without those bounds (LibraryFolders.h), so such a name refuses the
// whole search: it fails closed where the loader may find another file.
// The file the cache names is passed over whenever its open fails
// (missing, a link loop, a socket), as the loader goes on to its default
// folders then. The subfolders the loader also tries in each folder
// (glibc-hwcaps/x86-64-v4 and the like, tls, x86_64) are not searched; the
// cache's entries for the glibc-hwcaps ones are taken.

#include <optional>
#include <string>

#include "compat/activation/CheckedFile.h"
#include "compat/activation/LoaderPlaces.h"
#include "compat/base/Export.h"

namespace qarn::compat {

struct BareModule {
  // A module loaded already with the name as its soname; null when there is
  // none.
  void* loaded = nullptr;
  // Else the file found first, opened and checked; not open (Error() tells
  // why) when it was refused. Empty when no folder, nor the cache, holds
  // the name.
  std::optional<CheckedFile> file;
};

// Searched as for a dlopen called from the module whose handle is caller,
// in places (the loader's cache and default folders), else in this
// process's (ProcessLoaderPlaces).
QARN_COMPAT_API BareModule FindBareModule(const std::string& name, void* caller, const LoaderPlaces& places);
QARN_COMPAT_API BareModule FindBareModule(const std::string& name, void* caller);

// What a search in places leaves out where the loader would still look, to
// say beside a search that found nothing: the subfolders, and the cache
// when it is set aside (too large, damaged ...), with why.
QARN_COMPAT_API std::string UnsearchedPlaces(const LoaderPlaces& places);

}  // namespace qarn::compat
