/*
 * Holds the data behind ReportLibraryError's lookup: each row pairs a link status with a message
 * id and the number of the record's argument texts that message inserts. ReportResultOf searches
 * InherentErrorMap first and ClassErrorMap only when that finds nothing, row by row from the top
 * until the end mark.
 */
#include "driver/results/LibraryErrorMap.h"

#include "framework/errors/Messages.h"

namespace qarn::driver {
namespace {

namespace m = framework::messages;

// Casting from uint32_t lets each code be written as the unsigned hex pattern it has, with its
// bits kept in the LinkStatus, and constexpr keeps the tables constant data.
constexpr link::LinkStatus Code(uint32_t bits) { return static_cast<link::LinkStatus>(bits); }

}  // namespace

// The bound must cover the rows plus the end mark, and one initializer too many fails to compile.
// insertCount must be 0 to 3, the counts ReportLibraryError has cases for; the kInvalidValue row,
// for one, makes it read arguments 0, 1 and 2.
const LibraryErrorMapEntry InherentErrorMap[36] = {
    {Code(0x80047061), m::kAlreadyInitialized, 0},
    {Code(0x8004704B), m::kUnknownOptionName, 1},
    {Code(0x8004704C), m::kUnknownOptionValue, 1},
    {Code(0x80047066), m::kBadlyFormedSelector, 0},
    {Code(0x80047062), m::kSimulationStateLocked, 0},
    {Code(0x80047002), m::kCannotOpenFile, 0},
    {Code(0x80047000), m::kUnrecoverableFailure, 0},
    {Code(0x80047044), m::kChannelNameRequired, 0},
    {Code(0x8004705B), m::kFileNotFound, 0},
    {Code(0x8004705E), m::kIdQueryFailed, 0},
    {Code(0x80047001), m::kInstrumentStatusError, 0},
    {Code(0x8004705C), m::kInvalidFileFormat, 0},
    {Code(0x80047063), m::kSelectorLevelsInvalid, 1},
    {Code(0x8004700B), m::kInvalidPathName, 0},
    {Code(0x80047064), m::kSelectorRangeInvalid, 2},
    {Code(0x80047010), m::kInvalidValue, 3},
    {Code(0x80047011), m::kMethodNotSupported, 1},
    {Code(0x80047049), m::kMissingOptionName, 0},
    {Code(0x8004704A), m::kMissingOptionValue, 0},
    {Code(0x8004701D), m::kNotInitialized, 0},
    {Code(0x80047058), m::kNullPointer, 2},
    {Code(0x80047057), m::kOperationInProgress, 0},
    {Code(0x80047056), m::kOutOfMemory, 0},
    {Code(0x80047012), m::kPropertyNotSupported, 1},
    {Code(0x80047003), m::kFileReadError, 0},
    {Code(0x8004705F), m::kResetFailed, 0},
    {Code(0x80047060), m::kUnknownResource, 0},
    {Code(0x8004705D), m::kStatusNotAvailable, 0},
    {Code(0x80047023), m::kTooManyFilesOpen, 0},
    {Code(0x80047059), m::kUnexpectedResponse, 0},
    {Code(0x80047020), m::kUnknownChannelName, 0},
    {Code(0x80047065), m::kUnknownNameInSelector, 0},
    {Code(0x80047067), m::kUnknownPhysicalSelector, 0},
    {Code(0x80047013), m::kEnumValueNotSupported, 3},
    {Code(0x80047004), m::kFileWriteError, 0},
    {kEndOfMap, 0, 0},
};

// A code listed in both tables would report the inherent row's message, since that table is
// searched first.
const LibraryErrorMapEntry ClassErrorMap[6] = {
    {Code(0x80060001), m::kNoSequencesAvailable, 0}, {Code(0x80060002), m::kNoWaveformsAvailable, 0},
    {Code(0x80060003), m::kSequenceInUse, 0},        {Code(0x80060004), m::kTriggerSourceNotSoftware, 0},
    {Code(0x80060005), m::kWaveformInUse, 0},        {kEndOfMap, 0, 0},
};

}  // namespace qarn::driver
