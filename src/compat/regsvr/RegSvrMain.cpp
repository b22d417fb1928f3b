// qarn-regsvr: loads a COM server module and calls its registration entry
// points, as the platform's registration tool does. Exit codes: 0 success,
// 1 bad command line, 2 COM could not be started, 3 the module did not load,
// 4 an entry point is missing, 5 an entry point failed. /?, -h and --help
// print the usage and exit 0.

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "compat/activation/CheckedFile.h"
#include "compat/base/Apartment.h"
#include "compat/base/HResults.h"
#include "compat/regsvr/RegSvrMessages.h"
#include "compat/regsvr/RegSvrOptions.h"
#include "compat/text/TextConversion.h"

namespace {

enum ExitCode { kSuccess = 0, kBadArguments = 1, kComFailed = 2, kLoadFailed = 3, kEntryMissing = 4, kCallFailed = 5 };

using ServerFunction = HRESULT (*)();
using InstallFunction = HRESULT (*)(BOOL install, LPCOLESTR commandLine);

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

// The module loaded, or null with the reason in why. A path that names a
// file is checked on the descriptor (a FIFO or a device would hold the load
// forever) and loaded by its absolute path, so that the module registers
// where it is; a bare name that names no file here is left to the loader's
// search.
void* LoadModule(const std::string& module, std::string& why) {
  const qarn::compat::CheckedFile file(module);
  if (!file.IsOpen() && file.Error() == ENOENT && module.find('/') == std::string::npos) {
    void* loaded = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* reason = loaded == nullptr ? ::dlerror() : nullptr;
    why = reason != nullptr ? reason : "";
    return loaded;
  }
  if (!file.IsOpen()) {
    why = file.Error() == ENXIO ? "It is not a regular file." : std::strerror(file.Error());
    return nullptr;
  }
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(module, error);
  void* loaded = error ? nullptr : file.Load(path.string());
  if (loaded == nullptr) {
    const char* reason = ::dlerror();
    why = reason != nullptr ? reason : "It was replaced while it was being loaded.";
  }
  return loaded;
}

// Always said, /s or not: a silent run that fails still tells why.
void Failure(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

int RunSteps(void* module, const std::string& name, const std::vector<Step>& steps, bool silent) {
  for (const Step& step : steps) {
    void* symbol = ::dlsym(module, step.entry);
    if (symbol == nullptr) {
      Failure("The module \"" + name + "\" was loaded but the entry-point " + step.entry + " was not found.");
      return kEntryMissing;
    }
    const HRESULT hr = step.call(symbol);
    if (FAILED(hr)) {
      Failure(std::string(step.entry) + " in " + name + " failed.\n" + qarn::compat::RegSvrFailureDetails(hr));
      return kCallFailed;
    }
    if (!silent) {
      std::printf("%s in %s succeeded.\n", step.entry, name.c_str());
    }
  }
  return kSuccess;
}

int Run(const qarn::compat::RegSvrOptions& options) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    Failure("COM could not be started.");
    return kComFailed;
  }
  // Kept loaded to the end: objects the module made may outlive the calls.
  std::string why;
  void* module = LoadModule(options.module, why);
  int result = kLoadFailed;
  if (module == nullptr) {
    Failure("The module \"" + options.module + "\" failed to load.\n" + why);
  } else {
    const std::u16string commandLine = qarn::compat::Utf8ToUtf16(options.install.value_or(""));
    result = RunSteps(module, options.module, PlanSteps(options, commandLine), options.silent);
  }
  CoUninitialize();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::optional<qarn::compat::RegSvrOptions> options = qarn::compat::ParseRegSvrOptions(arguments);
  if (!options) {
    std::fputs(qarn::compat::RegSvrUsage().c_str(), stderr);
    return kBadArguments;
  }
  if (options->help) {
    std::fputs(qarn::compat::RegSvrUsage().c_str(), stdout);
    return kSuccess;
  }
  try {
    return Run(*options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qarn-regsvr: %s\n", error.what());
    return kCallFailed;
  }
}
