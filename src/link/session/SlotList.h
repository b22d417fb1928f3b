#pragma once
// The modules a session talks to, from the DriverSetup key "slots=" or, when
// it is missing, from a scan of every mainframe.
//
// Slot list: "slots=(" items separated by "," and ")". An item is a slot
// number n (100 * mainframe index + slot in the mainframe) or a range a-b of
// one mainframe, optionally followed by "=" and a module name.

#include <cstdint>
#include <string>
#include <vector>

#include "link/connections/ModuleRecord.h"
#include "link/session/OptionText.h"
#include "link/status/LinkStatus.h"

namespace qarn::link {

class LinkSession;

// Fills records from the slot list of the DriverSetup part and removes the
// list from it; without a list, scans every host for cards of cardType (not
// simulating) or fails with kSlotsRequiredWhenSimulating (simulating, unless a default slot
// is allowed). On failure records is empty; errors with texts go through the
// session's SetError.
[[nodiscard]] LinkStatus ParseSlots(LinkSession& session, OptionText& driverSetup,
                                    const std::vector<std::string>& hosts, std::int32_t cardType, bool simulate,
                                    bool defaultSlotAllowed, std::vector<ModuleRecord>& records);

}  // namespace qarn::link
