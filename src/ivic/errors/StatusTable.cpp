/*
 * Holds the fixed status table as a constant array and hands it out as a span. IviCError.cpp
 * builds its HRESULT-to-status and status-to-text maps from these rows on first use.
 */
#include "ivic/errors/StatusTable.h"

namespace qarn::ivic {
namespace {

// The bits are converted modularly, so a code with the high bit set counts as a failure under
// SUCCEEDED, while rows such as 0x00047065 stay non-negative.
constexpr HRESULT Hr(uint32_t bits) { return static_cast<HRESULT>(bits); }
// Positive statuses such as 0x3FFA0065 are not VI_SUCCESS, so HrToViStatus still records them on
// the session with their text.
constexpr ViStatus St(uint32_t bits) { return static_cast<ViStatus>(bits); }
// Marks the face's own statuses. IviCStatusMap skips these rows, so only direct reports reach
// them, such as the attribute map's refusals with 0xBFFA000C, 0xBFFA000D, 0xBFFA000E and
// 0xBFFA0015.
constexpr std::nullopt_t kFaceOnly = std::nullopt;

// The double braces open the std::array and its inner C array. kStatusRowCount must match the rows
// written: an extra row fails to compile, and a missing one leaves a value-initialized row at the
// end, with no HRESULT, status 0 and empty text. Order matters where codes repeat, because both
// maps keep the first row they meet. The first row pairs S_OK with status 0, so
// LookupIviCMessage(0) gives "Success.", though MapHResult answers S_OK before any lookup.
constexpr std::array<StatusRow, kStatusRowCount> kRows{{
    {Hr(0x00000000), St(0x00000000), "Success."},
    {Hr(0x00047065), St(0x3FFA0065), "ID Query is not supported by this instrument."},
    {Hr(0x00047066), St(0x3FFA0066), "Reset is not supported by this instrument."},
    {Hr(0x00047067), St(0x3FFA0067), "Self test is not supported by this instrument."},
    {Hr(0x00047068), St(0x3FFA0068), "Error query is not supported by this instrument."},
    {Hr(0x00047069), St(0x3FFA0069), "Firmware revision query is not supported by this instrument."},
    {Hr(0x80047000), St(0xBFFA0000), "Failure cannot recover."},
    {Hr(0x80047001), St(0xBFFA0001), "Instrument error detected.  Use ErrorQuery() to determine the error(s)."},
    {Hr(0x80047002), St(0xBFFA0002), "Cannot open file."},
    {Hr(0x80047003), St(0xBFFA0003), "Error reading file."},
    {Hr(0x80047004), St(0xBFFA0004), "Error writing file."},
    {Hr(0x8004700B), St(0xBFFA000B), "The pathname is invalid."},
    {kFaceOnly, St(0xBFFA000C), "Attribute ID not recognized."},
    {kFaceOnly, St(0xBFFA000D), "Attribute is read-only."},
    {kFaceOnly, St(0xBFFA000E), "Attribute is write-only."},
    {Hr(0x80047010), St(0xBFFA0010), "Invalid value (%1) for method %2, parameter %3."},
    {Hr(0x80047011), St(0xBFFA0011), "Does not support this class-compliant feature: method %1"},
    {Hr(0x80047012), St(0xBFFA0012), "Does not support this class-compliant feature: property %1."},
    {Hr(0x80047013), St(0xBFFA0013),
     "Does not support this class-compliant feature:  (enumeration) value %1 passed as the value "
     "for parameter %2 in method %3."},
    {kFaceOnly, St(0xBFFA0015), "Wrong attribute accessor invoked for attribute type."},
    {Hr(0x8004701D), St(0xBFFA001D), "A connection to the instrument has not been established."},
    {Hr(0x80047020), St(0xBFFA0020), "Unknown channel name."},
    {Hr(0x80047023), St(0xBFFA0023), "Too many files are open."},
    {Hr(0x80047044), St(0xBFFA0044), "A channel name is required."},
    {Hr(0x80047049), St(0xBFFA0049), "The option string is missing an option name."},
    {Hr(0x8004704A), St(0xBFFA004A), "The option string is missing an option value."},
    {Hr(0x8004704B), St(0xBFFA004B), "The %1 name in the option string is unknown."},
    {Hr(0x8004704C), St(0xBFFA004C), "The %1 value in the option string is unknown."},
    {Hr(0x80047056), St(0xBFFA0056), "Could not allocate necessary memory."},
    {Hr(0x80047057), St(0xBFFA0057), "Operation in progress."},
    {Hr(0x80047058), St(0xBFFA0058), "Null pointer passed for method %1, parameter %2."},
    {Hr(0x80047059), St(0xBFFA0059), "Unexpected response from instrument."},
    {Hr(0x8004705B), St(0xBFFA005B), "File not found."},
    {Hr(0x8004705C), St(0xBFFA005C), "Invalid file format."},
    {Hr(0x8004705D), St(0xBFFA005D), "The instrument status is not available."},
    {Hr(0x8004705E), St(0xBFFA005E), "Instrument ID query failed."},
    {Hr(0x8004705F), St(0xBFFA005F), "Instrument reset failed."},
    {Hr(0x80047060), St(0xBFFA0060), "Unknown resource."},
    {Hr(0x80047061), St(0xBFFA0061), "The driver is already initialized."},
    {Hr(0x80047062), St(0xBFFA0062), "The simulation state cannot be changed."},
    {Hr(0x80047063), St(0xBFFA0063),
     "The number of levels in the selector is not valid for the %1 repeated capability."},
    {Hr(0x80047064), St(0xBFFA0064), "The range %1 is not valid for the repeated capability %2."},
    {Hr(0x80047065), St(0xBFFA0065), "Unknown name in selector."},
    {Hr(0x80047066), St(0xBFFA0066), "The repeated capability selector is badly-formed."},
    {Hr(0x80047067), St(0xBFFA0067), "Unknown physical repeated capability selector."},
    {Hr(0x80041001), St(0xBFFA1001), "The trigger source is not set to software trigger."},
    {kFaceOnly, St(0xBFFA1190), "Invalid session handle."},
    {Hr(0x80042004), St(0xBFFA2004), "The function generator's waveform memory is full."},
    {Hr(0x80042008), St(0xBFFA2008), "The waveform is currently in use."},
    {Hr(0x80042009), St(0xBFFA2009), "The function generator sequence memory is full."},
    {Hr(0x8004200D), St(0xBFFA200D), "The sequence is currently in use."},
    {Hr(0x80044001), St(0xBFFA4001),
     "The Fgens configuration for %1 has the value %2 - there is no class compliant "
     "representation for it."},
    {Hr(0x80044002), St(0xBFFA4002), "%1"},
    {Hr(0x80044214), St(0xBFFA4214), "IO error: %1."},
    {Hr(0x80044215), St(0xBFFA4215), "IO timeout error: %1."},
    {Hr(0x80044216), St(0xBFFA4216), "Instrument model does not support this feature: %1."},
    {Hr(0x80044218), St(0xBFFA4218), "Error in call to wrapped driver: ViStatus = %1."},
}};

}  // namespace

// Converts to a span over the static array with no copy. The rows and their string_view texts stay
// valid for the whole program, which lets the message map hold views into them.
std::span<const StatusRow, kStatusRowCount> StatusRows() noexcept { return kRows; }

}  // namespace qarn::ivic
