#pragma once
// The modules one driver object talks to and the RPC handles that reach them.
// After ConnectModules a record's position in the module list is its card id,
// its entry index and its link index on every handle.
//
// The manager is given the settings and the error manager that records its
// failures. No lock: the driver object's lock serialises every call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/connections/ModuleRecord.h"
#include "link/rpc/RpcDeadline.h"
#include "link/rpc/RpcHandle.h"
#include "link/status/LinkStatus.h"

namespace qarn::link {

class ErrorManager;
struct SessionOptions;

// The module-type check of ConnectModules.
enum ConnectMode : std::int32_t {
  kConnectReadTypes = 0,      // each record takes the type its module reports
  kConnectSkipTypeCheck = 1,  // no module-type query (the driver's Initialize)
  kConnectVerifyTypes = 2,    // each module must report its record's type
};

inline constexpr std::int32_t kMaxRpcHandles = 5;
inline constexpr RpcTimeout kScanTimeout{5, 0};

class ConnectionManager {
 public:
  // Keeps the references; the objects must outlive the manager.
  ConnectionManager(const SessionOptions& options, ErrorManager& errors);
  // Releases every module and closes everything.
  ~ConnectionManager();

  ConnectionManager(const ConnectionManager&) = delete;
  ConnectionManager& operator=(const ConnectionManager&) = delete;

  // Builds the module list (each mainframe's controller after its first
  // card), opens handleCount handles (1 to 5) and connects; without I/O when
  // the session is simulating since Initialize. Returns 0 or a status; a
  // failure leaves no handle and no module record. Every entry that failed
  // to connect queues a 0xFFFF400B record naming its RPC status.
  LinkStatus ConnectModules(const std::vector<ModuleRecord>& records, std::int32_t mode, std::int32_t handleCount);

  // Claims the modules: all requests first, then every reply. 0 or the last failure.
  LinkStatus OpenModules(const std::vector<std::int32_t>& ids);

  // Releases every module (outcomes ignored), closes the handles and empties
  // the module list. Always 0.
  LinkStatus DisconnectModules();

  // Scans one mainframe and keeps the records of the type (kRpcModuleEndOfMainframe:
  // every type 1 or more). Slots are those within the mainframe.
  LinkStatus FindModules(const std::string& host, std::int32_t type, std::vector<ModuleRecord>& records);

  // Asks every slot of one mainframe for its module type over a handle and
  // connection of its own, until a slot answers type -2 or stays silent for
  // the scan time-out. The records include slot 0, the controller.
  LinkStatus ScanMainframe(const std::string& host, std::vector<ModuleRecord>& records);

  // The scan's time-out per slot; {5, 0} unless changed.
  void SetScanTimeout(RpcTimeout timeout) noexcept { scanTimeout_ = timeout; }

  // The handle at the index; none outside the array.
  RpcHandle* GetRpcHandle(std::int32_t index) const noexcept;

  // The positions, in order, of the records of the type.
  std::vector<std::int32_t> FindModuleIds(std::int32_t type) const;

  // A copy of the record at a position; an empty record outside the list.
  ModuleRecord GetModuleRecord(std::int32_t id) const;

  // The record's module name; the empty text outside the list.
  std::string GetModuleName(std::int32_t id) const;

  const std::vector<ModuleRecord>& GetModules() const noexcept { return modules_; }

  // On every handle; the result of the last one, 0 without handles.
  LinkStatus SetLinkTimeout(std::int32_t seconds, std::int32_t nanoseconds);
  LinkStatus SetSimulationFlag(bool on);

  // Whether the first handle does no I/O; false without a handle.
  bool IsSimulationActive() const noexcept;

 private:
  bool HasModule(std::int32_t id) const noexcept;
  LinkStatus OpenHandles(const std::vector<std::string>& texts, std::int32_t handleCount);
  LinkStatus CheckModuleTypes(std::int32_t mode);

  const SessionOptions& options_;
  ErrorManager& errors_;
  std::vector<ModuleRecord> modules_;
  std::vector<std::unique_ptr<RpcHandle>> handles_;
  RpcTimeout scanTimeout_ = kScanTimeout;
};

}  // namespace qarn::link
