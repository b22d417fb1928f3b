/*
 * Writes two headers from one walk order of ForEachOperation. QARNFgenOperations is an abstract
 * class with one pure virtual HRESULT function per operation, using the full CppSignature.
 * RecordingOperations derives from it for tests. Each of its overrides logs the member's
 * MemberInfo row and returns a scripted result. Both headers use OperationName, so every override
 * name matches a base function and a members:: row.
 */
#include <sstream>

#include "Emit.h"
#include "Writers.h"

namespace qarn::idlgen {
namespace {

// Joins the CppType of each parameter with ", " and drops the names, so the recording overrides
// have no unused named parameters. Parameters of types A then B give "A, B"; a member without
// parameters gives "", which writes "()".
std::string UnnamedSignature(const Description& description, const Member& member) {
  std::string text;
  for (const Param& param : member.params) {
    text += (text.empty() ? "" : ", ") + CppType(description, param);
  }
  return text;
}

}  // namespace

void WriteOperations(const Description& description, const std::filesystem::path& dir, OutputSet& outputs) {
  std::ostringstream out;
  out << "#pragma once\n\n"
      << kGeneratedNote << "// QARNFgenOperations: the driver class's implementation operation of every\n"
      << "// member that is neither a class-compliant forwarder nor written by the face.\n\n"
      << "#include \"interfaces/QARNFgenInterfaces.h\"\n\nnamespace qarn::interfaces {\n\n"
      << "class QARNFgenOperations {\npublic:\n";
  ForEachOperation(description, [&](const Interface& iface, const Member& member) {
    out << "    virtual HRESULT " << OperationName(iface, member) << "(" << CppSignature(description, member)
        << ") = 0;\n";
  });
  // Constructor, destructor and copies are protected and the destructor is not virtual, so only a
  // derived object can be made, and it cannot be deleted through a QARNFgenOperations pointer.
  out << "\nprotected:\n    QARNFgenOperations() = default;\n    ~QARNFgenOperations() = default;\n"
      << "    QARNFgenOperations(const QARNFgenOperations&) = default;\n"
      << "    QARNFgenOperations& operator=(const QARNFgenOperations&) = default;\n};\n\n"
      << "}  // namespace qarn::interfaces\n";
  outputs.Add(dir / "QARNFgenOperations.h", out.str());

  // Test double. Script stores a result per row address, and calling it twice for the same row
  // overwrites the first. Clear empties only the call log and keeps the scripts.
  std::ostringstream recording;
  recording << "#pragma once\n\n"
            << kGeneratedNote << "// For tests: every operation records its member and returns the result\n"
            << "// scripted for it (S_OK unless told otherwise).\n\n"
            << "#include <map>\n#include <vector>\n\n"
            << "#include \"interfaces/QARNFgenMembers.h\"\n#include \"interfaces/QARNFgenOperations.h\"\n\n"
            << "namespace qarn::interfaces {\n\n"
            << "class RecordingOperations final : public QARNFgenOperations {\npublic:\n"
            << "    void Script(const MemberInfo& member, HRESULT result) { scripted_[&member] = result; }\n"
            << "    const std::vector<const MemberInfo*>& Calls() const noexcept { return calls_; }\n"
            << "    void Clear() { calls_.clear(); }\n\n";
  ForEachOperation(description, [&](const Interface& iface, const Member& member) {
    // Each override passes members::<name>, the same row object that OperationDispatch keys on.
    // Calls() therefore lists rows by address in call order.
    recording << "    HRESULT " << OperationName(iface, member) << "(" << UnnamedSignature(description, member)
              << ") override { return Record(members::" << OperationName(iface, member) << "); }\n";
  });
  // Record appends first and then looks up the script, so a call is logged whatever it returns. A
  // row that was never scripted gives S_OK.
  recording << "\nprivate:\n    HRESULT Record(const MemberInfo& member) {\n"
            << "        calls_.push_back(&member);\n        const auto found = scripted_.find(&member);\n"
            << "        return found == scripted_.end() ? S_OK : found->second;\n    }\n\n"
            << "    std::vector<const MemberInfo*> calls_;\n    std::map<const MemberInfo*, HRESULT> scripted_;\n"
            << "};\n\n}  // namespace qarn::interfaces\n";
  outputs.Add(dir / "QARNFgenRecordingOperations.h", recording.str());
}

}  // namespace qarn::idlgen
