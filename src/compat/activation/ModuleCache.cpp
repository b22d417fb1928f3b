/*
 * Loads in-process server modules through one process-wide table keyed by path, each loaded at
 * most once per kept entry. Get looks in the table under the lock, loads outside it, then Keep
 * records the handle with its DllGetClassObject. The two Load overloads and EntryPoint each hand
 * out one field of that Module.
 */
#include "compat/activation/ModuleCache.h"

#include <dlfcn.h>

#include "compat/activation/BareModule.h"
#include "compat/base/HResults.h"

namespace qarn::compat {
namespace {

// This library's own handle: a bare name is searched as for a dlopen
// called from here, as the loader searched it when it was handed the name.
// The loader answers the name it keeps for a library (dladdr's) from memory.
void* ThisLibrary() {
  // The lambda runs once, on the first call. RTLD_NOLOAD only finds a library already loaded, so
  // the result is this library's handle, or null when dladdr or the lookup fails.
  static void* const self = [] {
    Dl_info info{};
    return ::dladdr(reinterpret_cast<void*>(&ThisLibrary), &info) != 0 && info.dli_fname != nullptr
               ? ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD)
               : nullptr;
  }();
  return self;
}

void* LoadNamed(const std::string& path) {
  // A slash makes the string a path to check as a file; anything else is a bare name.
  if (path.find('/') != std::string::npos) {
    const CheckedFile file(path);
    return file.Load(file.RealPath());
  }
  const BareModule found = FindBareModule(path, ThisLibrary());
  // Something already loaded under the name is returned as is. Finding neither a loaded module nor
  // a file returns a null handle, which Get reports as CO_E_DLLNOTFOUND.
  if (found.loaded != nullptr || !found.file) {
    return found.loaded;
  }
  return found.file->Load(found.file->RealPath());
}

}  // namespace

HRESULT ModuleCache::Load(const std::string& path, void*& handle) {
  Module module;
  const HRESULT hr = Get(path, nullptr, module);
  handle = module.handle;
  return hr;
}

HRESULT ModuleCache::Load(const CheckedFile& file, void*& handle) {
  Module module;
  const HRESULT hr = Get(file.RealPath(), &file, module);
  handle = module.handle;
  return hr;
}

HRESULT ModuleCache::EntryPoint(const std::string& path, DllGetClassObjectFunction& entry) {
  Module module;
  const HRESULT hr = Get(path, nullptr, module);
  entry = module.entry;
  if (FAILED(hr)) {
    return hr;
  }
  return entry != nullptr ? S_OK : CO_E_ERRORINDLL;
}

HRESULT ModuleCache::Get(const std::string& path, const CheckedFile* opened, Module& module) {
  // dlopen("") would hand back the program itself.
  if (path.empty()) {
    return CO_E_DLLNOTFOUND;
  }
  // Find and Keep each lock on their own, so the load between them runs unlocked.
  if (const std::optional<Module> found = Find(path)) {
    module = *found;
    return S_OK;
  }
  void* handle = opened != nullptr ? opened->Load(path) : LoadNamed(path);
  if (handle == nullptr) {
    return CO_E_DLLNOTFOUND;
  }
  module = Keep(path, handle);
  return S_OK;
}

std::optional<ModuleCache::Module> ModuleCache::Find(const std::string& path) {
  const std::lock_guard guard(mutex_);
  const auto found = loaded_.find(path);
  return found != loaded_.end() ? std::optional(found->second) : std::nullopt;
}

ModuleCache::Module ModuleCache::Keep(const std::string& path, void* handle) {
  // dlsym gives null for a module without the export, which EntryPoint turns into CO_E_ERRORINDLL.
  const Module module{handle, reinterpret_cast<DllGetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"))};
  const std::lock_guard guard(mutex_);
  return loaded_.try_emplace(path, module).first->second;
}

ModuleCache& LoadedModules() {
  static auto* const cache = new ModuleCache();
  return *cache;
}

}  // namespace qarn::compat
