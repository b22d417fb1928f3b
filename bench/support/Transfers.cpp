/*
 * Builds the benchmark's sample data: a ramp in steps of 0.001, and samples converted to their
 * stored form through the test helpers.
 */
#include "support/Transfers.h"

#include "support/CardSamples.h"

namespace qarn::bench {

std::vector<double> Ramp(std::size_t count) {
  std::vector<double> samples(count);
  // Sample 0 is -1.0, sample 1000 is 0.0, sample 2000 is 1.0, and sample 2001 starts again at
  // -1.0.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<double>(i % 2001) / 1000.0 - 1.0;
  return samples;
}

std::vector<double> AsStored(std::span<const double> samples) {
  return test::ReadBackSamples(test::CardSamples(std::vector<double>(samples.begin(), samples.end())));
}

}  // namespace qarn::bench
