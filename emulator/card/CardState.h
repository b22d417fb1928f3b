#pragma once
// Everything one function generator card keeps. Handlers of card functions
// and test hooks work on it under the mainframe's lock.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "emulator/card/CardModel.h"
#include "emulator/card/ChunkedMemory.h"
#include "emulator/card/Settings.h"
#include "emulator/dispatch/Call.h"

namespace qarn::emu {

struct SequenceEntry {
  std::int32_t waveform = 0;
  std::int32_t loopCount = 0;
  bool operator==(const SequenceEntry&) const = default;
};

struct CalibrationSet {
  std::string file;
  std::map<std::string, double> constants;
};

// The password a card checks before it writes a calibration set, unless the
// mainframe is given another one.
inline constexpr std::int32_t kDefaultCalibrationPassword = 5400;

class CardState {
 public:
  static constexpr std::size_t kErrorQueueCapacity = 100;
  static constexpr std::size_t kWaveformSizeMax = 1 << 20;
  static constexpr std::size_t kWaveformsMax = 512;
  static constexpr std::size_t kSequenceLengthMax = 1 << 14;
  static constexpr std::size_t kSequencesMax = 256;

  CardState(int slot, CardModel model, std::string serialNumber, std::vector<SettingDefinition> settingDefinitions);

  int Slot() const { return slot_; }
  const CardModel& Model() const { return model_; }
  const std::string& SerialNumber() const { return serialNumber_; }
  int ChannelCount() const { return model_.channelCount; }
  bool HasChannel(std::int32_t index) const { return index >= 1 && index <= ChannelCount(); }

  // Instrument errors, oldest first; codes beyond the capacity are lost.
  void PushError(std::int32_t code);
  std::optional<std::int32_t> PopError();
  std::size_t ErrorCount() const { return errors_.size(); }

  // Settings back to their defaults and generation stopped; memory, stored
  // configurations, calibration sets, errors and claims stay.
  void Reset();
  // Every channel's output off.
  void DisableOutputs();

  ConnectionId claimHolder = 0;
  bool generating = false;
  Settings settings;
  std::int32_t selfTestResult = 0;
  std::string selfTestMessage = "Self-test passed.";
  ChunkedMemory<std::int16_t> waveforms{kWaveformSizeMax, kWaveformsMax};
  ChunkedMemory<SequenceEntry> sequences{
      MemoryLimits{.maxItems = kSequencesMax, .minEntries = 1, .maxEntries = kSequenceLengthMax, .capacity = 1 << 20}};
  std::int32_t sequenceLoopCountMax = 65535;
  std::map<std::string, Settings> configurations;
  std::map<std::int32_t, CalibrationSet> calibrationSets;
  std::int32_t activeCalibrationSet = 0;
  CalibrationSet workingCalibration;
  std::int32_t calibrationPassword = kDefaultCalibrationPassword;
  // Waveform handle -> marker position within it (0 until set).
  std::map<std::int32_t, std::int32_t> markerPositions;

 private:
  int slot_;
  CardModel model_;
  std::string serialNumber_;
  std::deque<std::int32_t> errors_;
};

}  // namespace qarn::emu
