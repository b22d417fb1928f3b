#include "Writers.h"

namespace qarn::idlgen {

void WriteTypeLibrary(const Description&, const std::filesystem::path&) {}

}  // namespace qarn::idlgen
