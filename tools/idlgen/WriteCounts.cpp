/*
 * Writes a generated header of sizes for the tests. It holds the fixed counts copied from the
 * description's expect line, counts of the C face's attributes by type, by writability and by
 * kind, the driver's own interfaces with their members= value, and each own property that has both
 * a get and a put. Each scalar goes through Count, so it lands on one line of the same shape. The
 * helpers only read the description and the face, and WriteCounts calls them in the order in which
 * their lines appear in the header.
 */
#include <map>
#include <sstream>

#include "Emit.h"
#include "Writers.h"

namespace qarn::idlgen {
namespace {

// One count per line in a fixed form, so that CMake and Python scripts
// read the same file with one pattern.
void Count(std::ostringstream& out, const char* name, std::size_t value, const char* comment) {
  // Example: name kAttributes, value 42 and comment "rows" give `inline constexpr std::size_t
  // kAttributes = 42;  // rows`.
  out << "inline constexpr std::size_t " << name << " = " << value << ";  // " << comment << "\n";
}

std::size_t AttributesOfType(const CFace& face, const std::string& type) {
  std::size_t count = 0;
  for (const CAttribute& attribute : face.attributes) {
    // The comparison is on the exact type text, so only attributes whose type string equals this
    // name are counted.
    count += attribute.type == type ? 1 : 0;
  }
  return count;
}

// The test is a plain function pointer, so only lambdas without captures can be passed, as
// WriteCounts does.
std::size_t AttributesWhere(const CFace& face, bool (*test)(const CAttribute&)) {
  std::size_t count = 0;
  for (const CAttribute& attribute : face.attributes) {
    count += test(attribute) ? 1 : 0;
  }
  return count;
}

// "Output.Enabled" for every property of a driver interface with both a get
// and a put: the implementation's group and the property, as the setting
// tables of the tests name them.
std::vector<std::string> GetPutPairs(const Description& description) {
  std::vector<std::string> pairs;
  for (const Interface& iface : description.interfaces) {
    // Interfaces that are not the driver's own give no pairs.
    if (!iface.Own()) {
      continue;
    }
    std::map<std::string, int> kinds;
    for (const Member& member : iface.members) {
      // Bit 1 marks a get and bit 2 a put for the property, so 3 means both; a method adds 0 but
      // still creates an entry. Example: a get of Enabled and a put of Enabled give
      // kinds["Enabled"] == 3.
      kinds[member.property] |= member.kind == Kind::Get ? 1 : member.kind == Kind::Put ? 2 : 0;
    }
    for (const Member& member : iface.members) {
      // A pair is pushed at each get whose property also has a put, so its place follows the get
      // in member order, even when the put comes earlier.
      if (member.kind == Kind::Get && kinds[member.property] == 3) {
        pairs.push_back(iface.group + "." + member.property);
      }
    }
  }
  return pairs;
}

}  // namespace

void WriteCounts(const Description& description, const CFace& face, const std::filesystem::path& dir,
                 OutputSet& outputs) {
  const Expectations& expect = description.expect;
  std::ostringstream out;
  out << "#pragma once\n\n"
      << kGeneratedNote << "// The description's counts, for the tests that check a table's size: the\n"
      << "// expect line and the interfaces' members= (which the generator holds the\n"
      << "// description to) and what follows from the member lines. Each count is one\n"
      << "// line \"inline constexpr std::size_t kName = N;\", which scripts read too.\n\n"
      << "#include <cstddef>\n#include <string_view>\n\nnamespace qarn::interfaces::counts {\n\n";
  // These eight counts are copied from the expect line as they stand; the attribute counts after
  // them are worked out from the face.
  Count(out, "kMembers", expect.members, "rows of the member table");
  Count(out, "kExempt", expect.exempt, "members without the initialised check");
  Count(out, "kPlainForwarders", expect.plain, "class members forwarded as they are");
  Count(out, "kMappingForwarders", expect.mapping, "class members forwarded with a mapped value");
  Count(out, "kOperations", expect.operations, "driver-class operations");
  Count(out, "kCFunctions", expect.cFunctions, "functions of the C header");
  Count(out, "kAttributes", expect.attributes, "rows of the attribute table");
  Count(out, "kStatuses", expect.statuses, "rows of the status table");
  Count(out, "kInt32Attributes", AttributesOfType(face, "ViInt32"), "attributes of type ViInt32");
  Count(out, "kReal64Attributes", AttributesOfType(face, "ViReal64"), "attributes of type ViReal64");
  Count(out, "kBooleanAttributes", AttributesOfType(face, "ViBoolean"), "attributes of type ViBoolean");
  Count(out, "kStringAttributes", AttributesOfType(face, "ViString"), "attributes of type ViString");
  Count(out, "kReadOnlyAttributes", AttributesWhere(face, [](const CAttribute& a) { return !a.writable; }),
        "attributes without a setter");
  Count(out, "kFixedAttributes",
        AttributesWhere(face, [](const CAttribute& a) { return a.kind == AttributeKind::Fixed; }),
        "attributes of a fixed text, no member");
  out << "\n// The driver's own interfaces and their members=.\n"
      << "struct InterfaceCount {\n  std::string_view name;\n  std::size_t members;\n};\n\n"
      << "inline constexpr InterfaceCount kOwnInterfaces[] = {\n";
  for (const Interface& iface : description.interfaces) {
    // Only own interfaces that carry a members= value are listed; the others are left out rather
    // than written with zero.
    if (iface.Own() && iface.expectedMembers) {
      out << "    {" << Quote(iface.name) << ", " << *iface.expectedMembers << "},\n";
    }
  }
  out << "};\n\n// Every property of the driver's own interfaces with a get and a put, as\n"
      << "// \"Group.Property\" (the interface's group=), in the order of the description.\n"
      << "inline constexpr std::string_view kGetPutPairs[] = {\n";
  for (const std::string& pair : GetPutPairs(description)) {
    out << "    " << Quote(pair) << ",\n";
  }
  out << "};\n\n}  // namespace qarn::interfaces::counts\n";
  outputs.Add(dir / "QARNFgenCounts.h", out.str());
}

}  // namespace qarn::idlgen
