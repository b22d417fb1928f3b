#pragma once
// In-process server modules, loaded once per path and never unloaded: their
// objects and class factories may live as long as the process.
//
// The lock guards the table only: the file check and the load run without
// it, so a load that takes long holds up no other creation. Two threads
// that load the same path at once both load it (the loader counts the
// second as another reference to the same module) and the first kept wins.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "compat/activation/Activation.h"
#include "compat/activation/CheckedFile.h"

namespace qarn::compat {

class ModuleCache {
 public:
  // The module's handle, loading it on first use: a path is opened without
  // waiting, must name a regular file, and the module is loaded by its real
  // path. A bare name is a module loaded under it, else found in the
  // loader's folders and checked like a path (BareModule.h).
  // CO_E_DLLNOTFOUND when it does not load.
  HRESULT Load(const std::string& path, void*& handle);
  // The same for a file the caller has opened already, kept by its real path.
  HRESULT Load(const CheckedFile& file, void*& handle);
  // The module's DllGetClassObject; CO_E_DLLNOTFOUND when the module does
  // not load, CO_E_ERRORINDLL when it lacks the entry point.
  HRESULT EntryPoint(const std::string& path, DllGetClassObjectFunction& entry);

 private:
  struct Module {
    void* handle = nullptr;
    // Looked up once, so that a module already loaded is used without the
    // loader (whose own lock another thread's load may hold).
    DllGetClassObjectFunction entry = nullptr;
  };

  HRESULT Get(const std::string& path, const CheckedFile* opened, Module& module);
  std::optional<Module> Find(const std::string& path);
  Module Keep(const std::string& path, void* handle);

  std::mutex mutex_;
  std::map<std::string, Module> loaded_;
};

ModuleCache& LoadedModules();

}  // namespace qarn::compat
