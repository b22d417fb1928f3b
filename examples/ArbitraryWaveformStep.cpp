/*
 * Exercises a card's arbitrary waveform interface end to end. It prints the waveform memory
 * limits, builds a sine, downloads it to get a handle, reads it back through that handle and
 * compares the two against a 16-bit step. Only if they agree does it configure CH1 with the handle
 * and read back which handle CH1 plays. Any library failure ends the step through one catch that
 * prints the message.
 */
#include "ArbitraryWaveformStep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <numbers>
#include <vector>

#include "fgen/interfaces/LibFgenArbitrary.h"
#include "fgen/interfaces/LibFgenArbitraryWaveform.h"
#include "link/status/QARNException.h"

namespace {

// 4000 samples hold ten periods of 400 samples each.
constexpr std::size_t kSamples = 4000;
// The card keeps 16-bit samples: a value comes back up to one step nearer to zero.
constexpr double kStep = 1.0 / 32768;

// Ten periods of a sine at 90 % of full scale.
std::vector<double> Sine() {
  std::vector<double> samples(kSamples);
  for (std::size_t i = 0; i < kSamples; ++i) {
    // For example, i = 100 gives 0.9 * sin(2π * 10 * 100 / 4000) = 0.9 * sin(π/2) = 0.9, a peak.
    samples[i] = 0.9 * std::sin(2 * std::numbers::pi * 10 * static_cast<double>(i) / kSamples);
  }
  return samples;
}

void ShowLimits(qarn::fgen::LibFgenArbitraryWaveform& waveform) {
  std::cout << "Waveform memory: " << waveform.NumberWaveformsMax.Get() << " waveforms of " << waveform.SizeMin.Get()
            << " to " << waveform.SizeMax.Get() << " samples, in steps of " << waveform.Quantum.Get() << '\n';
}

// The largest difference between what was sent and what came back, or a
// negative value when the lengths differ.
double LargestDifference(const std::vector<double>& sent, const std::vector<double>& readBack) {
  // Differences are never negative, so -1 can only mean the lengths differ.
  if (sent.size() != readBack.size()) return -1;
  double largest = 0;
  for (std::size_t i = 0; i < sent.size(); ++i) largest = std::max(largest, std::abs(sent[i] - readBack[i]));
  return largest;
}

}  // namespace

bool DownloadAndCompareWaveform(qarn::fgen::LibFgen& fgen) {
  try {
    qarn::fgen::LibFgenArbitraryWaveform& waveform = *fgen.Arbitrary->Waveform;
    ShowLimits(waveform);
    const std::vector<double> samples = Sine();
    // The returned handle is the only link to the stored waveform; Retrieve and Configure both use
    // it.
    const std::int32_t handle = waveform.Create(samples);
    std::vector<double> readBack;
    waveform.Retrieve(handle, readBack);
    const double difference = LargestDifference(samples, readBack);
    // A negative difference means a length mismatch and fails. Otherwise each sample may lose up
    // to just under 1/32768 when it is stored as 16 bits.
    const bool same = difference >= 0 && difference < kStep;
    std::cout << "Arbitrary waveform " << handle << ": " << samples.size() << " samples sent, " << readBack.size()
              << " read back, largest difference " << difference << (same ? " (within one 16-bit step)" : " (DIFFERS)")
              << '\n';
    if (!same) return false;
    waveform.Configure("CH1", handle, 1.0, 0.0);
    std::int32_t playing = 0;
    waveform.get_Handle("CH1", &playing);
    std::cout << "CH1 plays arbitrary waveform " << playing << '\n';
    return true;
  } catch (const qarn::link::QARNException& failure) {
    std::cout << "  arbitrary waveform failed: " << failure.message << '\n';
    return false;
  }
}
