/*
 * Turns the C face's function list into two generated files: a source file that defines each
 * function not marked hand, and a header that lists every function with the first member it calls
 * and its hand flag. Each defined body passes vi and the function's adapter expressions to
 * CallMember, with the member and the optional via as template arguments. WriteCExports writes
 * both files into one directory, named after the face; they share nothing but the face they read.
 */
#include <sstream>

#include "Emit.h"
#include "Writers.h"

namespace qarn::idlgen {
namespace {

// The definition's parameters; those the body never reads stay unnamed.
std::string DefinitionParams(const CFunction& function) {
  std::string text;
  for (const CParam& param : function.params) {
    bool unused = false;
    for (const std::string& name : function.unused) {
      // The scan does not stop at a match: a parameter is unnamed if any entry of function.unused
      // equals its name, and a duplicate entry changes nothing.
      unused = unused || name == param.name;
    }
    text += (text.empty() ? "" : ", ") + (unused ? param.type + " /*" + param.name + "*/" : CDeclaration(param));
  }
  return text;
}

std::string Body(const CFunction& function) {
  // Example: member M, via V and adapters a and b give `return CallMember<M, V>(vi, a, b);`; with
  // an empty via the template takes only the member.
  std::string call = "CallMember<" + function.member + (function.via.empty() ? "" : ", " + function.via) + ">(vi";
  for (const std::string& adapter : function.adapters) {
    call += ", " + adapter;
  }
  return "  return " + call + ");\n";
}

void WriteDefinitions(const CFace& face, const std::filesystem::path& file, OutputSet& outputs) {
  std::ostringstream out;
  out << kGeneratedNote << "// The " << face.name
      << " functions that call one member each, through the export template; the\n"
      << "// others are written by hand in src/ivic/exports/.\n\n"
      << "#include \"" << face.name << ".h\"\n#include \"ivic/exports/ExportCall.h\"\n\n"
      << "using namespace qarn::ivic::exports;\n";
  for (const CFunction& function : face.functions) {
    // Functions marked hand get no definition here, yet WriteMemberList still lists them with hand
    // set to true.
    if (!function.hand) {
      out << "\nViStatus " << face.functionPrefix << function.name << "(" << DefinitionParams(function) << ") {\n"
          << Body(function) << "}\n";
    }
  }
  outputs.Add(file, out.str());
}

// What the export tests check their own table against.
void WriteMemberList(const CFace& face, const std::filesystem::path& file, OutputSet& outputs) {
  std::ostringstream out;
  out << "#pragma once\n\n"
      << kGeneratedNote << "// Every C function with the member it calls first (empty: none) and\n"
      << "// whether its body is written by hand.\n\n"
      << "#include <string_view>\n\nnamespace qarn::ivic::generated {\n\n"
      << "struct ExportMember {\n  std::string_view function;\n  std::string_view member;\n  bool hand;\n};\n\n"
      << "inline constexpr ExportMember kExportMembers[] = {\n";
  for (const CFunction& function : face.functions) {
    // Only the first entry of calls is listed; a function that calls no member gets an empty
    // string.
    out << "    {" << Quote(function.name) << ", " << Quote(function.calls.empty() ? "" : function.calls.front())
        << ", " << (function.hand ? "true" : "false") << "},\n";
  }
  out << "};\n\n}  // namespace qarn::ivic::generated\n";
  outputs.Add(file, out.str());
}

}  // namespace

void WriteCExports(const CFace& face, const std::filesystem::path& dir, OutputSet& outputs) {
  WriteDefinitions(face, dir / (face.name + "Exports.cpp"), outputs);
  WriteMemberList(face, dir / (face.name + "ExportMembers.h"), outputs);
}

}  // namespace qarn::idlgen
