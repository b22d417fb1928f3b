#pragma once
// In-process server modules, loaded once per path and never unloaded: their
// objects and class factories may live as long as the process.

#include <map>
#include <mutex>
#include <string>

#include "compat/activation/Activation.h"

namespace qarn::compat {

class ModuleCache {
 public:
  // The module's handle, loading it on first use; CO_E_DLLNOTFOUND when it
  // does not load.
  HRESULT Load(const std::string& path, void*& handle);
  // The module's DllGetClassObject; CO_E_DLLNOTFOUND when the module does
  // not load, CO_E_ERRORINDLL when it lacks the entry point.
  HRESULT EntryPoint(const std::string& path, DllGetClassObjectFunction& entry);

 private:
  std::mutex mutex_;
  std::map<std::string, void*> loaded_;
};

ModuleCache& LoadedModules();

}  // namespace qarn::compat
