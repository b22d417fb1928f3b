#include "compat/activation/ModuleCache.h"

#include <dlfcn.h>

#include "compat/base/HResults.h"

namespace qarn::compat {

HRESULT ModuleCache::Load(const std::string& path, void*& handle) {
  handle = nullptr;
  // dlopen("") would hand back the program itself.
  if (path.empty()) {
    return CO_E_DLLNOTFOUND;
  }
  const std::lock_guard guard(mutex_);
  auto found = loaded_.find(path);
  if (found == loaded_.end()) {
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      return CO_E_DLLNOTFOUND;
    }
    found = loaded_.emplace(path, module).first;
  }
  handle = found->second;
  return S_OK;
}

HRESULT ModuleCache::EntryPoint(const std::string& path, DllGetClassObjectFunction& entry) {
  entry = nullptr;
  void* module = nullptr;
  if (const HRESULT loaded = Load(path, module); FAILED(loaded)) {
    return loaded;
  }
  entry = reinterpret_cast<DllGetClassObjectFunction>(::dlsym(module, "DllGetClassObject"));
  return entry != nullptr ? S_OK : CO_E_ERRORINDLL;
}

ModuleCache& LoadedModules() {
  static auto* const cache = new ModuleCache();
  return *cache;
}

}  // namespace qarn::compat
