/*
 * Each code is written as its 32-bit pattern in hexadecimal and turned into the signed LinkStatus
 * by ToStatus, so the top bit alone decides whether a code is negative. Codes of one family share
 * the upper 16 bits and differ in the lower 16. The upper halves are 0xFFFF for link library
 * errors, 0x7FFF for its warnings, 0xBAAD for the RPC layer, 0x8006 for the function generator,
 * 0x8000 for the mainframe controller, and 0x8004 or 0x0004 for IVI codes. Every constant is
 * constexpr, so the codes can serve as switch labels.
 */
#pragma once
// Status codes of the link library and the function generator layer.
// 0 is success, negative an error, positive a warning. The message template
// of every code lives in StatusTables.cpp; these names are for code that
// raises or tests a particular code.

#include <cstdint>

namespace qarn::link {

using LinkStatus = std::int32_t;

// The bit pattern is kept, since C++20 defines the conversion modulo 2^32. So 0xFFFF4001 becomes
// -49151, and 0x7FFF4001 stays 2147434497.
constexpr LinkStatus ToStatus(std::uint32_t code) { return static_cast<LinkStatus>(code); }

namespace status {

// Zero is the only success value. The slot-list code tests results with != kSuccess, so a positive
// warning returned there ends the read just as an error does.
constexpr LinkStatus kSuccess = 0;

// Link library (host side).
constexpr LinkStatus kCannotReadWriteOnly = ToStatus(0xFFFF4001);
constexpr LinkStatus kPropertyTemplateNotInitialized = ToStatus(0xFFFF4002);
constexpr LinkStatus kUnknownError = ToStatus(0xFFFF4003);
constexpr LinkStatus kModulesFromDifferentAddresses = ToStatus(0xFFFF4004);
// Returned by the slot-list parser when it is simulating without a default slot and an item names
// no module.
constexpr LinkStatus kUnknownModuleType = ToStatus(0xFFFF4005);
// The slot-list reader reports a duplicate slot or a slot 0 as kIviUnknownOptionValue, with the
// key text or the item text.
constexpr LinkStatus kDuplicateSlot = ToStatus(0xFFFF4006);
constexpr LinkStatus kSlotZero = ToStatus(0xFFFF4007);
constexpr LinkStatus kModuleNotAtSlot = ToStatus(0xFFFF4008);
constexpr LinkStatus kUnableToOpenLogFile = ToStatus(0xFFFF4009);
constexpr LinkStatus kInvalidLogMode = ToStatus(0xFFFF400A);
// Raised by the slot scan with the text "No slots to connect to" when no card is found on any
// mainframe.
constexpr LinkStatus kUnableToConnect = ToStatus(0xFFFF400B);
constexpr LinkStatus kLogFileAlreadyOpen = ToStatus(0xFFFF400C);
constexpr LinkStatus kCannotWriteReadOnly = ToStatus(0xFFFF400D);
constexpr LinkStatus kInternalNullPointer = ToStatus(0xFFFF400E);
constexpr LinkStatus kFunctionNotImplemented = ToStatus(0xFFFF400F);
// Returned by the slot scan, without a SetError text, when simulating with no slot list and no
// default slot allowed.
constexpr LinkStatus kSlotsRequiredWhenSimulating = ToStatus(0xFFFF4010);
constexpr LinkStatus kSimulationVariableNotFound = ToStatus(0xFFFF4011);
constexpr LinkStatus kLogFileNotOpen = ToStatus(0xFFFF4012);
constexpr LinkStatus kLoggingModeOff = ToStatus(0xFFFF4013);
constexpr LinkStatus kDcfModuleTypeMismatch = ToStatus(0xFFFF4014);
constexpr LinkStatus kDcfMalformed = ToStatus(0xFFFF4015);
constexpr LinkStatus kDcfNotAvailable = ToStatus(0xFFFF4016);
constexpr LinkStatus kDcfVersionNotSupported = ToStatus(0xFFFF4017);
constexpr LinkStatus kInterfaceNotAvailable = ToStatus(0xFFFF4018);
constexpr LinkStatus kModuleNotFound = ToStatus(0xFFFF4019);
constexpr LinkStatus kConfigMapInconsistent = ToStatus(0xFFFF401A);
constexpr LinkStatus kNotSupportedInSimulation = ToStatus(0xFFFF401B);
constexpr LinkStatus kInvalidConfigName = ToStatus(0xFFFF401C);
constexpr LinkStatus kVirtualInstrumentInconsistent = ToStatus(0xFFFF401D);
constexpr LinkStatus kIoError = ToStatus(0xFFFF401E);
constexpr LinkStatus kIoTimeoutError = ToStatus(0xFFFF401F);
constexpr LinkStatus kNoModulesInitialized = ToStatus(0xFFFF4024);
constexpr LinkStatus kTriggersInconsistent = ToStatus(0xFFFF4025);
constexpr LinkStatus kTriggerInUse = ToStatus(0xFFFF4026);
constexpr LinkStatus kOutputTriggerNeeded = ToStatus(0xFFFF4027);
constexpr LinkStatus kErrorQueueFull = ToStatus(0xFFFF4028);
constexpr LinkStatus kOneSlotOnly = ToStatus(0xFFFF4029);
// No row in the status tables: shown as "(undefined error)".
constexpr LinkStatus kEntryTextTooLong = ToStatus(0xFFFF402A);
// These share the low halves of the first two errors but use the upper half 0x7FFF. Their top bit
// is clear, so both are positive warnings, and as numbers they never equal kCannotReadWriteOnly or
// kPropertyTemplateNotInitialized.
constexpr LinkStatus kWarnCloseError = ToStatus(0x7FFF4001);
constexpr LinkStatus kWarnPartialData = ToStatus(0x7FFF4002);

// RPC layer.
constexpr LinkStatus kRpcNotImplemented = ToStatus(0xBAAD0001);
// Every RPC code has the top bit set and is therefore negative.
constexpr LinkStatus kRpcNoMemory = ToStatus(0xBAAD0002);
constexpr LinkStatus kRpcInternal = ToStatus(0xBAAD0003);
constexpr LinkStatus kRpcUnknownNetworkError = ToStatus(0xBAAD0004);
constexpr LinkStatus kRpcNotStarted = ToStatus(0xBAAD0005);
constexpr LinkStatus kRpcNoSockets = ToStatus(0xBAAD0006);
constexpr LinkStatus kRpcTcpUnsupported = ToStatus(0xBAAD0007);
constexpr LinkStatus kRpcAddressInUse = ToStatus(0xBAAD0008);
constexpr LinkStatus kRpcAddressUnavailable = ToStatus(0xBAAD0009);
constexpr LinkStatus kRpcNoResources = ToStatus(0xBAAD000A);
constexpr LinkStatus kRpcNetworkDown = ToStatus(0xBAAD000B);
constexpr LinkStatus kRpcNetworkUnreachable = ToStatus(0xBAAD000C);
constexpr LinkStatus kRpcHostUnreachable = ToStatus(0xBAAD000D);
constexpr LinkStatus kRpcAlreadyConnected = ToStatus(0xBAAD000E);
constexpr LinkStatus kRpcConnectionRefused = ToStatus(0xBAAD000F);
constexpr LinkStatus kRpcConnectTimedOut = ToStatus(0xBAAD0010);
constexpr LinkStatus kRpcConnectionLost = ToStatus(0xBAAD0011);
constexpr LinkStatus kRpcWouldBlock = ToStatus(0xBAAD0012);
constexpr LinkStatus kRpcInProgress = ToStatus(0xBAAD0013);
constexpr LinkStatus kRpcInvalidCall = ToStatus(0xBAAD0014);
constexpr LinkStatus kRpcSendFailed = ToStatus(0xBAAD0015);
constexpr LinkStatus kRpcPartialSend = ToStatus(0xBAAD0016);
constexpr LinkStatus kRpcPartialMessage = ToStatus(0xBAAD0017);
constexpr LinkStatus kRpcNoData = ToStatus(0xBAAD0018);
constexpr LinkStatus kRpcNothingToDo = ToStatus(0xBAAD0019);
constexpr LinkStatus kRpcTimeout = ToStatus(0xBAAD001A);
constexpr LinkStatus kRpcCheckEachNode = ToStatus(0xBAAD001B);
constexpr LinkStatus kRpcDuplicateEntry = ToStatus(0xBAAD001C);
constexpr LinkStatus kRpcInvalidHandle = ToStatus(0xBAAD001D);
constexpr LinkStatus kRpcUnknownIndex = ToStatus(0xBAAD001E);
constexpr LinkStatus kRpcInvalidAddress = ToStatus(0xBAAD001F);
constexpr LinkStatus kRpcInvalidSocket = ToStatus(0xBAAD0020);
constexpr LinkStatus kRpcInvalidBuffer = ToStatus(0xBAAD0021);
constexpr LinkStatus kRpcDecodeFailed = ToStatus(0xBAAD0022);
constexpr LinkStatus kRpcSizeNotSupported = ToStatus(0xBAAD0023);
constexpr LinkStatus kRpcBadFormat = ToStatus(0xBAAD0024);
constexpr LinkStatus kRpcBadResponse = ToStatus(0xBAAD0025);
constexpr LinkStatus kRpcResponseMismatch = ToStatus(0xBAAD0026);
constexpr LinkStatus kRpcOnlyDuringInit = ToStatus(0xBAAD0027);
constexpr LinkStatus kRpcLockHeld = ToStatus(0xBAAD0028);
constexpr LinkStatus kRpcLockNotHeld = ToStatus(0xBAAD0029);
constexpr LinkStatus kRpcInvalidTime = ToStatus(0xBAAD002A);
constexpr LinkStatus kRpcArrayTooLong = ToStatus(0xBAAD002B);
constexpr LinkStatus kRpcArgumentMismatch = ToStatus(0xBAAD002C);
constexpr LinkStatus kRpcPermissionDenied = ToStatus(0xBAAD002D);
// Sent by cards and controllers only, never raised on the host side.
constexpr LinkStatus kNotSupportedOnResource = ToStatus(0xBAADF00D);

// Function generator implementation (host side).
constexpr LinkStatus kSequenceArraysDiffer = ToStatus(0x80064001);
// These use the upper half 0x8006 with low halves 0x4xxx. The card firmware codes below share that
// upper half but use 0x8xxx low halves.
constexpr LinkStatus kInvalidLoopCount = ToStatus(0x80064002);
constexpr LinkStatus kInvalidWaveformData = ToStatus(0x80064003);

// Function generator card firmware (the ones the host names).
constexpr LinkStatus kCardInvalidValue = ToStatus(0x80068003);
constexpr LinkStatus kCardUnknownChannel = ToStatus(0x80068004);
constexpr LinkStatus kCardIncorrectPassword = ToStatus(0x80068007);
constexpr LinkStatus kCardCalSetMissing = ToStatus(0x80068008);
constexpr LinkStatus kCardInvalidConfigName = ToStatus(0x80068009);
constexpr LinkStatus kCardConfigNotFound = ToStatus(0x8006800A);
constexpr LinkStatus kCardConfigExists = ToStatus(0x8006800E);
constexpr LinkStatus kCardRangeInvalid = ToStatus(0x8006800F);
constexpr LinkStatus kCardWaveformInUse = ToStatus(0x80068010);
constexpr LinkStatus kCardSequenceInUse = ToStatus(0x80068011);
constexpr LinkStatus kCardWaveformInvalid = ToStatus(0x80068013);
constexpr LinkStatus kCardNoWaveforms = ToStatus(0x80068014);
constexpr LinkStatus kCardWaveformTooShort = ToStatus(0x80068015);
constexpr LinkStatus kCardWaveformNotQuantum = ToStatus(0x80068016);
constexpr LinkStatus kCardSequenceInvalid = ToStatus(0x80068017);
constexpr LinkStatus kCardNoSequences = ToStatus(0x80068018);
constexpr LinkStatus kCardSequenceTooSmall = ToStatus(0x80068019);
constexpr LinkStatus kCardInvalidWhileGenerating = ToStatus(0x8006801C);

// Mainframe controller firmware (the ones the host names).
constexpr LinkStatus kControllerInvalidArguments = ToStatus(0x80008003);
constexpr LinkStatus kControllerResourceBusy = ToStatus(0x8000800B);

// IVI-defined codes raised by the link library and the implementation.
constexpr LinkStatus kIviDriverErrorCode = ToStatus(0x80044002);
// The IVI errors use the upper half 0x8004 and are negative. The warnings further down use 0x0004
// and are positive; for example, 0x00047065 is 290917.
constexpr LinkStatus kIviCannotRecover = ToStatus(0x80047000);
constexpr LinkStatus kIviInstrumentError = ToStatus(0x80047001);
constexpr LinkStatus kIviCannotOpenFile = ToStatus(0x80047002);
constexpr LinkStatus kIviErrorReadingFile = ToStatus(0x80047003);
constexpr LinkStatus kIviErrorWritingFile = ToStatus(0x80047004);
constexpr LinkStatus kIviInvalidPathname = ToStatus(0x8004700B);
constexpr LinkStatus kIviInvalidValue = ToStatus(0x80047010);
constexpr LinkStatus kIviNotClassCompliantMethod = ToStatus(0x80047011);
constexpr LinkStatus kIviAttributeNotSupported = ToStatus(0x80047012);
constexpr LinkStatus kIviNotClassCompliantValue = ToStatus(0x80047013);
constexpr LinkStatus kIviNotInitialized = ToStatus(0x8004701D);
constexpr LinkStatus kIviUnknownChannelName = ToStatus(0x80047020);
constexpr LinkStatus kIviTooManyFiles = ToStatus(0x80047023);
constexpr LinkStatus kIviChannelNameRequired = ToStatus(0x80047044);
constexpr LinkStatus kIviMissingOptionName = ToStatus(0x80047049);
constexpr LinkStatus kIviMissingOptionValue = ToStatus(0x8004704A);
constexpr LinkStatus kIviUnknownOptionName = ToStatus(0x8004704B);
// Returned by ParseBoolOption for an unrecognised boolean and by the slot-list reader for every
// refused item, each time with the offending text through SetError.
constexpr LinkStatus kIviUnknownOptionValue = ToStatus(0x8004704C);
// The LinkSession constructor throws this code inside a QARNException.
constexpr LinkStatus kIviOutOfMemory = ToStatus(0x80047056);
constexpr LinkStatus kIviOperationInProgress = ToStatus(0x80047057);
constexpr LinkStatus kIviNullPointer = ToStatus(0x80047058);
constexpr LinkStatus kIviUnexpectedResponse = ToStatus(0x80047059);
constexpr LinkStatus kIviFileNotFound = ToStatus(0x8004705B);
constexpr LinkStatus kIviInvalidFileFormat = ToStatus(0x8004705C);
constexpr LinkStatus kIviStatusNotAvailable = ToStatus(0x8004705D);
constexpr LinkStatus kIviIdQueryFailed = ToStatus(0x8004705E);
constexpr LinkStatus kIviResetFailed = ToStatus(0x8004705F);
constexpr LinkStatus kIviUnknownResource = ToStatus(0x80047060);
constexpr LinkStatus kIviAlreadyInitialized = ToStatus(0x80047061);
// Returned by LinkSession::SetSimulate when simulation is switched off while it is locked.
constexpr LinkStatus kIviSimulationStateFixed = ToStatus(0x80047062);
constexpr LinkStatus kIviWarnIdQueryNotSupported = ToStatus(0x00047065);
constexpr LinkStatus kIviWarnResetNotSupported = ToStatus(0x00047066);
constexpr LinkStatus kIviWarnSelfTestNotSupported = ToStatus(0x00047067);
constexpr LinkStatus kIviWarnErrorQueryNotSupported = ToStatus(0x00047068);
constexpr LinkStatus kIviWarnRevisionQueryNotSupported = ToStatus(0x00047069);

}  // namespace status
}  // namespace qarn::link
