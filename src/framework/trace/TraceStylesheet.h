#pragma once
// The stylesheet that a trace file names: found in the IVI components
// folder of the driver's vendor.

#include <string>
#include <string_view>

namespace qarn::framework {

// The root folder, "Components" and the CompanyName of the version block,
// joined with "/"; "Corvel Toolworks" in place of the company when that
// folder does not exist.
std::string TraceComponentsFolder();

// The name (".xslt" added when it has no extension) in the components folder.
std::string GetTraceStylesheetPath(std::string_view name);

// The stylesheet of a TraceTransform setting: empty means "trace.xslt", a
// bare file name is looked up in the components folder, a name with a
// folder part is used unchanged.
std::string ResolveTraceStylesheet(std::string_view traceTransform);

// The processing instruction that names the stylesheet, with its line end;
// the path is escaped so the instruction stays well-formed.
std::string StylesheetInstruction(std::string_view path);

}  // namespace qarn::framework
