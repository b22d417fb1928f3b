#pragma once
// Asks the instrument whether it has recorded an error.

#include "compat/base/Types.h"

namespace qarn::framework {

class IInstrErrorPoller {
 public:
  virtual HRESULT CheckInstrumentStatus() = 0;

 protected:
  ~IInstrErrorPoller() = default;
};

}  // namespace qarn::framework
