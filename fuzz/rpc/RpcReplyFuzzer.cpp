// Feeds the card's side of a connection and reads it as replies: either
// arbitrary bytes read with a set of fixed formats, or (mode bit 0x10) a
// script of formats and reply frames (see RunScript). The bytes end with the
// peer closing its side, so every read ends with a status rather than a wait.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/rpc/Rpc.h"

namespace {

using namespace qarn::link;

constexpr std::uint32_t kReplyId = ~0x60010u;
constexpr std::uint8_t kChannels[] = {5, 2};

struct ReplyShape {
  const char* format;
  int arrays;  // how many "%a" items the format has
};

constexpr ReplyShape kShapes[] = {
    {"%4", 0},     {"%4 %4", 0},   {"%4 %a1", 1},      {"%4 %a1 %a1", 2}, {"%4 %4 %a1", 1}, {"%4 %8 %84", 0},
    {"%2 %a2", 1}, {"%a4 %a8", 2}, {"%1 %2 %4 %8", 0}, {"", 0},           {"%4 %4 %4", 0},  {"%a1 %4", 1},
};

// A handle with two links on one connection whose other end is `peer`.
std::unique_ptr<RpcHandle> MakeHandle(int& peer, std::uint32_t flags) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return nullptr;
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  peer = fds[1];
  auto handle = std::make_unique<RpcHandle>(flags);
  handle->timeout = {0, 1};
  auto connection = std::make_unique<RpcConnection>("fuzz", kRpcDefaultPort);
  connection->socket = RpcSocket(fds[0]);
  connection->channels.Resize(6);
  for (std::int32_t index = 0; index < 2; ++index) {
    auto link = std::make_unique<RpcLink>(RpcLink{connection.get(), kChannels[index], index});
    connection->channels.Slot(kChannels[index]) = link.get();
    handle->links.push_back(std::move(link));
  }
  handle->connections.push_front(std::move(connection));
  return handle;
}

// Reads one reply with the shape; caller buffers or allocated arrays by turns.
LinkStatus ReadOne(RpcHandle* handle, std::int32_t link, const ReplyShape& shape, bool ownBuffers) {
  std::int64_t values[4] = {};
  std::int32_t counts[2] = {ownBuffers ? 4 : 0, 0};  // counts[0] is the capacity of `bytes`
  std::uint8_t bytes[4] = {};
  std::int64_t wide[2] = {};
  std::uint8_t* text[2] = {ownBuffers ? bytes : nullptr, nullptr};
  std::int16_t* words = nullptr;
  std::int32_t* longs = nullptr;
  std::int64_t* quads = ownBuffers ? wide : nullptr;
  std::int32_t longCount = 0;
  std::int32_t quadCount = ownBuffers ? 2 : 0;  // the capacity of `wide`
  std::int32_t status = 0;
  std::int32_t second = 0;
  std::int32_t third = 0;
  std::uint16_t half = 0;
  double real = 0;
  std::uint64_t split = 0;
  std::uint8_t byte = 0;
  std::int32_t at = link;
  const std::string_view format = shape.format;
  LinkStatus result = 0;
  if (format == "%4") result = RpcReply(handle, &at, kReplyId, shape.format, &status);
  if (format == "%4 %4") result = RpcReply(handle, &at, kReplyId, shape.format, &status, &second);
  if (format == "%4 %4 %4") result = RpcReply(handle, &at, kReplyId, shape.format, &status, &second, &third);
  if (format == "%4 %a1") result = RpcReply(handle, &at, kReplyId, shape.format, &status, &counts[0], &text[0]);
  if (format == "%4 %a1 %a1") {
    result = RpcReply(handle, &at, kReplyId, shape.format, &status, &counts[0], &text[0], &counts[1], &text[1]);
  }
  if (format == "%4 %4 %a1") {
    result = RpcReply(handle, &at, kReplyId, shape.format, &status, &second, &counts[0], &text[0]);
  }
  if (format == "%4 %8 %84") result = RpcReply(handle, &at, kReplyId, shape.format, &status, &real, &split);
  if (format == "%2 %a2") result = RpcReply(handle, &at, kReplyId, shape.format, &half, &counts[1], &words);
  if (format == "%a4 %a8") {
    result = RpcReply(handle, &at, kReplyId, shape.format, &longCount, &longs, &quadCount, &quads);
  }
  if (format == "%1 %2 %4 %8")
    result = RpcReply(handle, &at, kReplyId, shape.format, &byte, &half, &status, &values[0]);
  if (format == "%a1 %4") result = RpcReply(handle, &at, kReplyId, shape.format, &counts[0], &text[0], &status);
  if (format.empty()) result = RpcReply(handle, &at, kReplyId, shape.format);
  if (!ownBuffers) RpcFreeArray(text[0]);
  RpcFreeArray(text[1]);
  RpcFreeArray(words);
  RpcFreeArray(longs);
  if (!ownBuffers) RpcFreeArray(quads);
  return result;
}

