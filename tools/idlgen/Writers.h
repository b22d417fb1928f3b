#pragma once

// The generated files, each written from the resolved description.

#include <filesystem>

#include "CFace.h"
#include "Model.h"

namespace qarn::idlgen {

// The COM face, into interfaces/.
void WriteEnums(const Description& description, const std::filesystem::path& dir);
void WriteInterfaces(const Description& description, const std::filesystem::path& dir);
void WriteMembers(const Description& description, const std::filesystem::path& dir);
void WriteOperations(const Description& description, const std::filesystem::path& dir);
void WriteShims(const Description& description, const std::filesystem::path& dir);
void WriteTypeLibrary(const Description& description, const std::filesystem::path& dir);
// The member wrapper's dispatch, into comface/.
void WriteOperationDispatch(const Description& description, const std::filesystem::path& dir);
// The driver class's overrides and rows, into driver/.
void WriteDriverOverrides(const Description& description, const std::filesystem::path& dir);
void WriteDriverRows(const Description& description, const std::filesystem::path& dir);
// The C face, into ivic/, and its reference, into docs/.
void WriteCHeader(const CFace& face, const std::filesystem::path& dir);
void WriteCExports(const CFace& face, const std::filesystem::path& dir);
void WriteAttributeTable(const CFace& face, const std::filesystem::path& dir);
void WriteStatusTable(const Description& description, const std::filesystem::path& dir);
void WriteAttributesDoc(const Description& description, const CFace& face, const std::filesystem::path& dir);
// The counts and get/put pairs the tests check tables against, into interfaces/.
void WriteCounts(const Description& description, const CFace& face, const std::filesystem::path& dir);

}  // namespace qarn::idlgen
