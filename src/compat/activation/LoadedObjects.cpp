#include "compat/activation/LoadedObjects.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string_view>

namespace qarn::compat {
namespace {

// Whether [address, address + size) lies in one of the object's loaded segments.
bool InSegments(const dl_phdr_info& object, ElfW(Addr) address, std::size_t size) {
  for (ElfW(Half) i = 0; i < object.dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = object.dlpi_phdr[i];
    const ElfW(Addr) start = object.dlpi_addr + segment.p_vaddr;
    if (segment.p_type == PT_LOAD && address >= start && address - start < segment.p_memsz &&
        size <= segment.p_memsz - (address - start)) {
      return true;
    }
  }
  return false;
}

// The object's DT_SONAME, empty when it has none. The loader relocates the
// dynamic section's addresses in place unless that section is read-only,
// so the string table's address is taken as it stands or moved by the
// object's base, whichever lies in the object.
std::string_view Soname(const dl_phdr_info& object) {
  const ElfW(Dyn)* dynamic = nullptr;
  for (ElfW(Half) i = 0; i < object.dlpi_phnum; ++i) {
    if (object.dlpi_phdr[i].p_type == PT_DYNAMIC) {
      dynamic = reinterpret_cast<const ElfW(Dyn)*>(object.dlpi_addr + object.dlpi_phdr[i].p_vaddr);
    }
  }
  ElfW(Addr) table = 0;
  std::size_t tableSize = 0;
  std::size_t soname = 0;
  bool hasSoname = false;
  for (const ElfW(Dyn)* entry = dynamic; entry != nullptr && entry->d_tag != DT_NULL; ++entry) {
    if (entry->d_tag == DT_STRTAB) {
      table = entry->d_un.d_ptr;
    } else if (entry->d_tag == DT_STRSZ) {
      tableSize = entry->d_un.d_val;
    } else if (entry->d_tag == DT_SONAME) {
      soname = entry->d_un.d_val;
      hasSoname = true;
    }
  }
  if (!hasSoname || soname >= tableSize) {
    return {};
  }
  if (!InSegments(object, table, tableSize)) {
    table += object.dlpi_addr;
    if (!InSegments(object, table, tableSize)) {
      return {};
    }
  }
  const char* text = reinterpret_cast<const char*>(table) + soname;
  return {text, ::strnlen(text, tableSize - soname)};
}

struct Search {
  const std::string& name;
  std::string path;
};

int MatchObject(dl_phdr_info* object, std::size_t /*size*/, void* data) {
  auto& search = *static_cast<Search*>(data);
  // The program itself has no name here (and is no module to load).
  if (object->dlpi_name == nullptr || object->dlpi_name[0] == '\0') {
    return 0;
  }
  if (Soname(*object) != search.name) {
    return 0;
  }
  search.path = object->dlpi_name;
  return 1;
}

}  // namespace

void* LoadedModuleNamed(const std::string& name) {
  Search search{name, {}};
  if (::dl_iterate_phdr(&MatchObject, &search) == 0) {
    return nullptr;
  }
  // The loader answers the very name it keeps for a module without opening
  // anything, and with RTLD_NOLOAD never loads another.
  return ::dlopen(search.path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
}

}  // namespace qarn::compat
