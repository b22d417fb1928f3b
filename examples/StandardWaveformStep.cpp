/*
 * Writes a standard waveform to each wanted channel and then reads every channel's settings back
 * from the card and prints them. Configure passes the shape, amplitude, offset, frequency and
 * phase in one group call and adds the high duty cycle for squares. All channels are configured
 * before any is read back. A QARNException from any call ends the whole step at that call, and it
 * reports false.
 */
#include "StandardWaveformStep.h"

#include <cstdint>
#include <iostream>
#include <string>

#include "fgen/interfaces/LibFgenStandardWaveform.h"
#include "link/status/QARNException.h"

namespace {

// Serves both as the requested settings and as what ReadBack finds; channel is a borrowed C string
// that must outlive the struct.
struct StandardWaveform {
  const char* channel;
  std::int32_t waveform;  // 1 sine, 2 square, 3 triangle, 4 ramp up, 5 ramp down, 6 DC
  double amplitude;       // volts peak to peak
  double dcOffset;        // volts
  double frequency;       // hertz
  double startPhase;      // degrees
  double dutyCycleHigh;   // percent, square waves only
};

const char* WaveformName(std::int32_t waveform) {
  static constexpr const char* kNames[] = {"sine", "square", "triangle", "ramp up", "ramp down", "DC"};
  // Codes 1 to 6 index the table from zero, so 2 gives kNames[1], "square"; 0, 7 or a negative
  // code give "unknown".
  return waveform >= 1 && waveform <= 6 ? kNames[waveform - 1] : "unknown";
}

void Configure(qarn::fgen::LibFgenStandardWaveform& group, const StandardWaveform& wanted) {
  group.Configure(wanted.channel, wanted.waveform, wanted.amplitude, wanted.dcOffset, wanted.frequency,
                  wanted.startPhase);
  // For any other waveform dutyCycleHigh is never written.
  if (wanted.waveform == 2) group.put_DutyCycleHigh(wanted.channel, wanted.dutyCycleHigh);
}

// What the card reports for the channel.
StandardWaveform ReadBack(qarn::fgen::LibFgenStandardWaveform& group, const char* channel) {
  // Starts from zeros and keeps the caller's channel pointer; each getter below fills one field.
  StandardWaveform read{channel, 0, 0, 0, 0, 0, 0};
  group.get_Waveform(channel, &read.waveform);
  group.get_Amplitude(channel, &read.amplitude);
  group.get_DCOffset(channel, &read.dcOffset);
  group.get_Frequency(channel, &read.frequency);
  group.get_StartPhase(channel, &read.startPhase);
  // Read for every waveform, though Print shows it only for squares.
  group.get_DutyCycleHigh(channel, &read.dutyCycleHigh);
  return read;
}

void Print(const StandardWaveform& read) {
  std::cout << "  " << read.channel << ": " << WaveformName(read.waveform) << ", amplitude " << read.amplitude
            << " Vpp, DC offset " << read.dcOffset << " V, frequency " << read.frequency << " Hz, start phase "
            << read.startPhase << " deg";
  if (read.waveform == 2) std::cout << ", duty cycle " << read.dutyCycleHigh << " %";
  std::cout << '\n';
}

}  // namespace

bool ConfigureStandardWaveforms(qarn::fgen::LibFgen& fgen) {
  const StandardWaveform wanted[] = {
      {"CH1", 1, 2.0, 0.5, 1000.0, 0.0, 50.0},
      {"CH2", 2, 1.0, 0.0, 2500.0, 90.0, 25.0},
  };
  try {
    // One group reference serves both loops below.
    qarn::fgen::LibFgenStandardWaveform& group = *fgen.StandardWaveform;
    std::cout << "Standard waveform\n";
    for (const StandardWaveform& channel : wanted) Configure(group, channel);
    // Runs only after every channel is configured, so each read-back follows the configuration of
    // all channels.
    for (const StandardWaveform& channel : wanted) Print(ReadBack(group, channel.channel));
    return true;
  } catch (const qarn::link::QARNException& failure) {
    std::cout << "  standard waveform failed: " << failure.message << '\n';
    return false;
  }
}
