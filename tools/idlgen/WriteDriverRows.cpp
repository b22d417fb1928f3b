/*
 * Writes the driver class's member table as two generated headers, one for the inherent rows and
 * one for the instrument rows. Each header is a std::tuple alias whose element types are the rows
 * of the operations on its side. Table walks every operation and keeps those whose interface
 * InherentRow puts on the requested side. Calling it once with true and once with false therefore
 * splits the operations between the two files, each in description order.
 */
#include <sstream>

#include "Emit.h"
#include "Rows.h"
#include "Writers.h"

namespace qarn::idlgen {
namespace {

// One table: a tuple of the rows of the operations `inherent` selects.
std::string Table(const Description& description, bool inherent) {
  std::string rows;
  ForEachOperation(description, [&](const Interface& iface, const Member& member) {
    if (InherentRow(description, iface) == inherent) {
      // Rows are joined by a comma and a newline with no trailing comma, so when no operation is
      // selected the alias becomes an empty `std::tuple<>`.
      rows += std::string(rows.empty() ? "" : ",\n") + "    " + RowType(description, iface, member);
    }
  });
  return rows;
}

void WriteTable(const Description& description, bool inherent, const std::filesystem::path& file, OutputSet& outputs) {
  std::ostringstream out;
  out << "#pragma once\n\n"
      << kGeneratedNote << "// The " << (inherent ? "inherent" : "instrument")
      << " rows of the driver class's member table, in the order of the\n"
      << "// description: the rule's rows written out, the rows marked handrow as\n"
      << "// rows::Interface_member, which "
      << (inherent ? "driver/inherent/InherentMembers.h" : "driver/class/InstrumentMembers.h")
      << " declares before it\n// includes this file.\n\n"
      << "#include <tuple>\n\n#include \"driver/bridge/Groups.h\"\n#include \"driver/bridge/MemberRows.h\"\n"
      << "#include \"interfaces/QARNFgenMembers.h\"\n\n"
      << "namespace qarn::driver" << (inherent ? "::inherent" : "") << " {\n\n"
      << "namespace m = interfaces::members;\n\n"
      << "using " << (inherent ? "MemberTable" : "InstrumentMemberTable") << " = std::tuple<\n"
      << Table(description, inherent) << ">;\n\n"
      << "}  // namespace qarn::driver" << (inherent ? "::inherent" : "") << "\n";
  outputs.Add(file, out.str());
}

}  // namespace

void WriteDriverRows(const Description& description, const std::filesystem::path& dir, OutputSet& outputs) {
  WriteTable(description, true, dir / "QARNFgenInherentRows.h", outputs);
  WriteTable(description, false, dir / "QARNFgenInstrumentRows.h", outputs);
}

}  // namespace qarn::idlgen
