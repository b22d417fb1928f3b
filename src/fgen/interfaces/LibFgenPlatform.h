/*
 * Abstract interface for the session's call log, which OpenLogFile opens with a file name and
 * access mode and CloseLogFile closes. It also reads the card's serial number and generation
 * state, both available as read-only property members.
 */
#pragma once
// Run-time call log, serial number and generation state.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibFgenPlatform {
 public:
  virtual ~LibFgenPlatform() = default;
  virtual LinkStatus CloseLogFile() = 0;
  virtual LinkStatus OpenLogFile(std::string_view fileName, std::string_view accessMode) = 0;
  virtual LinkStatus get_SerialNumber(std::string* val) = 0;
  virtual LinkStatus get_State(std::int32_t* val) = 0;

  using Self = LibFgenPlatform;
  LibPropertyGet<Self, std::string> SerialNumber{this, &Self::get_SerialNumber};
  LibPropertyGet<Self, std::int32_t> State{this, &Self::get_State};
};

}  // namespace qarn::fgen
