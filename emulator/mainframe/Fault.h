#pragma once
// Faults that a mainframe can inject into its replies. A rule picks the
// replies: those to one function id, the next N replies, or the next N
// replies to one function id. Several faults can hit the same reply.
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace qarn::emu {

enum class FaultKind {
  kDelay,               // value: milliseconds before the reply goes out (default 100)
  kDrop,                // no reply at all
  kWrongSequence,       // value: added to the right sequence word (default 1)
  kWrongFunctionId,     // value: the id whose NOT is sent (default: request id + 1)
  kWrongChannel,        // value: the channel of both frames (default: request channel + 1)
  kHeaderWithoutData,   // header frame with flags 0 and no data frame
  kBadMarker,           // first byte of the reply 0xB7 instead of 0xB6
  kBadLength,           // bit 15 of the header frame's length set
  kSplitBytes,          // one byte per send; value: microseconds between bytes (default 1000)
  kCoalesce,            // held back and sent in one write with the next reply;
                        // value: milliseconds to wait for that reply at most (default 100)
  kShortData,           // value: bytes cut from the end of the data frame (default 1)
  kLongData,            // value: zero bytes added to the data frame (default 4)
  kHugeArrayCount,      // every array count of the reply becomes 0x7FFFFFFF
  kNegativeArrayCount,  // every array count of the reply becomes -1
  kTextWithoutNul,      // texts ("%a1" items) lose their terminating NUL
  kCloseMidFrame,       // value: reply bytes sent before the connection is closed
                        // (default: the header frame and half of the data frame)
  kStopReading,         // the reply goes out, then nothing more is read from that connection
};

struct Fault {
  FaultKind kind = FaultKind::kDrop;
  std::optional<std::int64_t> value{};  // see FaultKind; empty picks the default
};

struct FaultRule {
  Fault fault{};
  std::optional<std::uint32_t> functionId{};  // empty: any function
  std::optional<int> replies{};               // empty: until ClearFaults
};

class FaultRules {
 public:
  void Add(const FaultRule& rule);
  void Clear();
  // The faults for one reply to `functionId`; counted rules are used up.
  std::vector<Fault> Take(std::uint32_t functionId);

 private:
  std::mutex mutex_;
  std::vector<FaultRule> rules_;
};

}  // namespace qarn::emu
