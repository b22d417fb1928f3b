// qarn-idlgen [--source FILE] DESCRIPTION OUTPUT_DIR: reads the interface
// description and writes every file made from it below OUTPUT_DIR:
// interfaces/ (the COM interfaces, member table, type library and the counts
// tests hold tables to), comface/ (the member wrapper's dispatch), driver/
// (the driver class's overrides and rows), ivic/ (the C header, exports,
// attribute and status tables) and docs/ (the C face's reference).
// DESCRIPTION may be a copy the build filled in, line for line, from the file
// the user edits: --source names that one in messages.
// Exit status 1 with "file:line: error: message" for each fault of the
// description, "file: error: ..." for a file that cannot be read or is
// larger than kMaxDescriptionBytes, and "qarn-idlgen: ..." for any other
// failure; then nothing is written.

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "CFace.h"
#include "Error.h"
#include "Expectations.h"
#include "Files.h"
#include "Parser.h"
#include "Resolve.h"
#include "Rows.h"
#include "Writers.h"
#include "util/fd/ReadRegularFile.h"

namespace {

struct Arguments {
  std::string description;
  std::string source;  // the name messages give the description
  std::string root;
};

std::optional<Arguments> ParseArguments(std::vector<std::string> args) {
  Arguments parsed;
  if (args.size() == 4 && args[0] == "--source") {
    parsed.source = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 2) {
    return std::nullopt;
  }
  parsed.description = args[0];
  parsed.root = args[1];
  if (parsed.source.empty()) {
    parsed.source = parsed.description;
  }
  return parsed;
}

// Every file, made and checked in memory; refuses a faulty description.
qarn::idlgen::OutputSet MakeAll(const qarn::idlgen::Description& description, const std::filesystem::path& root) {
  using namespace qarn::idlgen;
  const CFace face = ResolveCFace(description);
  // The counts first: a wrong one often explains the faults that follow.
  CheckExpectations(description, face);
  CheckRows(description);
  OutputSet outputs;
  const std::filesystem::path interfaces = root / "interfaces";
  WriteEnums(description, interfaces, outputs);
  WriteInterfaces(description, interfaces, outputs);
  WriteMembers(description, interfaces, outputs);
  WriteOperations(description, interfaces, outputs);
  WriteShims(description, interfaces, outputs);
  WriteCounts(description, face, interfaces, outputs);
  WriteTypeLibrary(description, interfaces, outputs);
  WriteOperationDispatch(description, root / "comface", outputs);
  WriteDriverOverrides(description, root / "driver", outputs);
  WriteDriverRows(description, root / "driver", outputs);
  WriteCHeader(face, root / "ivic", outputs);
  WriteCExports(face, root / "ivic", outputs);
  WriteAttributeTable(face, root / "ivic", outputs);
  WriteStatusTable(description, root / "ivic", outputs);
  WriteAttributesDoc(description, face, root / "docs", outputs);
  return outputs;
}

// The whole run: the description's faults are reported here, anything else
// is thrown.
int Run(const std::vector<std::string>& arguments) {
  const std::optional<Arguments> args = ParseArguments(arguments);
  if (!args) {
    std::cerr << "usage: qarn-idlgen [--source FILE] DESCRIPTION OUTPUT_DIR\n";
    return 2;
  }
  const qarn::util::FileText file =
      qarn::util::ReadRegularFile(args->description.c_str(), qarn::idlgen::kMaxDescriptionBytes);
  if (!file.text) {
    std::cerr << args->description << ": error: "
              << (file.tooLarge ? "larger than " + std::to_string(qarn::idlgen::kMaxDescriptionBytes >> 20) + " MiB"
                                : std::string("cannot read"))
              << "\n";
    return 1;
  }
  try {
    qarn::idlgen::Description description = qarn::idlgen::Parse(*file.text, args->source);
    qarn::idlgen::Resolve(description);
    MakeAll(description, args->root).Write();
  } catch (const qarn::idlgen::DescriptionError& error) {
    for (const qarn::idlgen::Fault& fault : error.Faults()) {
      std::cerr << args->source << ":" << fault.line << ": error: " << fault.message << "\n";
    }
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever fails, out of memory included, ends in a message and status 1.
  try {
    return Run({argv + 1, argv + argc});
  } catch (const std::exception& error) {
    std::cerr << "qarn-idlgen: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "qarn-idlgen: unknown failure\n";
  }
  return 1;
}
