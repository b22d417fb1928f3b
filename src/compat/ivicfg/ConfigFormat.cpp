/*
 * Writes a StoreModel as store-file text. FormatConfigStore emits the header, then each session,
 * each module and the logical names, and Writer indents nested lines by two spaces per depth.
 * Texts go through QuoteText and numbers through to_string or to_chars. Every block is closed by
 * its own 'end' line.
 */
#include <charconv>
#include <string>

#include "compat/ivicfg/ConfigFile.h"
#include "compat/ivicfg/ConfigTokens.h"

namespace qarn::compat::ivicfg {
namespace {

// Indexed by the ComponentKind value, so its order must follow that enum and the keywords the
// parser reads.
constexpr const char* kKindWords[] = {"string", "integer", "real", "boolean", "structure"};

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string Real(double value) {
  char buffer[64];
  // to_chars with no format writes the shortest form that from_chars reads back as the same
  // double; 64 bytes exceed any such form.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

class Writer {
 public:
  void Line(int depth, const std::string& text) { out_ += std::string(2 * depth, ' ') + text + "\n"; }

  void Components(int depth, const std::vector<DataComponent>& components) {
    for (const DataComponent& c : components) {
      std::string line = std::string(kKindWords[static_cast<int>(c.kind)]) + " " + QuoteText(c.name);
      switch (c.kind) {
        case ComponentKind::String: Line(depth, line + " " + QuoteText(c.text)); break;
        case ComponentKind::Integer: Line(depth, line + " " + std::to_string(c.integer)); break;
        case ComponentKind::Real: Line(depth, line + " " + Real(c.real)); break;
        case ComponentKind::Boolean: Line(depth, line + " " + Bool(c.boolean)); break;
        // Members are written one level deeper and closed with 'end', mirroring how the parser
        // opens a structure block.
        case ComponentKind::Structure:
          Line(depth, line);
          Components(depth + 1, c.components);
          Line(depth, "end");
          break;
      }
    }
  }

  void Session(const DriverSession& s) {
    Line(0, "session " + QuoteText(s.name));
    // An absent descriptor writes no line, which the parser leaves as no value. The other session
    // lines are always written, even at their defaults.
    if (s.resourceDescriptor) {
      Line(1, "resource-descriptor " + QuoteText(*s.resourceDescriptor));
    }
    Line(1, "cache " + Bool(s.flags.cache));
    Line(1, "interchange-check " + Bool(s.flags.interchangeCheck));
    Line(1, "query-instr-status " + Bool(s.flags.queryInstrStatus));
    Line(1, "range-check " + Bool(s.flags.rangeCheck));
    Line(1, "record-coercions " + Bool(s.flags.recordCoercions));
    Line(1, "simulate " + Bool(s.flags.simulate));
    Line(1, "driver-setup " + QuoteText(s.driverSetup));
    Line(1, "software-module " + QuoteText(s.softwareModule));
    for (const VirtualName& v : s.virtualNames) {
      std::string line = "virtual-name " + QuoteText(v.name) + " " + QuoteText(v.mapTo);
      for (const VirtualRange& r : v.ranges) {
        line += " range " + std::to_string(r.min) + " " + std::to_string(r.max) + " " +
                std::to_string(r.startingPhysicalIndex);
      }
      Line(1, line);
    }
    Components(1, s.components);
    Line(0, "end");
  }

  void Module(const SoftwareModule& m) {
    Line(0, "module " + QuoteText(m.name));
    Components(1, m.components);
    for (const QualifiedName& q : m.qualifiedNames) {
      Line(1, "qualified-name " + QuoteText(q.name) + " " + QuoteText(q.value));
    }
    Line(0, "end");
  }

  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

}  // namespace

std::string FormatConfigStore(const StoreModel& model) {
  Writer writer;
  writer.Line(0, "qarn-ivi-config 1");
  for (const DriverSession& session : model.sessions) {
    writer.Session(session);
  }
  for (const SoftwareModule& module : model.modules) {
    writer.Module(module);
  }
  // Logical names come last; the parser checks them only after the whole file, so it does not
  // require this order.
  for (const LogicalName& logical : model.logicalNames) {
    writer.Line(0, "logical-name " + QuoteText(logical.name) + " " + QuoteText(logical.session));
  }
  return writer.Take();
}

}  // namespace qarn::compat::ivicfg
