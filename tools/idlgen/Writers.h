#pragma once

// The generated files, each made from the resolved description into the
// output set.

#include <filesystem>

#include "CFace.h"
#include "Files.h"
#include "Model.h"

namespace qarn::idlgen {

// The COM face, into interfaces/.
void WriteEnums(const Description& description, const std::filesystem::path& dir, OutputSet& outputs);
void WriteInterfaces(const Description& description, const std::filesystem::path& dir, OutputSet& outputs);
void WriteMembers(const Description& description, const std::filesystem::path& dir, OutputSet& outputs);
void WriteOperations(const Description& description, const std::filesystem::path& dir, OutputSet& outputs);
void WriteShims(const Description& description, const std::filesystem::path& dir, OutputSet& outputs);
void WriteTypeLibrary(const Description& description, const std::filesystem::path& dir, OutputSet& outputs);
// The member wrapper's dispatch, into comface/.
void WriteOperationDispatch(const Description& description, const std::filesystem::path& dir, OutputSet& outputs);
// The driver class's overrides and rows, into driver/.
void WriteDriverOverrides(const Description& description, const std::filesystem::path& dir, OutputSet& outputs);
void WriteDriverRows(const Description& description, const std::filesystem::path& dir, OutputSet& outputs);
// The C face, into ivic/, and its reference, into docs/.
void WriteCHeader(const CFace& face, const std::filesystem::path& dir, OutputSet& outputs);
void WriteCExports(const CFace& face, const std::filesystem::path& dir, OutputSet& outputs);
void WriteAttributeTable(const CFace& face, const std::filesystem::path& dir, OutputSet& outputs);
void WriteStatusTable(const Description& description, const std::filesystem::path& dir, OutputSet& outputs);
void WriteAttributesDoc(const Description& description, const CFace& face, const std::filesystem::path& dir,
                        OutputSet& outputs);
// The counts and get/put pairs the tests check tables against, into interfaces/.
void WriteCounts(const Description& description, const CFace& face, const std::filesystem::path& dir,
                 OutputSet& outputs);

}  // namespace qarn::idlgen
