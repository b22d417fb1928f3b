#pragma once

// The generated files, each written from the resolved description.

#include <filesystem>

#include "Model.h"

namespace qarn::idlgen {

void WriteEnums(const Description& description, const std::filesystem::path& dir);
void WriteInterfaces(const Description& description, const std::filesystem::path& dir);
void WriteMembers(const Description& description, const std::filesystem::path& dir);
void WriteOperations(const Description& description, const std::filesystem::path& dir);
void WriteShims(const Description& description, const std::filesystem::path& dir);
void WriteTypeLibrary(const Description& description, const std::filesystem::path& dir);

}  // namespace qarn::idlgen
