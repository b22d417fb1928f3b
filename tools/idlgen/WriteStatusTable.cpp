#include <sstream>

#include "Emit.h"
#include "Writers.h"

namespace qarn::idlgen {

void WriteStatusTable(const Description& description, const std::filesystem::path& dir, OutputSet& outputs) {
  std::ostringstream out;
  out << kGeneratedNote << "// The C face's statuses, each with the HRESULT it stands for (none for the\n"
      << "// face's own) and its text, in the order of the description.\n\n"
      << "#include \"ivic/errors/StatusTable.h\"\n\nnamespace qarn::ivic {\nnamespace {\n\n"
      << "constexpr HRESULT Hr(uint32_t bits) { return static_cast<HRESULT>(bits); }\n"
      << "constexpr ViStatus St(uint32_t bits) { return static_cast<ViStatus>(bits); }\n"
      << "constexpr std::nullopt_t kFaceOnly = std::nullopt;\n\n"
      << "constexpr std::array<StatusRow, " << description.statuses.size() << "> kRows{{\n";
  for (const StatusStatement& status : description.statuses) {
    // A status without an hresult is written as kFaceOnly. std::string() gives both branches of
    // the conditional the same type.
    out << "    {" << (status.hresult ? "Hr(" + Hex(*status.hresult) + ")" : std::string("kFaceOnly")) << ", St("
        << Hex(status.status) << "), " << Quote(status.text) << "},\n";
  }
  out << "}};\n\n}  // namespace\n\n"
      << "std::span<const StatusRow> StatusRows() noexcept { return kRows; }\n\n}  // namespace qarn::ivic\n";
  outputs.Add(dir / "StatusTable.cpp", out.str());
}

}  // namespace qarn::idlgen
