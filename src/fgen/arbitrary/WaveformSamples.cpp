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

link::RpcElementCodec SamplesToWire(const double* first) {
  link::RpcElementCodec codec;
  codec.wireSize = 2;
  codec.context = const_cast<double*>(first);
  codec.put = [](const void* context, std::int32_t from, std::int32_t count, std::uint8_t* out) {
    const double* samples = static_cast<const double*>(context) + from;
    for (std::int32_t i = 0; i < count; ++i) {
      const auto wire = static_cast<std::uint16_t>(SampleToWire(samples[i]));
      out[2 * i] = static_cast<std::uint8_t>(wire >> 8);
      out[2 * i + 1] = static_cast<std::uint8_t>(wire);
    }
  };
  return codec;
}

link::RpcElementCodec SamplesFromWire(std::vector<double>& samples) {
  link::RpcElementCodec codec;
  codec.wireSize = 2;
  codec.context = &samples;
  codec.take = [](void* context, const std::uint8_t* wire, std::int32_t count) {
    auto& into = *static_cast<std::vector<double>*>(context);
    const std::size_t at = into.size();
    into.resize(at + static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      const auto value = static_cast<std::int16_t>((wire[2 * i] << 8) | wire[2 * i + 1]);
      into[at + static_cast<std::size_t>(i)] = SampleFromWire(value);
    }
  };
  return codec;
}

}  // namespace qarn::fgen
