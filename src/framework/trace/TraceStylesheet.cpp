/*
 * Finds the XSLT stylesheet that a trace file points to and builds the processing instruction that
 * names it. ResolveTraceStylesheet picks the path from the setting through GetTraceStylesheetPath
 * and the vendor folder from TraceComponentsFolder. StylesheetInstruction then yields an
 * instruction only when that path is an existing entry that is not a folder.
 */
#include "framework/trace/TraceStylesheet.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "compat/ivi/IviStandardRoot.h"
#include "framework/trace/TraceFilePath.h"
#include "framework/trace/TraceXmlText.h"
#include "framework/version/ModuleVersion.h"

namespace qarn::framework {
namespace {

constexpr std::string_view kFallbackCompany = "Corvel Toolworks";

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

std::string TraceComponentsFolder() {
  const std::string components = CombinePath(compat::IviStandardRootDir(), "Components");
  const std::string vendor = CombinePath(components, ModuleVersionString("CompanyName").value_or(""));
  // With no CompanyName the vendor path is the components folder plus a trailing slash, which
  // IsFolder accepts when that folder exists; the fallback is taken only when the vendor path is
  // not a directory.
  return IsFolder(vendor) ? vendor : CombinePath(components, kFallbackCompany);
}

std::string GetTraceStylesheetPath(std::string_view name) {
  std::string file(name);
  if (PathExtension(file).empty()) {
    file += ".xslt";
  }
  return CombinePath(TraceComponentsFolder(), file);
}

std::string ResolveTraceStylesheet(std::string_view traceTransform) {
  if (traceTransform.empty()) {
    return GetTraceStylesheetPath("trace.xslt");
  }
  // Any slash counts as a folder part, so "sub/x.xslt" is used as given, relative to the current
  // directory, and gets no ".xslt".
  if (traceTransform.find('/') != std::string_view::npos) {
    return std::string(traceTransform);
  }
  return GetTraceStylesheetPath(traceTransform);
}

std::string StylesheetInstruction(std::string_view path) {
  if (!IsFile(std::string(path))) {
    return {};
  }
  return "<?xml-stylesheet type=\"text/xsl\" href=\"file:\\\\" + EscapeXmlText(path, XmlQuoting::Instruction) +
         "\"?>\r\n";
}

}  // namespace qarn::framework
