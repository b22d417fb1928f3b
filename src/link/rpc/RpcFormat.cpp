/*
 * Walks a format text item by item, pairs each item with the next typed argument and hands it to
 * an RpcItemOperation that packs or unpacks it, so sending and receiving share one walk. A scalar
 * takes one value argument; an array takes a count value, which is handled first as a 4-byte item,
 * and then an element argument. Receiving walks also check each received count against the
 * caller's capacity and the bytes left in the frame, and allocate an array for a null element
 * pointer. Items are handled as they are reached, so a later failure leaves earlier ones already
 * done.
 */
#include "link/rpc/RpcFormat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qarn::link {

namespace {

using namespace status;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// Zero is not a size, so "%0" is a bad format.
bool IsSizeDigit(char c) { return c >= '1' && c <= '9'; }

// Reads up to the terminating NUL or kRpcFormatMax characters, whichever
// comes first, without measuring the text beforehand.
class FormatReader {
 public:
  explicit FormatReader(const char* format) : text_(format) {}

  // Position 1024 counts as the end even when the text goes on.
  bool AtEnd() const { return position_ >= kRpcFormatMax || text_[position_] == '\0'; }
  char Peek() const { return AtEnd() ? '\0' : text_[position_]; }
  char Take() { return AtEnd() ? '\0' : text_[position_++]; }
  void SkipBlanks() {
    while (IsBlank(Peek())) ++position_;
  }
  // An element size digit and the optional second digit.
  bool TakeSize(std::int32_t& size, std::int32_t& second) {
    if (!IsSizeDigit(Peek())) return false;
    size = Take() - '0';
    // A missing second digit reads as 0: "%44" gives 4 and 4, "%4" gives 4 and 0.
    second = IsSizeDigit(Peek()) ? Take() - '0' : 0;
    return true;
  }

 private:
  const char* text_;
  std::size_t position_ = 0;
};

class ArgReader {
 public:
  explicit ArgReader(RpcArgList args) : args_(args) {}
  const RpcArg* Next() { return next_ < args_.size() ? &args_[next_++] : nullptr; }
  bool AllUsed() const { return next_ == args_.size(); }

