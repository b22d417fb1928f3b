#pragma once
// The driver module's version block (res/version/VersionBlock.def).

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qarn::framework {

struct VersionTranslation {
  unsigned short language;
  unsigned short codePage;
};

// The file version: major, minor, build, revision.
std::array<unsigned short, 4> ModuleFileVersion();

// The translations of the block, in their order; the first is the one that
// readers use.
std::span<const VersionTranslation> ModuleVersionTranslations();

// A value found by its query path, as the platform's version query takes it:
// "\StringFileInfo\040904B0\CompanyName" (hexadecimal in either case).
std::optional<std::string_view> QueryModuleVersionValue(std::string_view path);

// A string of the first translation, looked up as
// "\StringFileInfo\%04hX%04hX\%s"; none when the block lacks it.
std::optional<std::string_view> ModuleVersionString(std::string_view name);

}  // namespace qarn::framework
