#pragma once
// The root object of the function generator implementation: owns the session
// state and the fourteen capability objects, initialises and closes the one
// function generator card, and starts and stops generation.

#include <memory>

#include "fgen/inherent/ImpInherent.h"
#include "fgen/interfaces/LibFgen.h"
#include "fgen/member/CardAccess.h"
#include "fgen/session/ImpFgenState.h"

namespace qarn::fgen {

class ImpFgenInherentCapabilityDriverOperation;
class ImpFgenInherentCapabilityIdentity;
class ImpFgenInherentCapabilityUtility;
class ImpFgenOutput;
class ImpFgenTrigger;
class ImpFgenConfiguration;
class ImpFgenPlatform;
class ImpFgenStandardWaveform;
class ImpFgenArbitrary;
class ImpFgenMarker;
class ImpFgenEvent;
class ImpFgenCalibration;
class ImpFgenAM;
class ImpFgenFM;

class ImpFgen final : public LibFgen, public ImpInherent {
 public:
  // session may be null: the object then makes and owns one. Throws
  // QARNException kIviOutOfMemory when a part cannot be built.
  explicit ImpFgen(link::LinkSession* session);
  // Releases the modules (also when still open) and frees every part.
  ~ImpFgen() override;

  LinkStatus Close() override { return ImpInherent::Close(); }
  LinkStatus Initialize(std::string_view resourceName, bool idQuery, bool reset) override {
    return ImpInherent::Initialize(resourceName, idQuery, reset);
  }
  LinkStatus Initialize(std::string_view resourceName, bool idQuery, bool reset,
                        std::string_view optionString) override {
    return ImpInherent::Initialize(resourceName, idQuery, reset, optionString);
  }
  LinkStatus get_Initialized(bool* val) override { return ImpInherent::get_Initialized(val); }
  LinkStatus ClearErrorQueue() override { return ImpInherent::ClearErrorQueue(); }

  LinkStatus AbortGeneration() override;
  LinkStatus InitiateGeneration() override;
  LinkStatus InitializeCard(bool reset) override;
  LinkStatus CloseCard() override;

  // For tests and tools of this layer.
  ImpFgenState& FgenState() const { return *fgenState_; }

 private:
  void MakeCapabilities();
  void DeleteParts();
  LinkStatus SwitchGeneration(const char* traceName, std::uint32_t functionId, bool on);
  LinkStatus ClaimCard();
  LinkStatus ReadChannelCount(std::int32_t& count) const;
  LinkStatus LeaveGenerating() const;
  CardAccess Card() const { return CardAccess(*Session(), *fgenState_); }

  std::unique_ptr<ImpFgenState> fgenState_;
  std::unique_ptr<ImpFgenInherentCapabilityDriverOperation> driverOperation_;
  std::unique_ptr<ImpFgenInherentCapabilityIdentity> identity_;
  std::unique_ptr<ImpFgenInherentCapabilityUtility> utility_;
  std::unique_ptr<ImpFgenOutput> output_;
  std::unique_ptr<ImpFgenTrigger> trigger_;
  std::unique_ptr<ImpFgenConfiguration> configuration_;
  std::unique_ptr<ImpFgenPlatform> platform_;
  std::unique_ptr<ImpFgenStandardWaveform> standardWaveform_;
  std::unique_ptr<ImpFgenArbitrary> arbitrary_;
  std::unique_ptr<ImpFgenMarker> marker_;
  std::unique_ptr<ImpFgenEvent> event_;
  std::unique_ptr<ImpFgenCalibration> calibration_;
  std::unique_ptr<ImpFgenAM> am_;
  std::unique_ptr<ImpFgenFM> fm_;
};

}  // namespace qarn::fgen