 private:
  RpcArgList args_;
  std::size_t next_ = 0;
};

bool Fits(const RpcArg* arg, RpcArg::Kind kind, std::int32_t size, bool receiving) {
  if (arg == nullptr || arg->kind != kind) return false;
  if (receiving && !arg->writable) return false;
  // Sizes that never travel are refused by the per-item operation instead.
  return !RpcIsWireSize(size) || arg->size == size;
}

std::int32_t ReadCount(const RpcArg& arg) {
  std::int32_t count = 0;
  if (arg.address != nullptr) std::memcpy(&count, arg.address, sizeof count);
  return count;
}

// A received count has to fit the caller's buffer and the frame it came in.
LinkStatus CheckReceivedCount(std::int32_t count, std::int32_t capacity, const RpcArg& elements, std::int32_t size,
                              const RpcItemOperation& operation) {
  if (count < 0) return kRpcArrayTooLong;
  // Only a caller's buffer bounds the count: with capacity 10, a count of 11 is refused; with
  // capacity 0 or less only a count of 0 passes.
  if (elements.elements != nullptr && count > std::max(capacity, 0)) return kRpcArrayTooLong;
  // The product is 64-bit: 1000 elements of size 2 need 2000 bytes, which is refused when the
  // frame has only 1500 left.
  if (RpcIsWireSize(size) && std::int64_t{count} * size > operation.FrameBytesLeft()) return kRpcArrayTooLong;
  return kSuccess;
}

// Receiving into a null element pointer: a zero-filled array from the heap.
LinkStatus AllocateElements(const RpcArg& elements, std::int32_t count, std::int32_t size, void*& data) {
  if (elements.address == nullptr || elements.storeElements == nullptr) return kRpcInvalidBuffer;
  data = std::calloc(static_cast<std::size_t>(count), static_cast<std::size_t>(size));
  if (data == nullptr) return kRpcNoMemory;
  // The pointer reaches the caller before any element is read, so it is theirs to free even if the
  // read then fails.
  elements.storeElements(elements.address, data);
  return kSuccess;
}

LinkStatus WalkArray(FormatReader& format, ArgReader& args, RpcItemOperation& operation) {
  const bool receiving = operation.Receiving();
  const RpcArg* countArg = args.Next();
  if (!Fits(countArg, RpcArg::Kind::kValue, 4, receiving) || !countArg->isCount) return kRpcArgumentMismatch;
  // Read before the count item, because a receiving Item overwrites the caller's count with the
  // received one.
  const std::int32_t capacity = ReadCount(*countArg);
  // On receive, fewer than 4 bytes means the frame ended inside the count.
  const std::int64_t countBytes = operation.Item(1, 4, 0, countArg->address);
  if (countBytes < 0) return static_cast<LinkStatus>(countBytes);

  std::int32_t size = 0;
  std::int32_t second = 0;
  if (!format.TakeSize(size, second)) return kRpcBadFormat;
  const RpcArg* elementsArg = args.Next();
  if (!Fits(elementsArg, RpcArg::Kind::kElements, size, receiving)) return kRpcArgumentMismatch;

  const std::int32_t count = ReadCount(*countArg);
  if (elementsArg->codec != nullptr) {
    if (receiving && countBytes == 4) {
      // Passing the count as its own capacity leaves only the negative and frame-size checks.
      if (const LinkStatus checked = CheckReceivedCount(count, count, *elementsArg, size, operation); checked < 0) {
        return checked;
      }
    }
    // A frame that ended before the count brings no elements.
    const std::int64_t elementBytes = operation.Elements(receiving && countBytes != 4 ? 0 : count, *elementsArg->codec);
    return elementBytes < 0 ? static_cast<LinkStatus>(elementBytes) : kSuccess;
  }
  void* data = elementsArg->elements;
  // Only a count that actually arrived may size anything; a frame that ended
  // early leaves the caller's count alone and brings no elements.
  if (receiving && countBytes == 4) {
    if (const LinkStatus checked = CheckReceivedCount(count, capacity, *elementsArg, size, operation); checked < 0) {
      return checked;
    }
    // A received count of 0 allocates nothing and leaves the pointer null.
    if (data == nullptr && count >= 1 && RpcIsWireSize(size)) {
      if (const LinkStatus made = AllocateElements(*elementsArg, count, size, data); made < 0) return made;
    }
  }
  const std::int64_t elementBytes = operation.Item(count, size, second, data);
  return elementBytes < 0 ? static_cast<LinkStatus>(elementBytes) : kSuccess;
}

LinkStatus WalkScalar(FormatReader& format, ArgReader& args, RpcItemOperation& operation) {
  std::int32_t size = 0;
  std::int32_t second = 0;
  if (!format.TakeSize(size, second)) return kRpcBadFormat;
  const RpcArg* arg = args.Next();
  if (!Fits(arg, RpcArg::Kind::kValue, size, operation.Receiving())) return kRpcArgumentMismatch;
  const std::int64_t bytes = operation.Item(1, size, second, arg->address);
  return bytes < 0 ? static_cast<LinkStatus>(bytes) : kSuccess;
}

}  // namespace

LinkStatus RpcWalkFormat(const char* format, RpcArgList args, RpcItemOperation& operation) {
  ArgReader argReader(args);
  // Without a format there are no items, so only an empty argument list succeeds.
  if (format == nullptr) return argReader.AllUsed() ? 0 : kRpcArgumentMismatch;
  FormatReader reader(format);
  std::int32_t items = 0;
  for (reader.SkipBlanks(); !reader.AtEnd(); reader.SkipBlanks()) {
    if (reader.Take() != '%') return kRpcBadFormat;
    if (reader.Peek() == 'a') {
      reader.Take();
      if (const LinkStatus walked = WalkArray(reader, argReader, operation); walked < 0) return walked;
      items += 2;
    } else {
      if (const LinkStatus walked = WalkScalar(reader, argReader, operation); walked < 0) return walked;
      items += 1;
    }
  }
  // Leftover arguments fail the walk even after every item was handled.
  return argReader.AllUsed() ? items : kRpcArgumentMismatch;
}

}  // namespace qarn::link
