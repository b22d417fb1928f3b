#pragma once
// One module that a driver object talks to: a card in a mainframe slot or a
// mainframe controller. Its position in the connection manager's list is its
// card id, its RPC entry index and its link index.

#include <cstdint>
#include <string>
#include <utility>

namespace qarn::link {

// Slot numbers carry the mainframe's position in the resource list.
inline constexpr std::int32_t kSlotsPerMainframe = 100;

struct ModuleRecord {
  std::string ipAddr;     // the mainframe's host text; empty when simulating
  std::int32_t type = 0;  // platform module type (kRpcModuleController, kRpcModuleFunctionGenerator)
  std::int32_t slot = 0;  // 100 * mainframe index + slot in the mainframe; 0 for a controller
  std::string id;         // module name from the slot list, used when simulating
  bool controller = false;

  ModuleRecord() = default;
  ModuleRecord(std::string host, std::int32_t moduleType, std::int32_t slotNumber, std::string name = {})
      : ipAddr(std::move(host)), type(moduleType), slot(slotNumber), id(std::move(name)) {}

  // The channel byte of the module's link.
  std::int32_t Channel() const noexcept { return slot % kSlotsPerMainframe; }

  friend bool operator==(const ModuleRecord&, const ModuleRecord&) = default;
};

}  // namespace qarn::link
