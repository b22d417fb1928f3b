#pragma once
// An open set of links to cards and mainframe controllers, and the calls that
// open, change and close it. A handle is used by one thread at a time; the
// caller serialises.
//
//   RpcEntryList entries, connected, failed;
//   RpcAddEntry(&entries, "192.168.0.7 7117 3");
//   std::unique_ptr<RpcHandle> handle;
//   RpcOpen(handle, 0x20, &entries, &connected, &failed);   // entry i is link i
//   ...RpcCall / RpcReply (RpcCall.h)...
//   RpcClose(std::move(handle));   // or just let the handle go

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "link/rpc/RpcConnection.h"
#include "link/rpc/RpcDeadline.h"
#include "link/rpc/RpcEntry.h"
#include "link/rpc/RpcLink.h"
#include "link/status/LinkStatus.h"

namespace qarn::link {

// Handle flags.
inline constexpr std::uint32_t kRpcFlagNoConnect = 0x01;      // RpcOpen makes an empty handle
inline constexpr std::uint32_t kRpcFlagNoShare = 0x02;        // one connection per entry
inline constexpr std::uint32_t kRpcFlagNoIo = 0x10;           // RpcCall/RpcReply return 0 at once
inline constexpr std::uint32_t kRpcFlagDropUnmatched = 0x20;  // read past replies that do not match

inline constexpr std::int32_t kRpcDefaultPort = 7117;

struct RpcHandle {
  explicit RpcHandle(std::uint32_t openFlags) : flags(openFlags) {}

  std::uint32_t flags;
  // The link table: one slot per entry given to RpcOpen, empty where the
  // entry has no link. Its size is the link count.
  std::vector<std::unique_ptr<RpcLink>> links;
  bool outputPending = false;
  std::int32_t readingLink = -1;
  RpcTimeout timeout = kRpcDefaultTimeout;
  std::list<std::unique_ptr<RpcConnection>> connections;  // newest first

  // The link at `index`, or null; on every request's path, so inline.
  RpcLink* Link(std::int32_t index) const {
    if (index < 0 || index >= LinkCount()) return nullptr;
    return links[static_cast<std::size_t>(index)].get();
  }
  std::int32_t LinkCount() const { return static_cast<std::int32_t>(links.size()); }
};

// Sockets need no start-up on this platform; the pair stays so that callers
// keep their life cycle. Both return 0.
LinkStatus RpcStartup();
LinkStatus RpcCleanup();

// Numbers the entries (entry i becomes link i), connects, and moves every
// entry into `connected` or `failed` with its status. Returns 0 even when
// entries failed. The handle starts with `timeout`, which also bounds the
// connect: a peer that never completes it fails with 0xBAAD0010.
LinkStatus RpcOpen(std::unique_ptr<RpcHandle>& handle, std::uint32_t flags, RpcEntryList* entries,
                   RpcEntryList* connected, RpcEntryList* failed, RpcTimeout timeout = kRpcDefaultTimeout);
// Pending output is not sent.
LinkStatus RpcClose(std::unique_ptr<RpcHandle> handle);
LinkStatus RpcRemoveLink(RpcHandle* handle, std::int32_t index);

// Only kRpcFlagNoIo and kRpcFlagDropUnmatched change after RpcOpen.
LinkStatus RpcSetFlags(RpcHandle* handle, std::uint32_t bits);
LinkStatus RpcClearFlags(RpcHandle* handle, std::uint32_t bits);
std::uint32_t RpcGetFlags(const RpcHandle* handle);
LinkStatus RpcSetTimeout(RpcHandle* handle, const RpcTimeout* timeout);

}  // namespace qarn::link
