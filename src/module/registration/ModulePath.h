#pragma once
// The full path of this module's library file, as the dynamic loader has it.

#include <string>

namespace qarn::module {

// Empty when the loader does not know it.
std::string ModulePath();

}  // namespace qarn::module
