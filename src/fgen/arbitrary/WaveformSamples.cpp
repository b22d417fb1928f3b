#include "fgen/arbitrary/WaveformSamples.h"

#include <algorithm>
#include <cmath>

namespace qarn::fgen {

namespace {

constexpr double kFullScale = 32768.0;
constexpr double kStep = 3.0517578125e-5;  // 1 / 32768, exact
constexpr std::int16_t kHighest = 32767;
constexpr std::int16_t kLowest = -32768;

}  // namespace

bool SamplesInRange(std::span<const double> samples) {
  return std::none_of(samples.begin(), samples.end(), [](double x) { return x < -1.0 || x > 1.0; });
}

std::int16_t SampleToWire(double sample) {
  // Converting a NaN or a value outside the 16-bit range to an integer is
  // undefined, so those never reach the cast; it truncates towards zero.
  if (std::isnan(sample)) return 0;
  if (sample >= 1.0) return kHighest;
  if (sample <= -1.0) return kLowest;
  return static_cast<std::int16_t>(sample * kFullScale);
}

double SampleFromWire(std::int16_t sample) { return sample * kStep; }

void SamplesToWire(std::span<const double> samples, std::span<std::int16_t> wire) {
  std::transform(samples.begin(), samples.end(), wire.begin(), SampleToWire);
}

void AppendSamplesFromWire(std::span<const std::int16_t> wire, std::vector<double>& samples) {
  const std::size_t at = samples.size();
  samples.resize(at + wire.size());
  std::transform(wire.begin(), wire.end(), samples.begin() + static_cast<std::ptrdiff_t>(at), SampleFromWire);
}

}  // namespace qarn::fgen
