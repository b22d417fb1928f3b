/*
 * Writes OperationDispatch.h, which maps each member table row to the driver-class operation that
 * implements it. The primary template Operation<Row> is only declared. Each operation that
 * ForEachOperation visits gets a specialisation whose kMember points at the QARNFgenOperations
 * function. Row and function take the same OperationName, so the two must agree with the member
 * and operation headers written elsewhere.
 */
#include <sstream>

#include "Emit.h"
#include "Writers.h"

namespace qarn::idlgen {

void WriteOperationDispatch(const Description& description, const std::filesystem::path& dir, OutputSet& outputs) {
  std::ostringstream out;
  out << "#pragma once\n\n"
      << kGeneratedNote << "// Operation<row>::kMember: the driver-class operation of a member table row,\n"
      << "// so that the member wrapper calls operations without per-member code.\n\n"
      << "#include \"interfaces/QARNFgenMembers.h\"\n#include \"interfaces/QARNFgenOperations.h\"\n\n"
      << "namespace qarn::comface {\n\ntemplate <const interfaces::MemberInfo& Row>\nstruct Operation;\n\n";
  int count = 0;
  ForEachOperation(description, [&](const Interface& iface, const Member& member) {
    const std::string name = OperationName(iface, member);
    out << "template <>\nstruct Operation<interfaces::members::" << name << "> {\n"
        << "  static constexpr auto kMember = &interfaces::QARNFgenOperations::" << name << ";\n};\n";
    ++count;
  });
  // count is the number of specialisations written above; three visited operations give
  // kOperationCount = 3.
  out << "\ninline constexpr int kOperationCount = " << count << ";\n\n}  // namespace qarn::comface\n";
  outputs.Add(dir / "OperationDispatch.h", out.str());
}

}  // namespace qarn::idlgen
