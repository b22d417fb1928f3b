#pragma once
// A module the dynamic loader has loaded already under a name without a
// folder. The loader answers such a name from memory before it searches:
// asking it (even with RTLD_NOLOAD) would search, and open, when the name
// is not loaded. So the loaded objects are walked here instead.
//
// The loader knows a module by its soname and by each name it was loaded
// by; only the soname shows from here (the walk gives the one path the
// loader keeps). A module loaded by a full path is not known by its file
// name: the loader searches for that name, which may find another file,
// and so does the caller here. A bare name a program gave dlopen itself is
// not seen either: the caller's search finds the file again, which is that
// module when the folders have not changed since.

#include <string>

namespace qarn::compat {

// A handle of the loaded module whose soname is name; null when there is
// none. Taken by the path the loader keeps for it, which it answers from
// memory.
void* LoadedModuleNamed(const std::string& name);

}  // namespace qarn::compat
