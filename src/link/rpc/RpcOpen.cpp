/*
 * Builds a handle from a list of text entries, each naming a host, an optional port and a channel.
 * Entries are numbered in order and parsed into links, which share one connection per host and
 * port unless the handle forbids it. All connections are then connected in one pass, and channel
 * tables are sized and filled. Later duplicates evict earlier ones, and links of failed
 * connections are removed, so each entry ends in the connected or failed list with its status.
 */
#include <algorithm>
#include <charconv>
#include <new>
#include <string_view>
#include <vector>

#include "link/rpc/RpcHandle.h"
#include "link/rpc/RpcSocketIo.h"

namespace qarn::link {

namespace {

using namespace status;

// Channels are stored in one byte, so parsed values above this are refused.
constexpr std::int32_t kChannelMax = 255;

struct EntryAddress {
  std::string host;
  std::int32_t port = kRpcDefaultPort;
  std::int32_t channel = 0;
};

// Runs of spaces and tabs separate fields, and blanks at either end are ignored: "  a\tb " gives
// "a" and "b".
std::vector<std::string_view> SplitBlanks(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while ((start = text.find_first_not_of(" \t", start)) != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    fields.push_back(text.substr(start, end - start));
    start = end;
  }
  return fields;
}

bool ParseNumber(std::string_view field, std::int32_t& value) {
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be consumed, so "7117x" fails, as does a value too large for 32 bits.
  return error == std::errc() && end == field.data() + field.size();
}

// "host channel" or "host port channel".
LinkStatus ParseEntry(std::string_view text, EntryAddress& address) {
  const auto fields = SplitBlanks(text);
  if (fields.size() != 2 && fields.size() != 3) return kRpcInvalidAddress;
  address.host = std::string(fields[0]);
  if (fields.size() == 3 && !ParseNumber(fields[1], address.port)) return kRpcInvalidAddress;
  if (!ParseNumber(fields.back(), address.channel)) return kRpcInvalidAddress;
  if (address.channel < 0 || address.channel > kChannelMax) return kRpcInvalidAddress;
  return kSuccess;
}

bool SameHost(std::string_view a, std::string_view b) {
  // Host names compare equal only when they have the same length, with ASCII capitals folded to
  // lower case.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

RpcConnection* FindConnection(RpcHandle& handle, const EntryAddress& address) {
  for (auto& connection : handle.connections) {
    if (connection->port == address.port && SameHost(connection->host, address.host)) return connection.get();
  }
  return nullptr;
}

// Parses the entry and gives it a link, sharing a connection unless the
// handle says not to.
LinkStatus AddLink(RpcHandle& handle, const RpcEntry& entry) {
  if (entry.text.size() > kRpcEntryTextMax) return kRpcInvalidAddress;
  EntryAddress address;
  if (const LinkStatus parsed = ParseEntry(entry.text, address); parsed != kSuccess) return parsed;
  // With kRpcFlagNoShare no lookup is made, and every entry gets a connection of its own.
  RpcConnection* connection = (handle.flags & kRpcFlagNoShare) != 0 ? nullptr : FindConnection(handle, address);
  auto link = std::make_unique<RpcLink>();
  if (connection == nullptr) {
    address.host.resize(std::min(address.host.size(), kRpcEntryTextMax));
    handle.connections.push_front(std::make_unique<RpcConnection>(address.host, address.port));
    connection = handle.connections.front().get();
  }
  *link = RpcLink{connection, static_cast<std::uint8_t>(address.channel), entry.index};
  handle.links[static_cast<std::size_t>(entry.index)] = std::move(link);
  return kSuccess;
}

LinkStatus AddLinkOrFail(RpcHandle& handle, const RpcEntry& entry) {
  try {
    return AddLink(handle, entry);
  } catch (const std::bad_alloc&) {
    return kRpcNoMemory;
  }
}

void FailEntry(RpcEntryList& connected, RpcEntryList& failed, std::int32_t index, LinkStatus why) {
  // Only an entry still in connected is moved; an index already in failed, or absent, leaves both
  // lists as they are.
  if (RpcEntry* entry = RpcFindEntryByIndex(&connected, index); entry != nullptr) {
    entry->status = why;
    failed.MoveToEnd(*entry);
  }
}

void SizeChannelTables(RpcHandle& handle) {
  for (auto& connection : handle.connections) {
    std::size_t size = 0;
    for (const auto& link : handle.links) {
      // Each table covers the connection's highest channel: channels 3 and 7 give size 8, and a
      // connection with no link gets 0.
      if (link && link->connection == connection.get()) size = std::max<std::size_t>(size, link->channel + 1u);
    }
    connection->channels.Resize(size);
  }
}

// The later of two entries for one connection and channel keeps the link.
void EnterChannels(RpcHandle& handle, RpcEntryList& connected, RpcEntryList& failed) {
  for (const auto& link : handle.links) {
    if (!link) continue;
    RpcLink*& slot = link->connection->channels.Slot(link->channel);
    if (slot != nullptr) {
      // The earlier link's index is read before the link is removed. Removing it clears the slot,
      // which then takes the later link, and it cannot drop the connection because the later link
      // still uses it.
      const std::int32_t earlier = slot->index;
      FailEntry(connected, failed, earlier, kRpcDuplicateEntry);
      RpcRemoveLink(&handle, earlier);
    }
    slot = link.get();
  }
}

void ApplyConnectionStatus(RpcHandle& handle, RpcEntryList& connected, RpcEntryList& failed) {
  for (std::int32_t index = 0; index < handle.LinkCount(); ++index) {
    const RpcLink* link = handle.Link(index);
    if (link == nullptr) continue;
    const LinkStatus outcome = link->connection->status;
    if (outcome == kSuccess) {
      // Entries with empty text have no link and already succeeded, so only linked entries are
      // decided here.
      if (RpcEntry* entry = RpcFindEntryByIndex(&connected, index); entry != nullptr) entry->status = kSuccess;
    } else {
      FailEntry(connected, failed, index, outcome);
      RpcRemoveLink(&handle, index);  // the last link of a failed connection takes it along
    }
  }
}

}  // namespace

LinkStatus RpcOpen(std::unique_ptr<RpcHandle>& handle, std::uint32_t flags, RpcEntryList* entries,
                   RpcEntryList* connected, RpcEntryList* failed, RpcTimeout timeout) {
  if (entries == nullptr || connected == nullptr || failed == nullptr) return kRpcInvalidHandle;
  if (timeout.seconds < 0 || timeout.nanoseconds < 0) return kRpcInvalidTime;
  // The caller's handle is replaced only on success; every early return leaves it untouched.
  std::unique_ptr<RpcHandle> made;
  try {
    made = std::make_unique<RpcHandle>(flags);
    made->timeout = timeout;
    made->links.resize(entries->Size());
  } catch (const std::bad_alloc&) {
    return kRpcNoMemory;
  }
  RpcInitEntryList(connected);
  RpcInitEntryList(failed);
  // With kRpcFlagNoConnect nothing is moved out of entries and no entry is numbered.
  if ((flags & kRpcFlagNoConnect) != 0) {
    made->links.clear();
    handle = std::move(made);
    return kSuccess;
  }
  std::int32_t position = 0;
  while (RpcEntry* entry = entries->First()) {
    entry->index = position++;
    entry->status = kRpcNotStarted;
    if (entry->text.empty()) {
      entry->status = kSuccess;
      connected->MoveToEnd(*entry);
    } else if (const LinkStatus added = AddLinkOrFail(*made, *entry); added != kSuccess) {
      entry->status = added;
      failed->MoveToEnd(*entry);
    } else {
      connected->MoveToEnd(*entry);
    }
  }
  // Tables are sized and filled only after all connections are tried, and duplicates are settled
  // before connection status, so an evicted entry reports kRpcDuplicateEntry.
  if (const LinkStatus connectedAll = RpcConnectAll(*made); connectedAll < 0) return connectedAll;
  SizeChannelTables(*made);
  EnterChannels(*made, *connected, *failed);
  ApplyConnectionStatus(*made, *connected, *failed);
  handle = std::move(made);
  return kSuccess;
}

LinkStatus RpcClose(std::unique_ptr<RpcHandle> handle) {
  // The handle owns its links and connections; their sockets close with them.
  return handle == nullptr ? kRpcInvalidHandle : kSuccess;
}

LinkStatus RpcRemoveLink(RpcHandle* handle, std::int32_t index) {
  if (handle == nullptr) return kRpcInvalidHandle;
  RpcLink* link = handle->Link(index);
  if (link == nullptr) return kRpcUnknownIndex;
  RpcConnection* connection = link->connection;
  // The channel slot is cleared only when it holds this link, so removing a link that lost its
  // slot leaves the later link in place.
  if (RpcLink* held = connection->channels.Find(link->channel); held == link) {
    connection->channels.Slot(link->channel) = nullptr;
  }
  handle->links[static_cast<std::size_t>(index)].reset();
  if (handle->readingLink == index) handle->readingLink = -1;
  const bool stillUsed = std::any_of(handle->links.begin(), handle->links.end(), [connection](const auto& other) {
    return other && other->connection == connection;
  });
  if (!stillUsed) {
    handle->connections.remove_if([connection](const auto& owned) { return owned.get() == connection; });
  }
  return kSuccess;
}

}  // namespace qarn::link
