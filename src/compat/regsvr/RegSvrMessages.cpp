#include "compat/regsvr/RegSvrMessages.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "compat/base/HResults.h"
#include "compat/base/Win32Errors.h"
#include "compat/registry/RegistryDirectory.h"
#include "compat/registry/RegistryFault.h"
#include "compat/registry/RegistryLockFiles.h"

namespace qarn::compat {
namespace {

constexpr const char* kUsage =
    "usage: qarn-regsvr [/u] [/s] [/n] [/i[:CMDLINE]] MODULE\n"
    "Calls the registration entry points of the COM server MODULE.\n"
    "  /u  unregister\n"
    "  /s  silent: no message on success (a failure is still reported)\n"
    "  /n  do not call DllRegisterServer (with /i)\n"
    "  /i  call DllInstall, passing CMDLINE (\"user\": per-user registration)\n"
    "  /?, -h, --help  this text\n"
    "Options start with / or -, in any case. The registry is the folder\n"
    "QARN_REGISTRY_DIR names, else $XDG_CONFIG_HOME/qarn/registry, else\n"
    "~/.config/qarn/registry.\n";

std::string RegistryFolderLine() {
  const std::filesystem::path folder = RegistryDirectory();
  if (folder.empty()) {
    return "No registry folder: neither QARN_REGISTRY_DIR nor a home folder is set.";
  }
  return "Registry folder: " + folder.string();
}

// The tool's own words, for the failures that have no errno value and for
// those whose errno value would tell something else (EAGAIN's "Resource
// temporarily unavailable" for a registry that stayed locked, say).
constexpr std::pair<HRESULT, const char*> kReasons[] = {
    {HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION), "the registry stayed locked by another writer"},
    {HRESULT_FROM_WIN32(ERROR_STOPPED_ON_SYMLINK),
     "a lock file in the registry folder is a symbolic link, which is never written through"},
    {HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE), "a registry key handle was not valid"},
    {HRESULT_FROM_WIN32(ERROR_TIMEOUT), "the wait timed out"},
    {HRESULT_FROM_WIN32(ERROR_BADDB), "a file in the registry folder is no valid registry file"},
    {HRESULT_FROM_WIN32(ERROR_CANTWRITE), "a registry file would grow beyond its size limit"},
    {HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), "the module could not be found or loaded"},
    {HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND), "the entry point was not found"},
    {RPC_E_CHANGED_MODE, "COM was started on this thread in another mode"},
    {E_OUTOFMEMORY, "out of memory"},
    {E_FAIL, "unspecified failure"},
};

// The registry folder's lock files that are symbolic links now, named.
std::string LinkedLockFiles() {
  std::string named;
  const std::filesystem::path folder = RegistryDirectory();
  if (folder.empty()) {
    return named;
  }
  for (const std::filesystem::path& lockFile : RegistryLockFiles(folder)) {
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(lockFile, error))) {
      named += (named.empty() ? ": " : ", ") + lockFile.string();
    }
  }
  return named;
}

// What the registry noted of the failure that returned `hr`: the step that
// failed or the file refused (RegistryFault.h), or nothing when its last
// write ended otherwise.
RegistryFault NotedFault(HRESULT hr) {
  RegistryFault fault = LastRegistryFault();
  if (HRESULT_FROM_WIN32(static_cast<uint32_t>(fault.code)) != hr) {
    return {};
  }
  return fault;
}

// The file a failure with `hr` concerns, after ": ", where it can be named.
std::string Where(HRESULT hr, const RegistryFault& fault) {
  if (hr == HRESULT_FROM_WIN32(ERROR_STOPPED_ON_SYMLINK)) {
    return LinkedLockFiles();
  }
  if (fault.step == RegistryFaultStep::RefusedHive && !fault.file.empty()) {
    return ": " + fault.file.string();
  }
  return "";
}

// The tool's own words where it has them, else the system's words for a
// failure that came from a file or directory call. The same code comes from
// other steps (a folder that cannot be written, another user's hive), where
// the system's words fit; a hive refused is named either way.
std::string Reason(HRESULT hr) {
  const RegistryFault fault = NotedFault(hr);
  if (fault.step == RegistryFaultStep::OpeningFolder && fault.code == ERROR_ACCESS_DENIED) {
    return " (the registry folder cannot be listed; its writers must open it for reading)";
  }
  for (const auto& [known, words] : kReasons) {
    if (hr == known) {
      return " (" + std::string(words) + Where(hr, fault) + ")";
    }
  }
  if (HRESULT_FACILITY(hr) == FACILITY_WIN32) {
    if (const int error = ErrnoFromWin32Error(static_cast<LONG>(HRESULT_CODE(hr))); error != 0) {
      return " (" + std::generic_category().message(error) + Where(hr, fault) + ")";
    }
  }
  return "";
}

}  // namespace

std::string RegSvrUsage() { return kUsage + RegistryFolderLine() + "\n"; }

std::string RegSvrFailureDetails(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  return "Return code was: " + std::string(code) + Reason(hr) + ".\n" + RegistryFolderLine();
}

}  // namespace qarn::compat
