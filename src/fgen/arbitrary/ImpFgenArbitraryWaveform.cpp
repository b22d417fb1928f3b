/*
 * Implements the waveform group: sample arrays stored in card memory as signed 16-bit values and
 * read back as doubles, plus per-channel frequency and handle settings. Create and CreateFrom
 * check every sample on the host, then write chunks of up to kSamplesPerChunk samples, converting
 * each chunk straight into the request through a codec. Retrieve wraps a vector in a
 * VectorSampleSink and shares RetrieveInto, which decodes each received chunk into the sink and
 * cuts a failed chunk back off.
 */
#include "fgen/arbitrary/ImpFgenArbitraryWaveform.h"

#include <algorithm>
#include <limits>
#include <span>

#include "fgen/arbitrary/ArbitraryMemory.h"
#include "fgen/arbitrary/VectorSampleSink.h"
#include "fgen/arbitrary/WaveformSamples.h"
#include "fgen/member/ReceivedArray.h"
#include "fgen/member/StatusReport.h"

namespace qarn::fgen {

namespace {

constexpr StoreFunctions kStore{.allocate = 0x60050, .write = 0x60051, .commit = 0x60052};
constexpr ReadBackFunctions kReadBack{.length = 0x6005F, .read = 0x60060};
constexpr std::uint32_t kClear = 0x6004E;
constexpr std::uint32_t kConfigure = 0x6004F;
constexpr std::uint32_t kGetList = 0x6005E;

constexpr ChannelMember<double> kGetFrequency{"ImpFgenArbitraryWaveform::get_Frequency", 0x6003C,
                                              &FgenCaches::arbitraryWaveformFrequency, kTraceChannel, true};
constexpr ChannelMember<double> kPutFrequency{"ImpFgenArbitraryWaveform::put_Frequency", 0x6003B,
                                              &FgenCaches::arbitraryWaveformFrequency, kTraceChannelAndValue, true};
// The handle is read-only here: there is no matching put descriptor.
constexpr ChannelMember<std::int32_t> kGetHandle{"ImpFgenArbitraryWaveform::get_Handle", 0x60065,
                                                 &FgenCaches::arbitraryWaveformHandle, kTraceChannel};
constexpr CardMember<std::int32_t> kGetNumberWaveformsMax{"ImpFgenArbitraryWaveform::get_NumberWaveformsMax", 0x60037};
constexpr CardMember<std::int32_t> kGetQuantum{"ImpFgenArbitraryWaveform::get_Quantum", 0x6003A};
constexpr CardMember<std::int32_t> kGetSizeMax{"ImpFgenArbitraryWaveform::get_SizeMax", 0x60038};
constexpr CardMember<std::int32_t> kGetSizeMin{"ImpFgenArbitraryWaveform::get_SizeMin", 0x60039};

}  // namespace

ImpFgenArbitraryWaveform::ImpFgenArbitraryWaveform(link::LinkSession& session, ImpFgenState& state)
    : CardAccess(session, state) {}

// The vector is viewed as a span, so both entry points share one checked path.
std::int32_t ImpFgenArbitraryWaveform::Create(const std::vector<double>& samples) { return CreateFrom(samples); }

std::int32_t ImpFgenArbitraryWaveform::CreateFrom(std::span<const double> samples) {
  Trace("ImpFgenArbitraryWaveform::Create");
  CheckInitialized();
  // The whole waveform is checked before anything is sent.
  if (!SamplesInRange(samples) || samples.size() > std::numeric_limits<std::int32_t>::max()) {
    // A sample below -1.0 or above 1.0, or more than the int32_t maximum of samples, refuses the
    // whole waveform before any request is sent; an empty waveform passes both checks.
    ThrowStatus(Session(), link::status::kInvalidWaveformData);
  }
  // Exact, since the size was just bounded to int32_t.
  const auto count = static_cast<std::int32_t>(samples.size());
  // Each sample is converted once, straight into the request's frame.
  return CreateStored(*this, kStore, count, kSamplesPerChunk, [&](std::int32_t allocation, const Chunk& chunk) {
    // For a chunk with offset 8000 and count 8000, the codec is based at sample 8000 and moves two
    // bytes per sample, so that chunk fills 16000 bytes.
    const link::RpcElementCodec wire = SamplesToWire(samples.data() + chunk.offset);
    Send(kStore.write, "%4 %4 %a2", &allocation, &chunk.offset, &chunk.count, &wire);
  });
}

LinkStatus ImpFgenArbitraryWaveform::Retrieve(std::int32_t handle, std::vector<double>& samples) {
  // The sink's destructor runs after RetrieveInto returns and trims the vector to the samples
  // kept; if the transfer never reached Start, the vector is left as it was.
  VectorSampleSink sink(samples);
  return RetrieveInto(handle, sink);
}

LinkStatus ImpFgenArbitraryWaveform::RetrieveInto(std::int32_t handle, LibSampleSink& samples) {
  Trace("ImpFgenArbitraryWaveform::Retrieve", Arg("WfmHandle", handle));
  CheckInitialized();
  // The reported length is clamped before Start, so -5 reserves nothing and a very large length
  // reserves at most kReservedEntriesMax.
  return RetrieveStored(
      *this, kReadBack, handle, kSamplesPerChunk,
      [&](std::int32_t length) { samples.Start(std::clamp(length, 0, kReservedEntriesMax)); },
      [&] {
        // Decoded straight from the input buffer into the caller's storage;
        // a failed chunk keeps nothing.
        const std::size_t before = samples.Size();
        // The codec asks the sink for room with Extend and converts the received values straight
        // into it, so Size grows as the reply is decoded.
        link::RpcElementCodec wire = SamplesFromWire(samples);
        std::int32_t received = 0;
        const LinkStatus status = Receive(kReadBack.read, "%4 %a2", &received, &wire);
        // Cut(before) drops only this chunk's samples; samples from earlier chunks stay kept.
        if (status < 0) samples.Cut(before);
        ReportFailure(status);
        return status;
      });
}

LinkStatus ImpFgenArbitraryWaveform::Clear(std::int32_t handle) {
  return ClearStored(*this, "ImpFgenArbitraryWaveform::Clear", kClear, handle);
}

LinkStatus ImpFgenArbitraryWaveform::Configure(ChannelName channel, std::int32_t handle, double gain, double offset) {
  return ConfigureStored(*this, "ImpFgenArbitraryWaveform::Configure", kConfigure, channel, handle, gain, offset);
}

LinkStatus ImpFgenArbitraryWaveform::get_Frequency(ChannelName ch, double* val) { return Get(kGetFrequency, ch, val); }
LinkStatus ImpFgenArbitraryWaveform::put_Frequency(ChannelName ch, double val) { return Put(kPutFrequency, ch, val); }
LinkStatus ImpFgenArbitraryWaveform::get_NumberWaveformsMax(std::int32_t* val) {
  return Get(kGetNumberWaveformsMax, val);
}
LinkStatus ImpFgenArbitraryWaveform::get_Quantum(std::int32_t* val) { return Get(kGetQuantum, val); }
LinkStatus ImpFgenArbitraryWaveform::get_SizeMax(std::int32_t* val) { return Get(kGetSizeMax, val); }
LinkStatus ImpFgenArbitraryWaveform::get_SizeMin(std::int32_t* val) { return Get(kGetSizeMin, val); }
LinkStatus ImpFgenArbitraryWaveform::get_Handle(ChannelName ch, std::int32_t* val) { return Get(kGetHandle, ch, val); }

LinkStatus ImpFgenArbitraryWaveform::GetList(std::vector<std::int32_t>& handles) {
  return ListStored(*this, "ImpFgenArbitraryWaveform::GetList", kGetList, handles);
}

}  // namespace qarn::fgen
