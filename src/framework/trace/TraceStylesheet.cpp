#include "framework/trace/TraceStylesheet.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "compat/registry/Registry.h"
#include "framework/trace/TraceFilePath.h"
#include "framework/trace/TraceXmlText.h"
#include "framework/version/ModuleVersion.h"

namespace qarn::framework {
namespace {

constexpr std::string_view kFallbackCompany = "Corvel Toolworks";

std::string RegistryRootDir() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return {};
  }
  std::string text;
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExA(key, "IviStandardRootDir", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    text.resize(size);
    if (RegQueryValueExA(key, "IviStandardRootDir", nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS) {
      size = 0;
    }
    text.resize(std::min<std::size_t>(size, text.size()));
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  }
  RegCloseKey(key);
  return text;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

std::string IviStandardRootDir() {
  if (const char* root = std::getenv("IVI_STANDARD_ROOT_DIR"); root != nullptr && *root != '\0') {
    return root;
  }
  return RegistryRootDir();
}

std::string TraceComponentsFolder() {
  const std::string components = CombinePath(IviStandardRootDir(), "Components");
  const std::string vendor = CombinePath(components, ModuleVersionString("CompanyName").value_or(""));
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
