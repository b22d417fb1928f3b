/*
 * Turns a list of module records into RPC handles connected to those modules. ConnectModules
 * builds the module list with one controller per host and makes an entry text for each module. It
 * then drops any earlier connection, opens the handles, sets the default time-out and checks or
 * reads the module types. Any failure after the earlier connection is dropped ends in
 * DisconnectModules, so no partial state survives. A module's position in modules_ is its link
 * index on every handle, so the list must not be reordered while handles are open. ScanMainframe
 * works apart from this state, on a handle of its own.
 */
#include "link/connections/ConnectionManager.h"

#include <algorithm>

#include "link/connections/ModuleRequests.h"
#include "link/errors/ErrorManager.h"
#include "link/rpc/RpcCall.h"
#include "link/rpc/RpcSystemFunction.h"
#include "link/session/SessionOptions.h"
#include "link/status/StatusText.h"
#include "link/text/NumberText.h"

namespace qarn::link {
namespace {

// Flags of the driver's handles (0x31 or 0x20): when simulating since
// Initialize no connection and no I/O; always drop replies that do not match.
constexpr std::uint32_t kSimulatedHandleFlags = kRpcFlagNoConnect | kRpcFlagNoIo | kRpcFlagDropUnmatched;
// When not simulating, only replies that do not match are dropped; connections and I/O go ahead.
constexpr std::uint32_t kConnectedHandleFlags = kRpcFlagDropUnmatched;
// A scan probes slot entries 0 to 254.
constexpr std::int32_t kScanSlotCount = 255;

// "host 7117 channel"
std::string EntryText(const std::string& host, std::int32_t channel) {
  // The channel is the slot within the mainframe, so slot 103 gives the channel text 3.
  return host + " " + IntToString(kRpcDefaultPort) + " " + IntToString(channel);
}

// The records in the given order, each mainframe's controller right after
// the first record of its host. A card in slot 0 is refused; a slot-0
// record of type 0 adds only its controller.
LinkStatus BuildModuleList(const std::vector<ModuleRecord>& records, std::vector<ModuleRecord>& modules) {
  std::vector<std::string> seenHosts;
  // Example: records A slot 1, A slot 2 and B slot 101 give A1, controller A, A2, B101, controller
  // B. A slot-0 controller record for a host already seen adds nothing.
  for (const ModuleRecord& record : records) {
    if (record.slot != 0) {
      modules.push_back(record);
    } else if (record.type != kRpcModuleController) {
      // modules may already hold earlier records; ConnectModules discards them on this result.
      return status::kSlotZero;
    }
    if (std::find(seenHosts.begin(), seenHosts.end(), record.ipAddr) == seenHosts.end()) {
      seenHosts.push_back(record.ipAddr);
      ModuleRecord controller(record.ipAddr, kRpcModuleController, 0);
      controller.controller = true;
      modules.push_back(std::move(controller));
    }
  }
  return status::kSuccess;
}

LinkStatus MakeEntryTexts(const std::vector<ModuleRecord>& modules, std::vector<std::string>& texts) {
  for (const ModuleRecord& module : modules) {
    texts.push_back(EntryText(module.ipAddr, module.Channel()));
    // The overlong text is already in texts when the check fails; the caller drops both lists.
    if (texts.back().size() > kRpcEntryTextMax) return status::kEntryTextTooLong;
  }
  return status::kSuccess;
}

// Asks one module for its type. The type stays -1 when nothing is read (no I/O).
LinkStatus QueryModuleType(RpcHandle* handle, std::int32_t id, std::int32_t& moduleStatus, std::int32_t& type) {
  moduleStatus = 0;
  type = -1;
  // The request carries no data, so a count of 0 is expected.
  LinkStatus result = CheckItemCount(RpcCall(handle, id, kRpcModuleType, ""), 0);
  if (result != status::kSuccess) return result;
  std::int32_t link = id;
  RpcReplyItems items;
  const LinkStatus read =
      RpcReplyCounted(handle, &link, RpcReplyId(kRpcModuleType), &items, "%4 %4", &moduleStatus, &type);
  return CheckReplyItems(read, items, moduleStatus);
}

}  // namespace

ConnectionManager::ConnectionManager(const SessionOptions& options, ErrorManager& errors)
    : options_(options), errors_(errors) {
  // Paired with RpcCleanup in the destructor.
  RpcStartup();  // result ignored
}

ConnectionManager::~ConnectionManager() {
  // Modules are released and handles closed before RpcCleanup, which must come last.
  DisconnectModules();
  RpcCleanup();
}

LinkStatus ConnectionManager::ConnectModules(const std::vector<ModuleRecord>& records, std::int32_t mode,
                                             std::int32_t handleCount) {
  if (records.empty()) return errors_.SetError(status::kIoError, "No slots specified");
  std::vector<ModuleRecord> modules;
  std::vector<std::string> texts;
  LinkStatus result = BuildModuleList(records, modules);
  if (result == status::kSuccess) result = MakeEntryTexts(modules, texts);
  if (result != status::kSuccess) return result;

  // The earlier connection is dropped only once the new list and its texts are good, so a bad
  // record list leaves the current connection untouched.
  DisconnectModules();
  modules_ = std::move(modules);
  if (handleCount < 1 || handleCount > kMaxRpcHandles) {
    // An out-of-range count fails after the old connection is gone, and the DisconnectModules
    // below also empties the new list.
    result = status::kInternalNullPointer;
  } else {
    result = OpenHandles(texts, handleCount);
  }
  // The time-out and the type check run only while every earlier step succeeded.
  if (result == status::kSuccess) result = SetLinkTimeout(kRpcDefaultTimeout.seconds, kRpcDefaultTimeout.nanoseconds);
  if (result == status::kSuccess) result = CheckModuleTypes(mode);
  if (result != status::kSuccess) DisconnectModules();
  return result;
}

LinkStatus ConnectionManager::OpenHandles(const std::vector<std::string>& texts, std::int32_t handleCount) {
  // The option is read once, so every handle opened here gets the same flags.
  const std::uint32_t flags = options_.simulationLocked ? kSimulatedHandleFlags : kConnectedHandleFlags;
  LinkStatus result = status::kSuccess;
  bool anyFailed = false;
  // Each handle is given every entry text. The loop stops after the first negative RpcOpen result
  // but keeps going past positive warnings.
  for (std::int32_t h = 0; h < handleCount && result >= 0; ++h) {
    RpcEntryList entries;
    RpcEntryList connected;
    RpcEntryList failed;
    for (const std::string& text : texts) RpcAddEntry(&entries, text);
    std::unique_ptr<RpcHandle> handle;
    result = RpcOpen(handle, flags, &entries, &connected, &failed);
    for (const RpcEntry& entry : failed) {
      // One record per failed entry, carrying that entry's RPC status text and its index, so a
      // failure of entry 2 queues kUnableToConnect naming 2.
      errors_.SetError(status::kUnableToConnect, GetStatusText(static_cast<std::uint32_t>(entry.status)),
                       IntToString(entry.index));
      anyFailed = true;
    }
    // A handle that RpcOpen produced is kept even when the open reported a failure, so
    // DisconnectModules can close it.
    if (handle) handles_.push_back(std::move(handle));
  }
  // Any failed entry outranks the open's own result.
  return anyFailed ? status::kUnableToConnect : result;
}

LinkStatus ConnectionManager::CheckModuleTypes(std::int32_t mode) {
  // A simulating session does no I/O, so types are not queried and records keep their given types.
  if (mode == kConnectSkipTypeCheck || options_.simulationLocked) return status::kSuccess;
  for (std::size_t i = 0; i < modules_.size(); ++i) {
    std::int32_t moduleStatus = 0;
    std::int32_t type = -1;
    // Index i is both the record's position and its link index, and every query goes over handle
    // 0.
    const LinkStatus result = QueryModuleType(GetRpcHandle(0), static_cast<std::int32_t>(i), moduleStatus, type);
    if (result != status::kSuccess) return result;
    // A module that refuses makes its own negative status the result.
    if (moduleStatus < 0) return moduleStatus;
    if (mode != kConnectVerifyTypes) {
      modules_[i].type = type;
    } else if (type != modules_[i].type) {
      return status::kModuleNotAtSlot;
    }
  }
  return status::kSuccess;
}

LinkStatus ConnectionManager::OpenModules(const std::vector<std::int32_t>& ids) {
  return RequestAllModules(GetRpcHandle(0), ids, kRpcClaimModule);
}

LinkStatus ConnectionManager::DisconnectModules() {
  std::vector<std::int32_t> ids(modules_.size());
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::int32_t>(i);
  for (std::unique_ptr<RpcHandle>& handle : handles_) {
    // Every handle releases every module, so each module gets one release per handle.
    RequestAllModules(handle.get(), ids, kRpcReleaseModule);  // outcomes ignored
    // The moved-from slot stays empty in handles_ until the clear below.
    RpcClose(std::move(handle));
  }
  handles_.clear();
  modules_.clear();
  return status::kSuccess;
}

LinkStatus ConnectionManager::FindModules(const std::string& host, std::int32_t type,
                                          std::vector<ModuleRecord>& records) {
  std::vector<ModuleRecord> scanned;
  const LinkStatus result = ScanMainframe(host, scanned);
  records.clear();
  for (ModuleRecord& record : scanned) {
    // With kRpcModuleEndOfMainframe as the type, every record whose type is 1 or more is kept.
    const bool wanted = type == kRpcModuleEndOfMainframe ? record.type >= 1 : record.type == type;
    if (wanted) records.push_back(std::move(record));
  }
  // The filtered records are returned even when the scan reported a failure.
  return result;
}

LinkStatus ConnectionManager::ScanMainframe(const std::string& host, std::vector<ModuleRecord>& records) {
  records.clear();
  RpcEntryList entries;
  RpcEntryList connected;
  RpcEntryList failed;
  for (std::int32_t slot = 0; slot < kScanSlotCount; ++slot) {
    // Entry texts carry no mainframe offset, so an entry's index equals its slot number within the
    // mainframe.
    if (RpcAddEntry(&entries, EntryText(host, slot)) == nullptr) return status::kRpcInvalidAddress;
  }
  std::unique_ptr<RpcHandle> handle;
  // Flags 0 mean a real connection and real I/O, whatever the session's simulation setting.
  LinkStatus result = RpcOpen(handle, 0, &entries, &connected, &failed, scanTimeout_);
  if (result < 0) return result;
  for (const RpcEntry& entry : failed) {
    // The last failed entry's nonzero status becomes the result, unless the slot walk below
    // replaces it.
    if (entry.status != status::kSuccess) result = entry.status;
  }
  RpcFreeEntries(&failed);

  for (const RpcEntry& entry : connected) {
    std::int32_t moduleStatus = 0;
    std::int32_t type = -1;
    const LinkStatus read = QueryModuleType(handle.get(), entry.index, moduleStatus, type);
    // A negative module status counts as a failure, just like a failed read.
    const LinkStatus failure = read != status::kSuccess ? read : moduleStatus;
    if (failure != status::kSuccess) {
      // A slot that stays silent ends the mainframe.
      result = failure == status::kRpcTimeout ? status::kSuccess : failure;
      break;
    }
    // Type -2 marks the end of the mainframe and is not recorded.
    if (type == kRpcModuleEndOfMainframe) {
      result = status::kSuccess;
      break;
    }
    // The slot is the entry index, without the mainframe offset of 100.
    records.emplace_back(host, type, entry.index);
  }
  // Closed once the walk ends, whether by a break or by running out of connected entries.
  RpcClose(std::move(handle));
  return result;
}

RpcHandle* ConnectionManager::GetRpcHandle(std::int32_t index) const noexcept {
  // Negative or past-the-end indices give null, which callers must handle.
  if (index < 0 || static_cast<std::size_t>(index) >= handles_.size()) return nullptr;
  return handles_[static_cast<std::size_t>(index)].get();
}

bool ConnectionManager::HasModule(std::int32_t id) const noexcept {
  return id >= 0 && static_cast<std::size_t>(id) < modules_.size();
}

std::vector<std::int32_t> ConnectionManager::FindModuleIds(std::int32_t type) const {
  std::vector<std::int32_t> ids;
  for (std::size_t i = 0; i < modules_.size(); ++i) {
    if (modules_[i].type == type) ids.push_back(static_cast<std::int32_t>(i));
  }
  return ids;
}

ModuleRecord ConnectionManager::GetModuleRecord(std::int32_t id) const {
  return HasModule(id) ? modules_[static_cast<std::size_t>(id)] : ModuleRecord{};
}

std::string ConnectionManager::GetModuleName(std::int32_t id) const {
  return HasModule(id) ? modules_[static_cast<std::size_t>(id)].id : std::string{};
}

LinkStatus ConnectionManager::SetLinkTimeout(std::int32_t seconds, std::int32_t nanoseconds) {
  const RpcTimeout timeout{seconds, nanoseconds};
  LinkStatus result = status::kSuccess;
  // Each handle's result overwrites the one before, so an earlier failure is lost if a later
  // handle succeeds.
  for (const std::unique_ptr<RpcHandle>& handle : handles_) result = RpcSetTimeout(handle.get(), &timeout);
  return result;
}

LinkStatus ConnectionManager::SetSimulationFlag(bool on) {
  LinkStatus result = status::kSuccess;
  for (const std::unique_ptr<RpcHandle>& handle : handles_) {
    // Only the no-I/O flag changes; the other flags of each handle stay as they are.
    result = on ? RpcSetFlags(handle.get(), kRpcFlagNoIo) : RpcClearFlags(handle.get(), kRpcFlagNoIo);
  }
  return result;
}

bool ConnectionManager::IsSimulationActive() const noexcept {
  // Only the first handle is consulted; SetSimulationFlag changes the flag on every handle.
  return !handles_.empty() && (RpcGetFlags(handles_.front().get()) & kRpcFlagNoIo) != 0;
}

}  // namespace qarn::link
