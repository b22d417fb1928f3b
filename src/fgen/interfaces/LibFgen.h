#pragma once
// The root interface of the function generator implementation: open and close
// the instrument, start and stop generation, and reach every capability group.
// The group pointers are set once by the implementation and belong to it.
//
// One thread at a time per session: the implementation takes no lock, and
// two calls at once on one session would corrupt its error queue and the
// connection's frame buffers. The faces serialise every call under the COM
// object's lock; a program that uses these interfaces directly must do the
// same.

#include <memory>

#include "fgen/interfaces/LibInherent.h"

namespace qarn::fgen {

class LibInherentCapabilityUtility;
class LibInherentCapabilityDriverOperation;
class LibInherentCapabilityIdentity;
class LibFgenOutput;
class LibFgenTrigger;
class LibFgenStandardWaveform;
class LibFgenArbitrary;
class LibFgenAM;
class LibFgenFM;
class LibFgenMarker;
class LibFgenCalibration;
class LibFgenConfiguration;
class LibFgenPlatform;
class LibFgenEvent;

class LibFgen : public LibInherent {
 public:
  virtual LinkStatus AbortGeneration() = 0;
  virtual LinkStatus InitiateGeneration() = 0;

  LibInherentCapabilityUtility* Utility = nullptr;
  LibInherentCapabilityDriverOperation* DriverOperation = nullptr;
  LibInherentCapabilityIdentity* Identity = nullptr;
  LibPropertyGet<LibFgen, bool> Initialized{this, &LibFgen::get_Initialized};
  LibFgenOutput* Output = nullptr;
  LibFgenTrigger* Trigger = nullptr;
  LibFgenStandardWaveform* StandardWaveform = nullptr;
  LibFgenArbitrary* Arbitrary = nullptr;
  LibFgenAM* AM = nullptr;
  LibFgenFM* FM = nullptr;
  LibFgenMarker* Marker = nullptr;
  LibFgenCalibration* Calibration = nullptr;
  LibFgenConfiguration* Configuration = nullptr;
  LibFgenPlatform* Platform = nullptr;
  LibFgenEvent* Event = nullptr;
};

// A new, uninitialised implementation that makes and owns its link session.
// Throws QARNException kIviOutOfMemory when its parts cannot be built.
std::unique_ptr<LibFgen> CreateLibFgen();

}  // namespace qarn::fgen
