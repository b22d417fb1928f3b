// qarn-regsvr: loads a COM server module and calls its registration entry
// points, as the platform's registration tool does. Exit codes: 0 success,
// 1 bad command line, 2 COM could not be started, 3 the module did not load,
// 4 an entry point is missing, 5 an entry point failed.

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "compat/base/Apartment.h"
#include "compat/base/HResults.h"
#include "compat/regsvr/RegSvrOptions.h"
#include "compat/text/TextConversion.h"

namespace {

enum ExitCode { kSuccess = 0, kBadArguments = 1, kComFailed = 2, kLoadFailed = 3, kEntryMissing = 4, kCallFailed = 5 };

using ServerFunction = HRESULT (*)();
using InstallFunction = HRESULT (*)(BOOL install, LPCOLESTR commandLine);

constexpr const char* kUsage =
    "usage: qarn-regsvr [/u] [/s] [/n] [/i[:CMDLINE]] MODULE\n"
    "  /u  unregister   /s  silent   /n  do not call DllRegisterServer (with /i)\n"
    "  /i  call DllInstall, passing CMDLINE (\"user\": per-user registration)\n";

// One entry point to call and how.
struct Step {
  const char* entry;
  std::function<HRESULT(void* symbol)> call;
};

std::vector<Step> PlanSteps(const qarn::compat::RegSvrOptions& options, const std::u16string& commandLine) {
  const auto server = [](const char* entry) {
    return Step{entry, [](void* symbol) { return reinterpret_cast<ServerFunction>(symbol)(); }};
  };
  const auto install = [&commandLine](BOOL on) {
    return Step{"DllInstall", [&commandLine, on](void* symbol) {
                  return reinterpret_cast<InstallFunction>(symbol)(on, commandLine.c_str());
                }};
  };
  std::vector<Step> steps;
  if (!options.unregister) {
    if (!options.skipServerCall) {
      steps.push_back(server("DllRegisterServer"));
    }
    if (options.install) {
      steps.push_back(install(TRUE));
    }
  } else {
    if (options.install) {
      steps.push_back(install(FALSE));
    }
    if (!options.skipServerCall) {
      steps.push_back(server("DllUnregisterServer"));
    }
  }
  return steps;
}

// A module named by a path that exists is loaded by its absolute path, so
// that the module registers where it really is.
std::string ModulePath(const std::string& module) {
  std::error_code error;
  if (std::filesystem::exists(module, error)) {
    return std::filesystem::absolute(module, error).string();
  }
  return module;
}

// A path that exists must be a regular file; a bare name is left to dlopen.
bool IsLoadable(const std::string& module) {
  std::error_code error;
  const std::filesystem::file_status found = std::filesystem::status(module, error);
  return !std::filesystem::exists(found) || std::filesystem::is_regular_file(found);
}

class Reporter {
 public:
  explicit Reporter(bool silent) : silent_(silent) {}

  void Say(std::FILE* stream, const std::string& text) const {
    if (!silent_) {
      std::fprintf(stream, "%s\n", text.c_str());
    }
  }

 private:
  bool silent_;
};

int RunSteps(void* module, const std::string& name, const std::vector<Step>& steps, const Reporter& reporter) {
  for (const Step& step : steps) {
    void* symbol = ::dlsym(module, step.entry);
    if (symbol == nullptr) {
      reporter.Say(stderr,
                   "The module \"" + name + "\" was loaded but the entry-point " + step.entry + " was not found.");
      return kEntryMissing;
    }
    const HRESULT hr = step.call(symbol);
    if (FAILED(hr)) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
      reporter.Say(stderr, std::string(step.entry) + " in " + name + " failed.\nReturn code was: " + code);
      return kCallFailed;
    }
    reporter.Say(stdout, std::string(step.entry) + " in " + name + " succeeded.");
  }
  return kSuccess;
}

int Run(const qarn::compat::RegSvrOptions& options) {
  const Reporter reporter(options.silent);
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    reporter.Say(stderr, "COM could not be started.");
    return kComFailed;
  }
  // A FIFO or a device named as the module would hold dlopen forever.
  if (!IsLoadable(options.module)) {
    reporter.Say(stderr, "The module \"" + options.module + "\" failed to load.\nIt is not a regular file.");
    CoUninitialize();
    return kLoadFailed;
  }
  // Kept loaded to the end: objects the module made may outlive the calls.
  void* module = ::dlopen(ModulePath(options.module).c_str(), RTLD_NOW | RTLD_LOCAL);
  int result = kLoadFailed;
  if (module == nullptr) {
    const char* why = ::dlerror();
    reporter.Say(stderr, "The module \"" + options.module + "\" failed to load.\n" + (why ? why : ""));
  } else {
    const std::u16string commandLine = qarn::compat::Utf8ToUtf16(options.install.value_or(""));
    result = RunSteps(module, options.module, PlanSteps(options, commandLine), reporter);
  }
  CoUninitialize();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::optional<qarn::compat::RegSvrOptions> options = qarn::compat::ParseRegSvrOptions(arguments);
  if (!options) {
    std::fputs(kUsage, stderr);
    return kBadArguments;
  }
  try {
    return Run(*options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qarn-regsvr: %s\n", error.what());
    return kCallFailed;
  }
}
