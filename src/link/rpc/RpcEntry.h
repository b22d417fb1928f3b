#pragma once
// Addresses handed to RpcOpen and the lists that RpcOpen sorts them into.
// An entry text is "host channel" (port 7117) or "host port channel".

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "link/status/LinkStatus.h"

namespace qarn::link {

class RpcEntryList;

// Longest entry text; a text of this length plus one or more is refused.
inline constexpr std::size_t kRpcEntryTextMax = 127;

struct RpcEntry {
  std::string text;
  std::int32_t index = -1;  // position in the list given to RpcOpen
  LinkStatus status = status::kSuccess;

  RpcEntryList* Owner() const { return owner_; }

 private:
  friend class RpcEntryList;
  RpcEntryList* owner_ = nullptr;
  std::list<RpcEntry>::iterator self_;
};

// Owns its entries; entries keep their addresses while they move between lists.
class RpcEntryList {
 public:
  RpcEntryList() = default;
  RpcEntryList(const RpcEntryList&) = delete;
  RpcEntryList& operator=(const RpcEntryList&) = delete;

  RpcEntry* Append(std::string_view text);
  void MoveToEnd(RpcEntry& entry);  // from whichever list holds it
  void Erase(RpcEntry& entry);
  std::int32_t Clear();
  RpcEntry* First();
  RpcEntry* Next(const RpcEntry& entry);
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::list<RpcEntry> entries_;
};

void RpcInitEntryList(RpcEntryList* list);
// None when the list is missing or the text has 128 characters or more.
RpcEntry* RpcAddEntry(RpcEntryList* list, std::string_view text);
LinkStatus RpcMoveEntry(RpcEntry* entry, RpcEntryList* list);
void RpcFreeEntry(RpcEntry* entry);
std::int32_t RpcFreeEntries(RpcEntryList* list);
RpcEntry* RpcFindEntryByIndex(RpcEntryList* list, std::int32_t index);
RpcEntry* RpcFirstEntry(RpcEntryList* list);
RpcEntry* RpcNextEntry(RpcEntry* entry);

}  // namespace qarn::link
