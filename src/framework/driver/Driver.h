#pragma once
// Joins the driver to the COM object root of its coclass T. The root's
// recursive lock is the object lock every COM member holds.

#include "compat/object/ComObjectRoot.h"
#include "framework/driver/CDriver.h"

namespace qarn::framework {

template <class T>
class _Driver : public CDriver, public compat::CComObjectRoot {
 public:
  // Both bases have the hooks; the COM object calls these.
  HRESULT FinalConstruct() override { return CDriver::FinalConstruct(); }
  void FinalRelease() override { CDriver::FinalRelease(); }
};

}  // namespace qarn::framework
