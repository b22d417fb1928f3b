#pragma once
// IIviDriverUtility::ResetWithDefaults, written by the face: Reset, the
// framework's initial settings, then the framework's six current flags
// written again through IIviDriverOperation. Every step is a nested call
// through the object's own member wrappers.

#include "compat/base/Types.h"
#include "framework/driver/CDriver.h"
#include "interfaces/QARNFgenInterfaces.h"

namespace qarn::comface {

HRESULT ResetWithDefaults(framework::CDriver& driver, IIviDriverUtility& utility, IIviDriverOperation& operation);

}  // namespace qarn::comface
