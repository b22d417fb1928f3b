/*
 * Finds modules and the resources they carry. FindModuleResource looks up the module's resource
 * entry point and accepts it only when dladdr places it in the module's own image, compared by
 * base address through BaseOf. It then scans the returned table in order for the first entry
 * matching both type and id. LoadModule goes through the process module cache and turns a failure
 * or exception into null.
 */
#include "compat/resources/Resources.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "compat/activation/ModuleCache.h"

namespace qarn::compat {
namespace {

// The base address of a loaded module, to tell its own symbols from its dependencies'.
const void* BaseOf(ModuleHandle module) noexcept {
  struct link_map* map = nullptr;
  if (module == nullptr || ::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
    return nullptr;
  }
  Dl_info info{};
  // l_ld lies inside the module, so dladdr names its base.
  if (::dladdr(map->l_ld, &info) == 0) {
    return nullptr;
  }
  return info.dli_fbase;
}

}  // namespace

ModuleHandle LoadModule(const std::string& path) noexcept {
  try {
    ModuleHandle handle = nullptr;
    return SUCCEEDED(LoadedModules().Load(path, handle)) ? handle : nullptr;
  } catch (...) {
    return nullptr;
  }
}

ModuleHandle ModuleOfAddress(const void* address) noexcept {
  Dl_info info{};
  if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
    return nullptr;
  }
  // The module is loaded already; this only finds its handle.
  ModuleHandle handle = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  // This drops the reference the NOLOAD open just added, leaving the count as it was; the handle
  // is still returned.
  if (handle != nullptr) {
    ::dlclose(handle);
  }
  return handle;
}

std::string ModulePath(ModuleHandle module) {
  struct link_map* map = nullptr;
  if (module == nullptr || ::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) {
    return {};
  }
  return map->l_name;
}

std::optional<std::span<const uint8_t>> FindModuleResource(ModuleHandle module, std::string_view type,
                                                           uint32_t id) noexcept {
  if (module == nullptr) {
    return std::nullopt;
  }
  void* symbol = ::dlsym(module, QARN_RESOURCE_ENTRY_POINT);
  Dl_info info{};
  // dlsym also searches the module's dependencies. A symbol whose image base differs came from
  // another library and is ignored.
  if (symbol == nullptr || ::dladdr(symbol, &info) == 0 || info.dli_fbase != BaseOf(module)) {
    return std::nullopt;
  }
  const auto entry = reinterpret_cast<const QarnResourceTable* (*)()>(symbol);
  const QarnResourceTable* table = entry();
  if (table == nullptr) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < table->count; ++i) {
    const QarnResource& resource = table->entries[i];
    // An entry with a null type never matches, and the type compare is exact, case included.
    if (resource.id == id && resource.type != nullptr && type == resource.type) {
      return std::span<const uint8_t>(resource.data, resource.size);
    }
  }
  return std::nullopt;
}

}  // namespace qarn::compat
