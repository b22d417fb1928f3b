#pragma once
// Names of settings that more than one group of card functions touches.
#include <string_view>

namespace qarn::emu::setting {

// Per channel, "%1": written by 0x7FFF0011 (disable) as well as the output group.
inline constexpr std::string_view kOutputEnabled = "Output.Enabled";

// Per channel, the standard waveform group's; the output group computes the
// output's value and actual range from them.
inline constexpr std::string_view kWaveform = "StandardWaveform.Waveform";            // "%4"
inline constexpr std::string_view kAmplitude = "StandardWaveform.Amplitude";          // "%8", peak to peak
inline constexpr std::string_view kDCOffset = "StandardWaveform.DCOffset";            // "%8"
inline constexpr std::string_view kStartPhase = "StandardWaveform.StartPhase";        // "%8", degrees
inline constexpr std::string_view kDutyCycleHigh = "StandardWaveform.DutyCycleHigh";  // "%8", percent

// Per channel, "%8": set by the arbitrary group and by selecting a waveform
// or a sequence with its gain and offset.
inline constexpr std::string_view kArbitraryGain = "Arbitrary.Gain";
inline constexpr std::string_view kArbitraryOffset = "Arbitrary.Offset";
// Per channel, "%4": the waveform or sequence a channel plays (0 for none);
// clearing the memory drops them.
inline constexpr std::string_view kWaveformHandle = "ArbitraryWaveform.Handle";
inline constexpr std::string_view kSequenceHandle = "ArbitrarySequence.Handle";

}  // namespace qarn::emu::setting
