#include "fgen/arbitrary/WaveformSamples.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qarn::fgen {

namespace {

constexpr double kFullScale = 32768.0;
constexpr double kStep = 3.0517578125e-5;  // 1 / 32768, exact
constexpr std::int16_t kHighest = 32767;
constexpr std::int16_t kLowest = -32768;

bool OutsideRange(double x) { return x < -1.0 || x > 1.0; }

// A megasample waveform is read twice before it leaves (the check, then the
// conversion), so both passes, and the conversion of what comes back, go
// eight samples at a time where the processor allows; the scalar loops
// finish the rest and give the same results.
#if defined(__SSE2__)
constexpr std::size_t kBlock = 8;

// Four samples as four 32-bit wire values (NaN as 0, clamped, truncated).
__m128i FourToWire(const double* samples) {
  const __m128d scale = _mm_set1_pd(kFullScale);
  const __m128d highest = _mm_set1_pd(kHighest);
  const __m128d lowest = _mm_set1_pd(kLowest);
  const auto convert = [&](__m128d x) {
    const __m128d scaled = _mm_and_pd(_mm_mul_pd(x, scale), _mm_cmpord_pd(x, x));  // NaN -> 0
    return _mm_cvttpd_epi32(_mm_max_pd(_mm_min_pd(scaled, highest), lowest));
  };
  return _mm_unpacklo_epi64(convert(_mm_loadu_pd(samples)), convert(_mm_loadu_pd(samples + 2)));
}

// Eight samples in wire order (big-endian 16-bit) at `out`.
void PutBlock(const double* samples, std::uint8_t* out) {
  const __m128i wire = _mm_packs_epi32(FourToWire(samples), FourToWire(samples + 4));
  const __m128i swapped = _mm_or_si128(_mm_slli_epi16(wire, 8), _mm_srli_epi16(wire, 8));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), swapped);
}

// Eight wire samples (big-endian 16-bit) as doubles at `out`.
void GetBlock(const std::uint8_t* wire, double* out) {
  const __m128i big = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wire));
  const __m128i values = _mm_or_si128(_mm_slli_epi16(big, 8), _mm_srli_epi16(big, 8));
  // Each 16-bit value beside itself, shifted down: sign-extended to 32 bits.
  const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(values, values), 16);
  const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(values, values), 16);
  const __m128d step = _mm_set1_pd(kStep);
  _mm_storeu_pd(out, _mm_mul_pd(_mm_cvtepi32_pd(low), step));
  _mm_storeu_pd(out + 2, _mm_mul_pd(_mm_cvtepi32_pd(_mm_srli_si128(low, 8)), step));
  _mm_storeu_pd(out + 4, _mm_mul_pd(_mm_cvtepi32_pd(high), step));
  _mm_storeu_pd(out + 6, _mm_mul_pd(_mm_cvtepi32_pd(_mm_srli_si128(high, 8)), step));
}

bool BlockInRange(const double* samples) {
  const __m128d low = _mm_set1_pd(-1.0);
  const __m128d high = _mm_set1_pd(1.0);
  __m128d outside = _mm_setzero_pd();
  for (std::size_t i = 0; i < kBlock; i += 2) {
    const __m128d x = _mm_loadu_pd(samples + i);
    outside = _mm_or_pd(outside, _mm_or_pd(_mm_cmplt_pd(x, low), _mm_cmpgt_pd(x, high)));
  }
  return _mm_movemask_pd(outside) == 0;
}
#else
constexpr std::size_t kBlock = 1;
void PutBlock(const double*, std::uint8_t*) {}
void GetBlock(const std::uint8_t*, double*) {}
bool BlockInRange(const double*) { return true; }
#endif

void PutSample(double sample, std::uint8_t* out) {
  const auto wire = static_cast<std::uint16_t>(SampleToWire(sample));
  out[0] = static_cast<std::uint8_t>(wire >> 8);
  out[1] = static_cast<std::uint8_t>(wire);
}

}  // namespace

bool SamplesInRange(std::span<const double> samples) {
  std::size_t i = 0;
  if constexpr (kBlock > 1) {
    for (; i + kBlock <= samples.size(); i += kBlock) {
      if (!BlockInRange(samples.data() + i)) return false;
    }
  }
  return std::none_of(samples.begin() + static_cast<std::ptrdiff_t>(i), samples.end(), OutsideRange);
}

void PutSamples(const double* samples, std::int32_t count, std::uint8_t* out) {
  std::int32_t i = 0;
  if constexpr (kBlock > 1) {
    for (; i + static_cast<std::int32_t>(kBlock) <= count; i += kBlock) PutBlock(samples + i, out + 2 * i);
  }
  for (; i < count; ++i) PutSample(samples[i], out + 2 * i);
}

void GetSamples(const std::uint8_t* wire, std::int32_t count, double* out) {
  std::int32_t i = 0;
  if constexpr (kBlock > 1) {
    for (; i + static_cast<std::int32_t>(kBlock) <= count; i += kBlock) GetBlock(wire + 2 * i, out + i);
  }
  for (; i < count; ++i) out[i] = SampleFromWire(static_cast<std::int16_t>((wire[2 * i] << 8) | wire[2 * i + 1]));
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
    PutSamples(static_cast<const double*>(context) + from, count, out);
  };
  return codec;
}

link::RpcElementCodec SamplesFromWire(LibSampleSink& samples) {
  link::RpcElementCodec codec;
  codec.wireSize = 2;
  codec.context = &samples;
  codec.take = [](void* context, const std::uint8_t* wire, std::int32_t count) {
    GetSamples(wire, count, static_cast<LibSampleSink*>(context)->Extend(count));
  };
  return codec;
}

}  // namespace qarn::fgen
