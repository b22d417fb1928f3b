#pragma once
// The one creatable class of the module. Until the driver class joins the
// module this is a bare object with the face's error-information support;
// the driver class takes its place (ServedClass = driver::QARNFgen).

#include <span>

#include "compat/automation/ErrorInfo.h"
#include "compat/base/HResults.h"
#include "compat/object/ComObjectRoot.h"
#include "compat/object/InterfaceMap.h"

namespace qarn::module {

class ServedClass : public compat::CComObjectRoot, public ISupportErrorInfo {
 public:
  static std::span<const compat::InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr compat::InterfaceMapEntry map[] = {compat::InterfaceEntry<ServedClass, ISupportErrorInfo>()};
    return map;
  }

  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_FALSE; }
};

}  // namespace qarn::module
