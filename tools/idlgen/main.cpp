// qarn-idlgen DESCRIPTION OUTPUT_DIR: reads the interface description and
// writes every file made from it below OUTPUT_DIR: interfaces/ (the COM
// interfaces, member table, type library and the counts tests hold tables
// to), comface/ (the member wrapper's dispatch), driver/ (the driver
// class's overrides and rows), ivic/ (the C header, exports, attribute and
// status tables) and docs/ (the C face's reference).
// Exit status 1 with "file:line: message" when the description is faulty.

#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "CFace.h"
#include "Error.h"
#include "Parser.h"
#include "Resolve.h"
#include "Rows.h"
#include "Writers.h"

namespace {

void WriteAll(const qarn::idlgen::Description& description, const std::filesystem::path& root) {
  using namespace qarn::idlgen;
  CheckRows(description);
  const CFace face = ResolveCFace(description);
  const std::filesystem::path interfaces = root / "interfaces";
  WriteEnums(description, interfaces);
  WriteInterfaces(description, interfaces);
  WriteMembers(description, interfaces);
  WriteOperations(description, interfaces);
  WriteShims(description, interfaces);
  WriteCounts(description, face, interfaces);
  WriteTypeLibrary(description, interfaces);
  WriteOperationDispatch(description, root / "comface");
  WriteDriverOverrides(description, root / "driver");
  WriteDriverRows(description, root / "driver");
  WriteCHeader(face, root / "ivic");
  WriteCExports(face, root / "ivic");
  WriteAttributeTable(face, root / "ivic");
  WriteStatusTable(description, root / "ivic");
  WriteAttributesDoc(description, face, root / "docs");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: qarn-idlgen DESCRIPTION OUTPUT_DIR\n";
    return 2;
  }
  const std::string file = argv[1];
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << file << ": cannot read\n";
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    qarn::idlgen::Description description = qarn::idlgen::Parse(text.str(), file);
    qarn::idlgen::Resolve(description);
    WriteAll(description, argv[2]);
  } catch (const qarn::idlgen::DescriptionError& error) {
    std::cerr << file << ":" << error.Line() << ": error: " << error.what() << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "qarn-idlgen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
