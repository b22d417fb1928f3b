/*
 * Keeps entries in a std::list where each entry records the list holding it and its own iterator,
 * so moving, erasing and stepping need no search and never change an entry's address; the free
 * functions wrap these and tolerate null arguments.
 */
#include "link/rpc/RpcEntry.h"

#include <algorithm>

namespace qarn::link {

RpcEntry* RpcEntryList::Append(std::string_view text) {
  // A text of 127 characters is accepted; one of 128 is refused.
  if (text.size() > kRpcEntryTextMax) return nullptr;
  auto& entry = entries_.emplace_back();
  entry.text = text;
  entry.owner_ = this;
  entry.self_ = std::prev(entries_.end());
  return &entry;
}

void RpcEntryList::MoveToEnd(RpcEntry& entry) {
  RpcEntryList* from = entry.owner_;
  // Splicing relinks the node, so pointers that callers hold stay valid; owner_ must follow so
  // that Next and RpcFreeEntry use the new list.
  entries_.splice(entries_.end(), from->entries_, entry.self_);
  entry.owner_ = this;
}

void RpcEntryList::Erase(RpcEntry& entry) { entries_.erase(entry.self_); }

std::int32_t RpcEntryList::Clear() {
  const auto count = static_cast<std::int32_t>(entries_.size());
  entries_.clear();
  return count;
}

RpcEntry* RpcEntryList::First() { return entries_.empty() ? nullptr : &entries_.front(); }

RpcEntry* RpcEntryList::Next(const RpcEntry& entry) {
  auto next = std::next(entry.self_);
  return next == entries_.end() ? nullptr : &*next;
}

void RpcInitEntryList(RpcEntryList* list) {
  if (list != nullptr) list->Clear();
}

RpcEntry* RpcAddEntry(RpcEntryList* list, std::string_view text) {
  return list == nullptr ? nullptr : list->Append(text);
}

LinkStatus RpcMoveEntry(RpcEntry* entry, RpcEntryList* list) {
  if (entry == nullptr || list == nullptr) return status::kRpcInvalidHandle;
  list->MoveToEnd(*entry);
  return status::kSuccess;
}

void RpcFreeEntry(RpcEntry* entry) {
  if (entry != nullptr) entry->Owner()->Erase(*entry);
}

std::int32_t RpcFreeEntries(RpcEntryList* list) { return list == nullptr ? 0 : list->Clear(); }

// A linear search that returns the first entry with that index; negative indexes are refused
// outright, which also covers the -1 of unassigned entries.
RpcEntry* RpcFindEntryByIndex(RpcEntryList* list, std::int32_t index) {
  if (list == nullptr || index < 0) return nullptr;
  auto found =
      std::find_if(list->begin(), list->end(), [index](const RpcEntry& entry) { return entry.index == index; });
  return found == list->end() ? nullptr : &*found;
}

RpcEntry* RpcFirstEntry(RpcEntryList* list) { return list == nullptr ? nullptr : list->First(); }

RpcEntry* RpcNextEntry(RpcEntry* entry) { return entry == nullptr ? nullptr : entry->Owner()->Next(*entry); }

}  // namespace qarn::link
