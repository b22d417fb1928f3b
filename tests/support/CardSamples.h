#pragma once
// Waveform samples as the card keeps them, worked out here on their own so
// that a transfer through any face can be checked to the byte: x goes to the
// card as 32767 when it is 1.0 or more, -32768 when it is -1.0 or less, 0
// for NaN, else x * 32768 truncated towards zero; a card sample s reads back
// as s / 32768.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace qarn::test {

inline std::int16_t CardSample(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 1.0) return 32767;
  if (x <= -1.0) return -32768;
  return static_cast<std::int16_t>(std::trunc(x * 32768.0));
}

inline double ReadBackSample(std::int16_t s) { return static_cast<double>(s) / 32768.0; }

// `count` samples that put awkward values (the ends of the range, one step,
// values that truncate, -0.0, NaN) at every position of a block of eight,
// with a ramp between them.
inline std::vector<double> AwkwardSamples(std::size_t count) {
  static constexpr double kValues[] = {1.0,   -1.0, 0.5, -0.5,        0.999969482421875, -0.99999, 3.0517578125e-5,
                                       -1e-5, -0.0, 0.0, 0.123456789, -0.3333333333,     0.25,     0.75};
  std::vector<double> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = i % 3 == 0    ? kValues[(i / 3) % std::size(kValues)]
                 : i % 97 == 5 ? std::numeric_limits<double>::quiet_NaN()
                               : static_cast<double>(i % 65536) / 32768.0 - 1.0;
  }
  return samples;
}

inline std::vector<std::int16_t> CardSamples(const std::vector<double>& samples) {
  std::vector<std::int16_t> card;
  card.reserve(samples.size());
  for (const double x : samples) card.push_back(CardSample(x));
  return card;
}

inline std::vector<double> ReadBackSamples(const std::vector<std::int16_t>& card) {
  std::vector<double> back;
  back.reserve(card.size());
  for (const std::int16_t s : card) back.push_back(ReadBackSample(s));
  return back;
}

}  // namespace qarn::test
