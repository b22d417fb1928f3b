/*
 * Gives each message id in the driver's error vocabulary a constant name, so report calls can name
 * a message instead of writing its number. Every name is an inline constexpr, so each unit that
 * includes the header shares one definition and can use the names in constant expressions.
 */
#pragma once
// Names of the message ids (the numbers are the driver's published error
// vocabulary).

#include "framework/errors/MessageId.h"

namespace qarn::framework::messages {

// Success is id 1, not 0, so a zero id has no name in this list and cannot be mistaken for success
// by looking it up here.
inline constexpr MessageId kSuccess = 1;
inline constexpr MessageId kUnrecoverableFailure = 2;
inline constexpr MessageId kInstrumentStatusError = 3;
inline constexpr MessageId kCannotOpenFile = 4;
inline constexpr MessageId kFileReadError = 5;
inline constexpr MessageId kFileWriteError = 6;
inline constexpr MessageId kInvalidPathName = 7;
inline constexpr MessageId kInvalidValue = 8;
inline constexpr MessageId kMethodNotSupported = 9;
inline constexpr MessageId kPropertyNotSupported = 10;
inline constexpr MessageId kEnumValueNotSupported = 11;
inline constexpr MessageId kNotInitialized = 12;
inline constexpr MessageId kUnknownChannelName = 13;
inline constexpr MessageId kTooManyFilesOpen = 14;
inline constexpr MessageId kChannelNameRequired = 15;
inline constexpr MessageId kMissingOptionName = 16;
inline constexpr MessageId kMissingOptionValue = 17;
inline constexpr MessageId kUnknownOptionName = 18;
inline constexpr MessageId kUnknownOptionValue = 19;
inline constexpr MessageId kOutOfMemory = 20;
inline constexpr MessageId kOperationInProgress = 21;
inline constexpr MessageId kNullPointer = 22;
inline constexpr MessageId kUnexpectedResponse = 23;
inline constexpr MessageId kFileNotFound = 24;
inline constexpr MessageId kInvalidFileFormat = 25;
inline constexpr MessageId kStatusNotAvailable = 26;
inline constexpr MessageId kIdQueryFailed = 27;
inline constexpr MessageId kResetFailed = 28;
inline constexpr MessageId kUnknownResource = 29;
inline constexpr MessageId kAlreadyInitialized = 30;
inline constexpr MessageId kSimulationStateLocked = 31;
inline constexpr MessageId kSelectorLevelsInvalid = 32;
inline constexpr MessageId kSelectorRangeInvalid = 33;
inline constexpr MessageId kUnknownNameInSelector = 34;
inline constexpr MessageId kBadlyFormedSelector = 35;
inline constexpr MessageId kUnknownPhysicalSelector = 36;
inline constexpr MessageId kIdQueryNotSupported = 37;
inline constexpr MessageId kResetNotSupported = 38;
inline constexpr MessageId kSelfTestNotSupported = 39;
inline constexpr MessageId kErrorQueryNotSupported = 40;
inline constexpr MessageId kFirmwareRevisionQueryNotSupported = 41;
// The numbering jumps from 41 to 45 and nothing here is named 42, 43 or 44, so code that maps ids
// to texts must not treat the ids as contiguous or as array indices.
inline constexpr MessageId kIOError = 45;
inline constexpr MessageId kIOTimeout = 46;
inline constexpr MessageId kModelNotSupported = 47;
inline constexpr MessageId kWrappedDriverError = 48;
inline constexpr MessageId kNoClassCompliantValue = 49;
// Ids 50 to 55 continue the sequence without a gap, so a new name goes after 55 unless it takes
// one of the unnamed numbers 42 to 44.
inline constexpr MessageId kText = 50;
inline constexpr MessageId kTriggerSourceNotSoftware = 51;
inline constexpr MessageId kNoWaveformsAvailable = 52;
inline constexpr MessageId kWaveformInUse = 53;
inline constexpr MessageId kNoSequencesAvailable = 54;
inline constexpr MessageId kSequenceInUse = 55;

}  // namespace qarn::framework::messages
