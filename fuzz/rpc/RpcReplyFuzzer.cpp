// Feeds arbitrary bytes as the card's side of a connection and reads them as
// replies with a set of formats. The bytes end with the peer closing its
// side, so every read ends with a status rather than a wait.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>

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
    {"%4", 0},        {"%4 %4", 0},      {"%4 %a1", 1},        {"%4 %a1 %a1", 2}, {"%4 %4 %a1", 1},
    {"%4 %8 %84", 0}, {"%2 %a2", 1},     {"%a4 %a8", 2},       {"%1 %2 %4 %8", 0}, {"", 0},
    {"%4 %4 %4", 0},  {"%a1 %4", 1},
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
  if (format == "%1 %2 %4 %8") result = RpcReply(handle, &at, kReplyId, shape.format, &byte, &half, &status, &values[0]);
  if (format == "%a1 %4") result = RpcReply(handle, &at, kReplyId, shape.format, &counts[0], &text[0], &status);
  if (format.empty()) result = RpcReply(handle, &at, kReplyId, shape.format);
  if (!ownBuffers) RpcFreeArray(text[0]);
  RpcFreeArray(text[1]);
  RpcFreeArray(words);
  RpcFreeArray(longs);
  if (!ownBuffers) RpcFreeArray(quads);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: flags and reading mode; second: the shapes to read with.
  const std::uint8_t mode = data[0];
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
