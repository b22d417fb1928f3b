/*
 * Serves the module's version resources from version/VersionBlock.def. The file is included three
 * times, with the macros redefined each time so that only one kind of entry expands: first
 * translations, then strings, then the fixed file version. QueryModuleVersionValue matches a query
 * path against each string's built path, ignoring case, and ModuleVersionString builds that path
 * for the first translation.
 */
#include "framework/version/ModuleVersion.h"

#include <cstdio>

#include "compat/registry/AsciiNoCase.h"
#include "version/DriverVersion.h"

namespace qarn::framework {
namespace {

struct VersionString {
  VersionTranslation translation;
  std::string_view name;
  std::string_view value;
};

#define QARN_VERSION_FIXED(major, minor, build, revision)
#define QARN_VERSION_TRANSLATION(language, codePage) VersionTranslation{language, codePage},
#define QARN_VERSION_STRING(language, codePage, name, value)
constexpr VersionTranslation kTranslations[] = {
#include "version/VersionBlock.def"
};
#undef QARN_VERSION_TRANSLATION
#define QARN_VERSION_TRANSLATION(language, codePage)
#undef QARN_VERSION_STRING
#define QARN_VERSION_STRING(language, codePage, name, value) VersionString{{language, codePage}, name, value},
constexpr VersionString kStrings[] = {
#include "version/VersionBlock.def"
};
#undef QARN_VERSION_STRING
#define QARN_VERSION_STRING(language, codePage, name, value)
#undef QARN_VERSION_FIXED
#define QARN_VERSION_FIXED(major, minor, build, revision) \
  { major, minor, build, revision }
// The fixed entry expands to a braced initializer, so the block must hold exactly one
// QARN_VERSION_FIXED for this declaration to compile.
constexpr std::array<unsigned short, 4> kFileVersion =
#include "version/VersionBlock.def"
    ;
#undef QARN_VERSION_FIXED
#undef QARN_VERSION_TRANSLATION
#undef QARN_VERSION_STRING

static_assert(std::size(kTranslations) > 0, "the version block needs a translation");

std::string StringTablePath(const VersionTranslation& translation, std::string_view name) {
  char table[32];
  // Each of language and code page is written as four uppercase hex digits, so 0x0409 and 0x04B0
  // give "\StringFileInfo\040904B0\". The 32-byte buffer fits these 25 characters and the
  // terminator.
  std::snprintf(table, sizeof table, "\\StringFileInfo\\%04hX%04hX\\", translation.language, translation.codePage);
  return table + std::string(name);
}

}  // namespace

std::array<unsigned short, 4> ModuleFileVersion() { return kFileVersion; }

std::span<const VersionTranslation> ModuleVersionTranslations() { return kTranslations; }

std::optional<std::string_view> QueryModuleVersionValue(std::string_view path) {
  for (const VersionString& entry : kStrings) {
    if (compat::AsciiEqualNoCase(path, StringTablePath(entry.translation, entry.name))) {
      return entry.value;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> ModuleVersionString(std::string_view name) {
  return QueryModuleVersionValue(StringTablePath(kTranslations[0], name));
}

}  // namespace qarn::framework
