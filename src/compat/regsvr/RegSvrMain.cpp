// qarn-regsvr: loads a COM server module and calls its registration entry
// points, as the platform's registration tool does. Exit codes: 0 success,
// 1 bad command line, 2 COM could not be started, 3 the module did not load,
// 4 an entry point is missing, 5 an entry point failed (or the run ended
// in an exception). /?, -h and --help print the usage and exit 0.

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "compat/activation/BareModule.h"
#include "compat/activation/CheckedFile.h"
#include "compat/base/Apartment.h"
#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/base/Win32Errors.h"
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

// Loads a file opened and checked (a FIFO or a device would hold the load
// forever, a file cut short would kill it) by its absolute path, so that
// the module registers where it is; null with the reason in why.
void* LoadChecked(const qarn::compat::CheckedFile& file, std::string& why) {
  if (!file.IsOpen()) {
    why = file.Error() == ENXIO ? "It is not a regular file." : std::strerror(file.Error());
    return nullptr;
  }
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(file.Path(), error);
  void* loaded = error ? nullptr : file.Load(path.string(), &why);
  if (loaded == nullptr && why.empty()) {
    const char* reason = ::dlerror();
    why = reason != nullptr ? reason : "It was replaced while it was being loaded.";
  }
  return loaded;
}

// The module loaded, or null with the reason in why. A path, or a bare name
// that names a file here, is that file. Another bare name is a module loaded
// under it, else the file the loader would find for this program in its
// library folders (BareModule.h).
void* LoadModule(const std::string& module, std::string& why) {
  const qarn::compat::CheckedFile file(module);
  if (file.IsOpen() || file.Error() != ENOENT || module.find('/') != std::string::npos) {
    return LoadChecked(file, why);
  }
  const qarn::compat::BareModule found = qarn::compat::FindBareModule(module, ::dlopen(nullptr, RTLD_LAZY));
  if (found.loaded != nullptr) {
    return found.loaded;
  }
  if (!found.file) {
    why = "No file of that name is here or where the loader looks; not searched: " +
          qarn::compat::UnsearchedPlaces(*qarn::compat::ProcessLoaderPlaces()) + ".";
    return nullptr;
  }
  void* loaded = LoadChecked(*found.file, why);
  if (loaded == nullptr) {
    why = "Found as " + found.file->Path() + ": " + why;
  }
  return loaded;
}

// Always said, /s or not, with the code and the registry folder: a silent
// run that fails still tells why and where.
void Failure(const std::string& text, HRESULT hr) {
  std::fprintf(stderr, "%s\n%s\n", text.c_str(), qarn::compat::RegSvrFailureDetails(hr).c_str());
}

int RunSteps(void* module, const std::string& name, const std::vector<Step>& steps, bool silent) {
  for (const Step& step : steps) {
    void* symbol = ::dlsym(module, step.entry);
    if (symbol == nullptr) {
      Failure("The module \"" + name + "\" was loaded but the entry-point " + step.entry + " was not found.",
              HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));
      return kEntryMissing;
    }
    const HRESULT hr = step.call(symbol);
    if (FAILED(hr)) {
      Failure(std::string(step.entry) + " in " + name + " failed.", hr);
      return kCallFailed;
    }
    if (!silent) {
      std::printf("%s in %s succeeded.\n", step.entry, name.c_str());
    }
  }
  return kSuccess;
}

int Run(const qarn::compat::RegSvrOptions& options) {
  if (const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(hr)) {
    Failure("COM could not be started.", hr);
    return kComFailed;
  }
  // Kept loaded to the end: objects the module made may outlive the calls.
  std::string why;
  void* module = LoadModule(options.module, why);
  int result = kLoadFailed;
  if (module == nullptr) {
    Failure("The module \"" + options.module + "\" failed to load.\n" + why, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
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
    const HRESULT hr = qarn::compat::HResultFromCurrentException();
    std::fprintf(stderr, "qarn-regsvr: %s\n", error.what());
    // The details need memory, which may be what ran out.
    try {
      std::fprintf(stderr, "%s\n", qarn::compat::RegSvrFailureDetails(hr).c_str());
    } catch (...) {
    }
    return kCallFailed;
  }
}
