#pragma once
// Session-level operations that every card implementation offers.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibInherent {
 public:
  virtual ~LibInherent() = default;
  virtual LinkStatus Close() = 0;
  virtual LinkStatus Initialize(std::string_view resourceName, bool idQuery, bool reset) = 0;
  virtual LinkStatus Initialize(std::string_view resourceName, bool idQuery, bool reset,
                                std::string_view optionString) = 0;
  virtual LinkStatus get_Initialized(bool* val) = 0;
  // Empties the session's error queue (the driver's ClearInstrumentStatus).
  virtual LinkStatus ClearErrorQueue() = 0;

 protected:
  LibInherent() = default;
  LibInherent(const LibInherent&) = delete;
  LibInherent& operator=(const LibInherent&) = delete;
};

}  // namespace qarn::fgen
