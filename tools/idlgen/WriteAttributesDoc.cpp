#include <cctype>
#include <set>
#include <sstream>
#include <vector>

#include "Emit.h"
#include "Writers.h"

namespace qarn::idlgen {
namespace {

// Text for a table cell.
std::string Cell(const std::string& text) {
  std::string cell;
  for (const char c : text) {
    cell += c == '|' ? std::string("\\|") : std::string(1, c);
  }
  return cell;
}

// A section's comment as a heading: without its closing full stop.
std::string Heading(std::string text) {
  if (!text.empty() && text.back() == '.') {
    text.pop_back();
  }
  return text;
}

std::string Anchor(const std::string& heading) {
  std::string anchor;
  for (const char c : heading) {
    anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return anchor;
}

// The C status of the initialised check's refusal, as the status table maps its HRESULT.
std::string NotInitializedStatus(const Description& description) {
  constexpr uint32_t kNotInitialized = 0x8004701D;
  for (const StatusStatement& status : description.statuses) {
    if (status.hresult == kNotInitialized) {
      return Hex(status.status);
    }
  }
  return Hex(kNotInitialized);
}

std::string Access(const Description& description, const CAttribute& attribute) {
  switch (attribute.kind) {
    case AttributeKind::Unsupported: return "not supported";
    case AttributeKind::Sessionless:
      // VI_NULL reaches a new object, which is not initialised.
      return attribute.getter->initializedCheck
                 ? "read-only; refused on VI_NULL (" + NotInitializedStatus(description) + ")"
                 : "read-only, also on VI_NULL";
    case AttributeKind::Fixed:
    case AttributeKind::Property: break;
  }
  return attribute.writable ? "read/write" : "read-only";
}

std::string ComMember(const CAttribute& attribute) {
  if (attribute.getter == nullptr) {
    return "";
  }
  return "`" + attribute.iface->name + "." + attribute.getter->property + "`";
}

// Sentences joined by a space.
std::string Join(const std::string& text, const std::string& more) {
  return text.empty() || more.empty() ? text + more : text + " " + more;
}

std::string Explanation(const CAttribute& attribute) {
  std::string text = attribute.help;
  if (attribute.kind == AttributeKind::Fixed) {
    text = Join(text, "Always \"" + attribute.fixedText + "\".");
  }
  return Cell(Join(text, attribute.doc));
}

void AttributeTables(const Description& description, const CFace& face, std::ostringstream& out) {
  const AttributeSection* section = nullptr;
  for (const CAttribute& attribute : face.attributes) {
    if (attribute.section != section) {
      section = attribute.section;
      out << "\n### " << Heading(section->text) << "\n\n"
          << "| Id | C name | Type | Access | Channel-based | Values | COM member | Description |\n"
          << "|---:|---|---|---|---|---|---|---|\n";
    }
    out << "| " << attribute.id << " | `" << face.attributePrefix << attribute.name << "` | " << attribute.type << " | "
        << Access(description, attribute) << " | " << (attribute.channel ? "yes" : "no") << " | "
        << (attribute.enumeration.empty() ? ""
                                          : "[" + attribute.enumeration + "](#" + Anchor(attribute.enumeration) + ")")
        << " | " << ComMember(attribute) << " | " << Explanation(attribute) << " |\n";
  }
}

// Every enumeration a member takes or gives, in the order of the description.
std::vector<const Enumeration*> MemberEnumerations(const Description& description) {
  std::set<std::string> used;
  for (const Interface& iface : description.interfaces) {
    for (const Member& member : iface.members) {
      for (const Param& param : member.params) {
        used.insert(param.type.element);
      }
    }
  }
  std::vector<const Enumeration*> enumerations;
  for (const Enumeration& enumeration : description.enums) {
    if (used.count(enumeration.name) != 0) {
      enumerations.push_back(&enumeration);
    }
  }
  return enumerations;
}

// "`QarnFgen_SetOutputDriveMode` (Val), ...": the C functions whose parameters take or give the values.
std::string FunctionsTaking(const CFace& face, const std::string& enumeration) {
  std::string text;
  for (const CFunction& function : face.functions) {
    for (const auto& [param, name] : function.enumerations) {
      if (name == enumeration) {
        text += (text.empty() ? "" : ", ") + ("`" + face.functionPrefix + function.name + "` (" + param + ")");
      }
    }
  }
  return text;
}

std::string AttributesTaking(const CFace& face, const std::string& enumeration) {
  std::string text;
  for (const CAttribute& attribute : face.attributes) {
    if (attribute.enumeration == enumeration) {
      text += (text.empty() ? "" : ", ") + ("`" + face.attributePrefix + attribute.name + "`");
    }
  }
  return text;
}

void ValueTables(const Description& description, const CFace& face, std::ostringstream& out) {
  out << "\n`" << face.name << ".h` names no values: a C caller passes the number, as a ViInt32. Each enumeration\n"
      << "below gives its values with the names the COM face gives them, and the C functions\n"
      << "(with the parameter) and attributes that take or return them.\n";
  for (const Enumeration* enumeration : MemberEnumerations(description)) {
    out << "\n### " << enumeration->name << "\n\n";
    if (!enumeration->help.empty()) {
      out << enumeration->help << "\n\n";
    }
    const std::string functions = FunctionsTaking(face, enumeration->name);
    const std::string attributes = AttributesTaking(face, enumeration->name);
    if (!functions.empty()) {
      out << "- C functions: " << functions << ".\n";
    }
    if (!attributes.empty()) {
      out << "- Attributes: " << attributes << ".\n";
    }
    if (functions.empty() && attributes.empty()) {
      out << "- Only the COM face takes it.\n";
    }
    out << "\n| Name | Value |\n|---|---:|\n";
    for (const EnumConstant& constant : enumeration->constants) {
      out << "| " << constant.name << " | " << constant.value << " |\n";
    }
  }
}

// The status a failure gets when its HRESULT has no row: not in the table, as
// it has no text, yet what a C program meets when the driver cannot start.
void UnmappedStatusNote(const CFace& face, std::ostringstream& out) {
  constexpr uint32_t kUnmapped = 0x80000000;
  const std::string& prefix = face.functionPrefix;
  out << "\n"
      << Hex(kUnmapped) << " has no row: `" << prefix << "error_message` gives an empty text for it. It is the\n"
      << "status of a failure whose HRESULT has no row here. An open (`" << prefix << "init`, `" << prefix
      << "InitWithOptions`) gets it\nwhen the driver is not registered (`" << prefix
      << "GetError`: \"Could not create the driver object (0x80040154);\nis the module registered?\") and when the "
      << "configuration store's session for the resource name names a\nsoftware module that the store lacks "
      << "(\"IVI configuration store: there is no software module named 'NAME'.\").\n";
}

void StatusTable(const Description& description, const CFace& face, std::ostringstream& out) {
  out << "\n## Statuses\n\n"
      << "What the functions return besides 0 (success): a negative status is an error, a positive one a\n"
      << "warning. `" << face.functionPrefix << "error_message` gives the Text below as it stands, placeholders such "
      << "as %1 included;\n`" << face.functionPrefix << "GetError` gives the text recorded for the last failure, "
      << "often more precise. The Notes are this\nreference's own, never part of a text. A status without an HRESULT "
      << "is the C face's own.\n\n"
      << "| Status | HRESULT | Text | Notes |\n|---|---|---|---|\n";
  for (const StatusStatement& status : description.statuses) {
    out << "| " << Hex(status.status) << " | " << (status.hresult ? Hex(*status.hresult) : std::string()) << " | "
        << Cell(status.text) << " | " << Cell(status.cDoc) << " |\n";
  }
  UnmappedStatusNote(face, out);
}

}  // namespace

void WriteAttributesDoc(const Description& description, const CFace& face, const std::filesystem::path& dir,
                        OutputSet& outputs) {
  std::ostringstream out;
  out << "<!-- Generated by qarn-idlgen from res/interfaces/QARNFgen.idl; do not edit. -->\n"
      << "# " << face.name << " attributes and statuses\n\n"
      << "The attributes that `" << face.functionPrefix << "GetAttribute<Type>` and `" << face.functionPrefix
      << "SetAttribute<Type>` reach by id,\nthe values of the enumerations that attributes and C functions "
      << "take, and the statuses of the\nC face. `" << face.name
      << ".h` defines each id as the C name below. A channel-based attribute takes\nthe channel name "
      << "(\"CH1\" ...); the others ignore it.\n\n## Attributes\n";
  AttributeTables(description, face, out);
  out << "\n## Defined values\n";
  ValueTables(description, face, out);
  StatusTable(description, face, out);
  outputs.Add(dir / "Attributes.md", out.str());
}

}  // namespace qarn::idlgen