// --- Scripted replies -------------------------------------------------------
// The input is read as a script: reply formats built item by item, then a
// sequence of frames whose headers carry the right sequence words unless the
// script says otherwise, whose payloads are either raw bytes or values
// encoded for one of the formats (possibly cut short), interleaved with raw
// garbage and broken frame headers. Whole reply sequences and formats thus
// mutate, not only single bytes of one frame.

class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  std::uint8_t Byte() { return AtEnd() ? 0 : data_[at_++]; }
  std::vector<std::uint8_t> Bytes(std::size_t n) {
    n = std::min(n, size_ - std::min(at_, size_));
    std::vector<std::uint8_t> out(data_ + at_, data_ + at_ + n);
    at_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Item {
  const char* text;
  int size;  // bytes of a scalar or of one element; 0 for an item that never parses
  bool array;
};

constexpr Item kItems[] = {
    {"%1", 1, false}, {"%2", 2, false}, {"%4", 4, false}, {"%8", 8, false}, {"%84", 8, false},
    {"%a1", 1, true}, {"%a2", 2, true}, {"%a4", 4, true}, {"%a8", 8, true}, {"%a84", 8, true},
    {"%3", 0, false}, {"%a", 0, false}, {"x", 0, false},  {"%9", 0, false}, {"%11", 0, false},
};

struct Format {
  std::string text;
  std::vector<const Item*> items;
};

Format MakeFormat(Script& script) {
  Format format;
  const int count = script.Byte() % 6;
  for (int i = 0; i < count; ++i) {
    const Item& item = kItems[script.Byte() % std::size(kItems)];
    if (!format.text.empty()) format.text += ' ';
    format.text += item.text;
    format.items.push_back(&item);
  }
  return format;
}

void PutBe(std::vector<std::uint8_t>& out, std::uint64_t value, int size) {
  for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Values for the format's items, arrays with small counts.
std::vector<std::uint8_t> EncodeFor(const Format& format, Script& script) {
  std::vector<std::uint8_t> out;
  for (const Item* item : format.items) {
    if (item->size == 0) continue;
    const int count = item->array ? script.Byte() % 9 : 1;
    if (item->array) PutBe(out, static_cast<std::uint32_t>(count), 4);
    for (int i = 0; i < count; ++i) PutBe(out, script.Byte() * 0x0101010101010101ull, item->size);
  }
  return out;
}

class Peer {
 public:
  void Frame(std::uint8_t channel, const std::vector<std::uint8_t>& payload) {
    bytes.push_back(0xB6);
    bytes.push_back(channel);
    PutBe(bytes, std::min<std::size_t>(payload.size(), 0x7FFF), 2);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    ++frames;
  }
  void Header(std::uint8_t channel, std::uint16_t sequenceSkew, bool data, std::uint32_t functionId) {
    std::vector<std::uint8_t> payload;
    PutBe(payload, static_cast<std::uint16_t>((frames ^ 0x5AC3u) + sequenceSkew), 2);
    PutBe(payload, data ? 1 : 0, 2);
    PutBe(payload, functionId, 4);
    Frame(channel, payload);
  }

  std::vector<std::uint8_t> bytes;
  std::uint32_t frames = 0;
};

void WriteScript(Script& script, const std::vector<Format>& formats, Peer& peer) {
  for (int event = 0; event < 24 && !script.AtEnd(); ++event) {
    const std::uint8_t kind = script.Byte();
    const std::uint8_t choice = script.Byte();
    // Mostly the awaited link's channel; sometimes the other link's or none.
    const std::uint8_t channel = (choice & 3) == 3 ? 9 : kChannels[(choice >> 2) & 1];
    switch (kind % 6) {
      case 0:
      case 1: {  // a reply: header, and a data frame of encoded values
        const bool data = (choice & 0x10) == 0;
        const std::uint32_t id = (choice & 0x20) != 0 ? kReplyId + 1 : kReplyId;
        peer.Header(channel, (choice & 0x40) != 0 ? script.Byte() : 0, data, id);
        if (!data) break;
        std::vector<std::uint8_t> payload = EncodeFor(formats[script.Byte() % formats.size()], script);
        const std::size_t cut = (choice & 0x80) != 0 ? script.Byte() % 13 : 0;
        payload.resize(payload.size() - std::min(cut, payload.size()));
        peer.Frame((kind & 0x40) != 0 ? kChannels[1] : channel, payload);
        break;
      }
      case 2:  // a frame of raw bytes
        peer.Frame(channel, script.Bytes(script.Byte()));
        break;
      case 3:  // a broken frame header
        peer.bytes.insert(peer.bytes.end(), {static_cast<std::uint8_t>(0xB6 ^ (choice & 1)), channel,
                                             static_cast<std::uint8_t>(choice & 0x80), script.Byte()});
        break;
      case 4: {  // garbage
        const std::vector<std::uint8_t> raw = script.Bytes(choice % 16);
        peer.bytes.insert(peer.bytes.end(), raw.begin(), raw.end());
        break;
      }
      default:  // a header frame of the wrong length
        peer.Frame(channel, script.Bytes(choice % 12));
        break;
    }
  }
}

// Arguments for a format built at run time: one slot per scalar, a count
// and an element pointer per array (the fuzzer's own buffer or none).
class Arguments {
 public:
  Arguments(const Format& format, bool ownBuffers) {
    slots_.resize(format.items.size() * 2 + 1);
    elements_.resize(format.items.size(), nullptr);
    for (std::size_t i = 0; i < format.items.size(); ++i) {
      const Item& item = *format.items[i];
      if (item.size == 0) continue;
      if (!item.array) {
        list_.push_back(Value(&slots_[2 * i], item.size));
        continue;
      }
      std::int32_t& count = *reinterpret_cast<std::int32_t*>(&slots_[2 * i]);
      count = ownBuffers ? static_cast<std::int32_t>(sizeof buffer_ / item.size) : 0;
      if (ownBuffers) elements_[i] = buffer_;
      list_.push_back(Value(&count, 4));
      RpcArg elements;
      elements.kind = RpcArg::Kind::kElements;
      elements.address = &elements_[i];
      elements.elements = elements_[i];
      elements.size = static_cast<std::uint8_t>(item.size);
      elements.writable = true;
      elements.storeElements = [](void* address, void* stored) { std::memcpy(address, &stored, sizeof stored); };
      list_.push_back(elements);
    }
  }
  ~Arguments() {
    for (void* elements : elements_) {
      if (elements != buffer_) RpcFreeArray(elements);
    }
  }
  RpcArgList List() const { return list_; }

 private:
  static RpcArg Value(void* address, int size) {
    RpcArg arg;
    arg.address = address;
    arg.size = static_cast<std::uint8_t>(size);
    arg.isCount = size == 4;
    arg.writable = true;
    return arg;
  }

  std::vector<std::uint64_t> slots_;
  std::vector<void*> elements_;
  std::vector<RpcArg> list_;
  alignas(8) std::uint8_t buffer_[16] = {};
};

void RunScript(const std::uint8_t* data, std::size_t size, std::uint8_t mode) {
  Script script(data, size);
  std::vector<Format> formats;
  const int formatCount = 1 + script.Byte() % 3;
  for (int i = 0; i < formatCount; ++i) formats.push_back(MakeFormat(script));
  const std::uint8_t reads = script.Byte();
  Peer peer;
  WriteScript(script, formats, peer);

  int fd = -1;
  auto handle = MakeHandle(fd, (mode & 1) != 0 ? kRpcFlagDropUnmatched : 0);
  if (!handle) return;
  const ssize_t written = peer.bytes.empty() ? 0 : ::send(fd, peer.bytes.data(), peer.bytes.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  for (int read = 0; read < 8 && written >= 0; ++read) {
    const std::uint8_t pick = static_cast<std::uint8_t>(reads + read * 37);
    const Format& format = formats[pick % formats.size()];
    const Arguments arguments(format, (pick & 0x10) != 0);
    std::int32_t link = (pick & 0x20) != 0 ? -1 : (pick >> 6) & 1;
    if ((pick & 0x80) != 0) RpcCallArgs(handle.get(), link < 0 ? 0 : link, 0x60010u, "", {});
    RpcReplyItems items;
    const LinkStatus result =
        RpcReplyArgs(handle.get(), &link, kReplyId, format.text.c_str(), arguments.List(), &items);
    if (result >= 0 && (items.carried < 0 || items.carried > items.named)) __builtin_trap();
  }
  handle.reset();
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: flags and reading mode; second: the shapes to read with.
  const std::uint8_t mode = data[0];
  if ((mode & 0x10) != 0) {
    RunScript(data + 1, size - 1, mode);
    return 0;
  }
  const std::uint8_t shapes = data[1];
  data += 2;
  size -= 2;
  int peer = -1;
  auto handle = MakeHandle(peer, (mode & 1) != 0 ? kRpcFlagDropUnmatched : 0);
  if (!handle) return 0;
  const ssize_t written = size > 0 ? ::send(peer, data, size, MSG_NOSIGNAL) : 0;
  ::shutdown(peer, SHUT_WR);
  const std::int32_t link = (mode & 2) != 0 ? -1 : (mode >> 2) & 1;
  for (int read = 0; read < 8 && written >= 0; ++read) {
    const ReplyShape& shape = kShapes[(shapes + read * 7) % std::size(kShapes)];
    if (ReadOne(handle.get(), link, shape, (mode & 8) != 0) == status::kRpcConnectionLost) break;
  }
  handle.reset();
  ::close(peer);
  return 0;
}
