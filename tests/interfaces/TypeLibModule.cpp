// A module that carries the driver's type library as its resource TYPELIB 1,
// the way the driver module does, for the loading and registration tests.

#include "compat/resources/Resources.h"
#include "interfaces/QARNFgenTypeLib.h"

namespace {

const QarnResource kResources[] = {
    {"TYPELIB", 1, qarn::interfaces::kTypeLibraryData, qarn::interfaces::kTypeLibrarySize},
};

}  // namespace

QARN_MODULE_RESOURCES(kResources)
