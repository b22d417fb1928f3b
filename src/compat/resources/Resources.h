#pragma once
// Module resources: data compiled into a module (type library, registration
// scripts, message table, version block) and found by module, type and id.
//
// A module lists its resources in one table and exports it with
// QARN_MODULE_RESOURCES(entries) in one of its sources:
//
//   static const QarnResource kResources[] = {{"TYPELIB", 1, bytes, size}};
//   QARN_MODULE_RESOURCES(kResources)
//
// The exported entry point must stay visible in the module's export list.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "compat/base/Export.h"
#include "compat/base/Types.h"

struct QarnResource {
  const char* type;  // "TYPELIB", "REGISTRY", ...
  uint32_t id;
  const uint8_t* data;
  std::size_t size;
};

struct QarnResourceTable {
  const QarnResource* entries;
  std::size_t count;
};

// The name of the function each module with resources exports.
#define QARN_RESOURCE_ENTRY_POINT "QarnModuleResources"

#define QARN_MODULE_RESOURCES(entries)                                                               \
  extern "C" __attribute__((visibility("default"))) const QarnResourceTable* QarnModuleResources() { \
    static const QarnResourceTable table{entries, std::size(entries)};                               \
    return &table;                                                                                   \
  }

namespace qarn::compat {

// A loaded module (as dlopen names it); loaded once per path, never unloaded.
using ModuleHandle = void*;

// The module at path, loaded as activation loads it (its static initialisers
// run); null when it does not load.
QARN_COMPAT_API ModuleHandle LoadModule(const std::string& path) noexcept;
// The module that holds the address (a function or variable of it); null if none.
QARN_COMPAT_API ModuleHandle ModuleOfAddress(const void* address) noexcept;
// The file the module was loaded from; empty when unknown.
QARN_COMPAT_API std::string ModulePath(ModuleHandle module);
// The resource of the module's own table (not of a library it depends on).
QARN_COMPAT_API std::optional<std::span<const uint8_t>> FindModuleResource(ModuleHandle module, std::string_view type,
                                                                           uint32_t id) noexcept;

}  // namespace qarn::compat
