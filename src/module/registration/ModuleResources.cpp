// The module's resources: the type library and the two registration
// scripts, found by type and id.

#include <cstdint>
#include <string_view>

#include "compat/resources/Resources.h"
#include "interfaces/QARNFgenTypeLib.h"
#include "module/registration/RegistrationScripts.h"

namespace qarn::module {

// Compiled in from res/registration/.
extern const std::string_view kAppIdScript;
extern const std::string_view kClassScript;

namespace {

const uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

const QarnResource kResources[] = {
    {"TYPELIB", 1, interfaces::kTypeLibraryData, interfaces::kTypeLibrarySize},
    {"REGISTRY", kAppIdScriptId, Bytes(kAppIdScript), kAppIdScript.size()},
    {"REGISTRY", kClassScriptId, Bytes(kClassScript), kClassScript.size()},
};

}  // namespace
}  // namespace qarn::module

QARN_MODULE_RESOURCES(qarn::module::kResources)
