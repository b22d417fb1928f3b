#pragma once
// The one value the face keeps between calls: the card's serial number, in
// an entry of the driver node's cache map. The entry is consulted only while
// the framework's Cache flag is on; Reset, Cache switched off and Close drop
// it, and so does every switch of simulation (the text in simulation is a
// placeholder, not the card's number).

#include <string_view>

#include "compat/base/Types.h"
#include "framework/cache/CacheEntry.h"
#include "framework/driver/CDriver.h"

namespace qarn::comface {

inline constexpr std::string_view kSerialNumberKey = "IQARNFgenPlatform.SerialNumber";

// With Cache on: the entry, made invalid when missing. With Cache off: null,
// and no entry is made.
framework::CCacheEntry<BSTR>* SerialNumberEntry(framework::CDriver& driver);

// Marks the entry invalid when there is one; makes none.
void InvalidateSerialNumber(framework::CDriver& driver) noexcept;

// Keeps a successful answer. A copy that cannot be made leaves the entry
// invalid: the caller still has the answer, the next call asks again.
void StoreSerialNumber(framework::CCacheEntry<BSTR>& entry, BSTR text) noexcept;

}  // namespace qarn::comface
