// qarn-idlgen DESCRIPTION OUTPUT_DIR: reads the interface description and
// writes the generated headers and the type library into OUTPUT_DIR.
// Exit status 1 with "file:line: message" when the description is faulty.

#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Error.h"
#include "Parser.h"
#include "Resolve.h"
#include "Writers.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: qarn-idlgen DESCRIPTION OUTPUT_DIR\n";
    return 2;
  }
  const std::string file = argv[1];
  const std::filesystem::path dir = argv[2];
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
    qarn::idlgen::WriteEnums(description, dir);
    qarn::idlgen::WriteInterfaces(description, dir);
    qarn::idlgen::WriteMembers(description, dir);
    qarn::idlgen::WriteOperations(description, dir);
    qarn::idlgen::WriteShims(description, dir);
    qarn::idlgen::WriteTypeLibrary(description, dir);
  } catch (const qarn::idlgen::DescriptionError& error) {
    std::cerr << file << ":" << error.Line() << ": error: " << error.what() << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "qarn-idlgen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
