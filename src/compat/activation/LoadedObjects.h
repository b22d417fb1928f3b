#pragma once
// A module the dynamic loader has loaded already under a name without a
// folder. The loader answers such a name from memory before it searches:
// asking it (even with RTLD_NOLOAD) would search, and open, when the name
// is not loaded. So the loaded objects are walked here instead.

#include <string>

namespace qarn::compat {

// A handle of the module loaded whose file name (the last part of the path
// it was loaded by) or soname is name; null when there is none. Taken by the
// path the loader keeps for it, which it answers from memory.
void* LoadedModuleNamed(const std::string& name);

}  // namespace qarn::compat
