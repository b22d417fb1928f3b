#pragma once
// Waveform samples as the card takes them: signed 16-bit values. A sample x
// in [-1, 1] goes out as 32767 when it is exactly 1.0 and otherwise as
// x * 32768 truncated towards zero (-1.0 gives -32768, 0.5 gives 16384); a
// received value s reads back as s / 32768, so 1.0 returns as 0.999969482421875.

#include <cstdint>
#include <span>

#include "fgen/interfaces/LibSampleSink.h"
#include "link/rpc/RpcArg.h"

namespace qarn::fgen {

// Samples per request when a waveform travels to or from the card.
inline constexpr std::int32_t kSamplesPerChunk = 8000;

// Below -1.0 or above 1.0 refuses the waveform. Not-a-number passes, and is
// sent as 0.
bool SamplesInRange(std::span<const double> samples);

std::int16_t SampleToWire(double sample);
double SampleFromWire(std::int16_t sample);
// SampleToWire of `count` samples, in wire order (big-endian) at `out`.
void PutSamples(const double* samples, std::int32_t count, std::uint8_t* out);
// SampleFromWire of `count` samples in wire order at `wire`, into `out`.
void GetSamples(const std::uint8_t* wire, std::int32_t count, double* out);

// Samples converted straight into a request's frame ("%a2"), from `first`
// on: the elements of a chunk are first[0], first[1], ...
link::RpcElementCodec SamplesToWire(const double* first);
// Received samples converted straight into the sink's room.
link::RpcElementCodec SamplesFromWire(LibSampleSink& samples);

}  // namespace qarn::fgen
