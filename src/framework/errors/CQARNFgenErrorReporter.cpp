/*
 * Implements the driver's reporter by turning each typed report into a call of ReportMessageEx
 * with one message id from messages, the caller's extra text and up to three inserts. It also
 * fills COM error information for a message through SetErrorInfoForMessage. Values that are not
 * already text become insert strings here first: a bool as True or False, a null narrow string as
 * empty text, a UTF-16 pointer as UTF-8. Members whose inserts need allocation or calls such as
 * ContextMember run inside Guarded, so an exception there returns an HRESULT instead of escaping.
 * Members that only pass on the views they got call ReportMessageEx directly.
 */
#include "framework/errors/CQARNFgenErrorReporter.h"

#include <cstdint>

#include "compat/automation/ErrorDescription.h"
#include "compat/text/TextConversion.h"
#include "framework/errors/ErrorInfoSetter.h"
#include "framework/errors/Guarded.h"
#include "framework/errors/MessageTable.h"
#include "framework/errors/Messages.h"
#include "framework/errors/ValueText.h"

namespace qarn::framework {
namespace m = messages;
namespace {

// Passed as the help file of every message; SetComErrorInfo attaches it only when the message's
// help context is nonzero, so a message with context 0 carries no help file.
constexpr std::u16string_view kHelpFile = u"QARNFgen.chm";

// Insert text for a bool value: true gives True, false gives False.
std::string BoolText(bool value) { return value ? "True" : "False"; }

// A null pointer becomes empty text, because building a std::string from a null pointer is
// undefined.
std::string NarrowText(const char* value) { return value != nullptr ? value : ""; }

// A value below 65536 is a string-resource id; the module has no string
// table, so it reads as the empty text.
std::string Utf16Text(const char16_t* value) {
  constexpr uintptr_t kResourceIdLimit = 65536;
  // The test is on the pointer value, not on the text it points to, so a null pointer also falls
  // below the limit and yields empty text.
  if (reinterpret_cast<uintptr_t>(value) < kResourceIdLimit) {
    return {};
  }
  return compat::Utf8FromOleString(value);
}

}  // namespace

// Builds the COM error record for a message whose text is already expanded. The table gives its
// HRESULT and help context, the text becomes the description, and the driver's class id and the
// running member's interface id fill the source and the GUID.
HRESULT CQARNFgenErrorReporter::SetErrorInfoForMessage(MessageId id, std::string_view text) {
  // An id missing from the table maps to E_UNEXPECTED with help context 0, which leaves the record
  // without a help file.
  const MessageMapping mapping = MessageHResultTable(id);
  ErrorInfoFields fields;
  fields.sourceClassId = GetDriverClassId();
  // The description arrives as UTF-8, and COM error information takes UTF-16.
  fields.description = compat::Utf8ToUtf16(text);
  fields.helpContext = mapping.helpContext;
  fields.helpFile = kHelpFile;
  fields.interfaceId = ContextInterfaceId();
  fields.hr = mapping.hr;
  // Returns mapping.hr, or DISP_E_EXCEPTION when that is 0; if the record could not be built, the
  // HRESULT is still returned.
  return SetComErrorInfo(fields);
}

HRESULT CQARNFgenErrorReporter::ReportIOError(std::string_view extra) {
  // The text from TakeErrorDescription is the single insert, and taking it runs inside Guarded
  // together with the report.
  return Guarded([&] { return ReportMessageEx(m::kIOError, extra, compat::TakeErrorDescription()); });
}
HRESULT CQARNFgenErrorReporter::ReportIOTimeout(std::string_view extra) {
  return Guarded([&] { return ReportMessageEx(m::kIOTimeout, extra, compat::TakeErrorDescription()); });
}
HRESULT CQARNFgenErrorReporter::ReportModelNotSupported(std::string_view feature, std::string_view extra) {
  // The caller's view goes through as the only insert; no conversion happens here, so the call is
  // not wrapped in Guarded.
  return ReportMessageEx(m::kModelNotSupported, extra, feature);
}
HRESULT CQARNFgenErrorReporter::ReportMethodNotSupported(std::string_view method, std::string_view extra) {
  return ReportMessageEx(m::kMethodNotSupported, extra, method);
}
HRESULT CQARNFgenErrorReporter::ReportMethodNotSupported(std::string_view extra) {
  // Without a method name, ContextMember() supplies the name of the running member as the insert.
  return Guarded([&] { return ReportMessageEx(m::kMethodNotSupported, extra, ContextMember()); });
}
HRESULT CQARNFgenErrorReporter::ReportPropertyNotSupported(std::string_view property, std::string_view extra) {
  return ReportMessageEx(m::kPropertyNotSupported, extra, property);
}
HRESULT CQARNFgenErrorReporter::ReportPropertyNotSupported(std::string_view extra) {
  return Guarded([&] { return ReportMessageEx(m::kPropertyNotSupported, extra, ContextMember()); });
}

HRESULT CQARNFgenErrorReporter::ReportInvalidValue(std::string_view method, std::string_view parameter, bool value,
                                                   std::string_view extra) {
  // Inserts go in the order value, method, parameter; the bool is first written as True or False.
  return Guarded([&] { return ReportMessageEx(m::kInvalidValue, extra, BoolText(value), method, parameter); });
}
HRESULT CQARNFgenErrorReporter::ReportInvalidValue(std::string_view method, std::string_view parameter, int32_t value,
                                                   std::string_view extra) {
  // Int32Text from ValueText writes the number as text; the insert order is the same as in the
  // bool overload.
  return Guarded([&] { return ReportMessageEx(m::kInvalidValue, extra, Int32Text(value), method, parameter); });
}
HRESULT CQARNFgenErrorReporter::ReportInvalidValue(std::string_view method, std::string_view parameter, double value,
                                                   std::string_view extra) {
  return Guarded([&] { return ReportMessageEx(m::kInvalidValue, extra, DoubleText(value), method, parameter); });
}
HRESULT CQARNFgenErrorReporter::ReportInvalidValue(std::string_view method, std::string_view parameter,
                                                   const char* value, std::string_view extra) {
  // A null char pointer reports an empty value.
  return Guarded([&] { return ReportMessageEx(m::kInvalidValue, extra, NarrowText(value), method, parameter); });
}
HRESULT CQARNFgenErrorReporter::ReportInvalidValue(std::string_view method, std::string_view parameter,
                                                   const char16_t* value, std::string_view extra) {
  // A UTF-16 value that is null or below 65536 reports an empty value; any other value is
  // converted to UTF-8 first.
  return Guarded([&] { return ReportMessageEx(m::kInvalidValue, extra, Utf16Text(value), method, parameter); });
}
HRESULT CQARNFgenErrorReporter::ReportInvalidValue(std::string_view method, std::string_view parameter,
                                                   const std::string& value, std::string_view extra) {
  // The value is already a std::string, so it passes unchanged and without Guarded.
  return ReportMessageEx(m::kInvalidValue, extra, value, method, parameter);
}
HRESULT CQARNFgenErrorReporter::ReportInvalidValue(std::string_view parameter, bool value, std::string_view extra) {
  // Forwards to the overload with a method name and uses ContextMember() for it, so the value text
  // and the insert order match that overload.
  return Guarded([&] { return ReportInvalidValue(ContextMember(), parameter, value, extra); });
}
HRESULT CQARNFgenErrorReporter::ReportInvalidValue(std::string_view parameter, int32_t value, std::string_view extra) {
  return Guarded([&] { return ReportInvalidValue(ContextMember(), parameter, value, extra); });
}
HRESULT CQARNFgenErrorReporter::ReportInvalidValue(std::string_view parameter, double value, std::string_view extra) {
  return Guarded([&] { return ReportInvalidValue(ContextMember(), parameter, value, extra); });
}
HRESULT CQARNFgenErrorReporter::ReportInvalidValue(std::string_view parameter, const char* value,
                                                   std::string_view extra) {
  return Guarded([&] { return ReportInvalidValue(ContextMember(), parameter, value, extra); });
}
HRESULT CQARNFgenErrorReporter::ReportInvalidValue(std::string_view parameter, const char16_t* value,
                                                   std::string_view extra) {
  return Guarded([&] { return ReportInvalidValue(ContextMember(), parameter, value, extra); });
}
HRESULT CQARNFgenErrorReporter::ReportInvalidValue(std::string_view parameter, const std::string& value,
                                                   std::string_view extra) {
  // Guarded here covers ContextMember() and the forwarded call, since this overload does no
  // conversion of its own.
  return Guarded([&] { return ReportInvalidValue(ContextMember(), parameter, value, extra); });
}

HRESULT CQARNFgenErrorReporter::ReportAlreadyInitialized(std::string_view extra) {
  // This report passes no inserts, only the extra text.
  return ReportMessageEx(m::kAlreadyInitialized, extra);
}
HRESULT CQARNFgenErrorReporter::ReportUnknownOptionName(std::string_view name, std::string_view extra) {
  return ReportMessageEx(m::kUnknownOptionName, extra, name);
}
HRESULT CQARNFgenErrorReporter::ReportUnknownOptionValue(std::string_view value, std::string_view extra) {
  return ReportMessageEx(m::kUnknownOptionValue, extra, value);
}
HRESULT CQARNFgenErrorReporter::ReportBadlyFormedSelector(std::string_view extra) {
  return ReportMessageEx(m::kBadlyFormedSelector, extra);
}
HRESULT CQARNFgenErrorReporter::ReportSimulationStateLocked(std::string_view extra) {
  return ReportMessageEx(m::kSimulationStateLocked, extra);
}
HRESULT CQARNFgenErrorReporter::ReportCannotOpenFile(std::string_view extra) {
  return ReportMessageEx(m::kCannotOpenFile, extra);
}
HRESULT CQARNFgenErrorReporter::ReportUnrecoverableFailure(std::string_view extra) {
  return ReportMessageEx(m::kUnrecoverableFailure, extra);
}
HRESULT CQARNFgenErrorReporter::ReportChannelNameRequired(std::string_view extra) {
  return ReportMessageEx(m::kChannelNameRequired, extra);
}
HRESULT CQARNFgenErrorReporter::ReportFileNotFound(std::string_view extra) {
  return ReportMessageEx(m::kFileNotFound, extra);
}
HRESULT CQARNFgenErrorReporter::ReportIdQueryFailed(std::string_view extra) {
  return ReportMessageEx(m::kIdQueryFailed, extra);
}
HRESULT CQARNFgenErrorReporter::ReportInstrumentStatusError(std::string_view extra) {
  return ReportMessageEx(m::kInstrumentStatusError, extra);
}
HRESULT CQARNFgenErrorReporter::ReportInvalidFileFormat(std::string_view extra) {
  return ReportMessageEx(m::kInvalidFileFormat, extra);
}
HRESULT CQARNFgenErrorReporter::ReportSelectorLevelsInvalid(std::string_view repeatedCapability,
                                                            std::string_view extra) {
  // The repeated capability name is the only insert.
  return ReportMessageEx(m::kSelectorLevelsInvalid, extra, repeatedCapability);
}
HRESULT CQARNFgenErrorReporter::ReportInvalidPathName(std::string_view extra) {
  return ReportMessageEx(m::kInvalidPathName, extra);
}
HRESULT CQARNFgenErrorReporter::ReportSelectorRangeInvalid(std::string_view range, std::string_view repeatedCapability,
                                                           std::string_view extra) {
  // Two inserts: the range first, the repeated capability second.
  return ReportMessageEx(m::kSelectorRangeInvalid, extra, range, repeatedCapability);
}
HRESULT CQARNFgenErrorReporter::ReportMissingOptionName(std::string_view extra) {
  return ReportMessageEx(m::kMissingOptionName, extra);
}
HRESULT CQARNFgenErrorReporter::ReportMissingOptionValue(std::string_view extra) {
  return ReportMessageEx(m::kMissingOptionValue, extra);
}
HRESULT CQARNFgenErrorReporter::ReportNotInitialized(std::string_view extra) {
  return ReportMessageEx(m::kNotInitialized, extra);
}
HRESULT CQARNFgenErrorReporter::ReportNullPointer(std::string_view parameter, std::string_view extra) {
  // ContextMember() fills the method insert, which comes ahead of the parameter name.
  return Guarded([&] { return ReportMessageEx(m::kNullPointer, extra, ContextMember(), parameter); });
}
HRESULT CQARNFgenErrorReporter::ReportNullPointer(std::string_view method, std::string_view parameter,
                                                  std::string_view extra) {
  // Same inserts as the overload above, with the caller's method name in place of ContextMember().
  return ReportMessageEx(m::kNullPointer, extra, method, parameter);
}
HRESULT CQARNFgenErrorReporter::ReportOperationInProgress(std::string_view extra) {
  return ReportMessageEx(m::kOperationInProgress, extra);
}
HRESULT CQARNFgenErrorReporter::ReportOutOfMemory(std::string_view extra) {
  return ReportMessageEx(m::kOutOfMemory, extra);
}
HRESULT CQARNFgenErrorReporter::ReportFileReadError(std::string_view extra) {
  return ReportMessageEx(m::kFileReadError, extra);
}
HRESULT CQARNFgenErrorReporter::ReportResetFailed(std::string_view extra) {
  return ReportMessageEx(m::kResetFailed, extra);
}
HRESULT CQARNFgenErrorReporter::ReportUnknownResource(std::string_view extra) {
  return ReportMessageEx(m::kUnknownResource, extra);
}
HRESULT CQARNFgenErrorReporter::ReportStatusNotAvailable(std::string_view extra) {
  return ReportMessageEx(m::kStatusNotAvailable, extra);
}
HRESULT CQARNFgenErrorReporter::ReportTooManyFilesOpen(std::string_view extra) {
  return ReportMessageEx(m::kTooManyFilesOpen, extra);
}
HRESULT CQARNFgenErrorReporter::ReportUnexpectedResponse(std::string_view extra) {
  return ReportMessageEx(m::kUnexpectedResponse, extra);
}
HRESULT CQARNFgenErrorReporter::ReportUnknownChannelName(std::string_view extra) {
  return ReportMessageEx(m::kUnknownChannelName, extra);
}
HRESULT CQARNFgenErrorReporter::ReportUnknownNameInSelector(std::string_view extra) {
  return ReportMessageEx(m::kUnknownNameInSelector, extra);
}
HRESULT CQARNFgenErrorReporter::ReportUnknownPhysicalSelector(std::string_view extra) {
  return ReportMessageEx(m::kUnknownPhysicalSelector, extra);
}
HRESULT CQARNFgenErrorReporter::ReportEnumValueNotSupported(std::string_view value, std::string_view parameter,
                                                            std::string_view extra) {
  // The insert order is value, parameter, method, so here the method comes last, unlike in
  // ReportInvalidValue.
  return Guarded([&] { return ReportMessageEx(m::kEnumValueNotSupported, extra, value, parameter, ContextMember()); });
}
HRESULT CQARNFgenErrorReporter::ReportEnumValueNotSupported(std::string_view value, std::string_view parameter,
                                                            std::string_view method, std::string_view extra) {
  // The caller's method takes the third insert, which ContextMember() fills in the overload above.
  return ReportMessageEx(m::kEnumValueNotSupported, extra, value, parameter, method);
}
HRESULT CQARNFgenErrorReporter::ReportFileWriteError(std::string_view extra) {
  return ReportMessageEx(m::kFileWriteError, extra);
}
HRESULT CQARNFgenErrorReporter::ReportErrorQueryNotSupported(std::string_view extra) {
  return ReportMessageEx(m::kErrorQueryNotSupported, extra);
}
HRESULT CQARNFgenErrorReporter::ReportIdQueryNotSupported(std::string_view extra) {
  return ReportMessageEx(m::kIdQueryNotSupported, extra);
}
HRESULT CQARNFgenErrorReporter::ReportResetNotSupported(std::string_view extra) {
  return ReportMessageEx(m::kResetNotSupported, extra);
}
HRESULT CQARNFgenErrorReporter::ReportFirmwareRevisionQueryNotSupported(std::string_view extra) {
  return ReportMessageEx(m::kFirmwareRevisionQueryNotSupported, extra);
}
HRESULT CQARNFgenErrorReporter::ReportSelfTestNotSupported(std::string_view extra) {
  return ReportMessageEx(m::kSelfTestNotSupported, extra);
}

// The first of the reports this class declares itself rather than overriding from CErrorReporter;
// statusText is the one insert.
HRESULT CQARNFgenErrorReporter::ReportWrappedDriverError(std::string_view statusText, std::string_view extra) {
  return ReportMessageEx(m::kWrappedDriverError, extra, statusText);
}
HRESULT CQARNFgenErrorReporter::ReportNoClassCompliantValue(std::string_view setting, std::string_view value,
                                                            std::string_view extra) {
  // Two inserts: the setting first, the value second.
  return ReportMessageEx(m::kNoClassCompliantValue, extra, setting, value);
}
HRESULT CQARNFgenErrorReporter::ReportText(std::string_view text, std::string_view extra) {
  // The caller's text is passed as the one insert of the kText message.
  return ReportMessageEx(m::kText, extra, text);
}
HRESULT CQARNFgenErrorReporter::ReportTriggerSourceNotSoftware(std::string_view extra) {
  return ReportMessageEx(m::kTriggerSourceNotSoftware, extra);
}
HRESULT CQARNFgenErrorReporter::ReportNoWaveformsAvailable(std::string_view extra) {
  return ReportMessageEx(m::kNoWaveformsAvailable, extra);
}
HRESULT CQARNFgenErrorReporter::ReportWaveformInUse(std::string_view extra) {
  return ReportMessageEx(m::kWaveformInUse, extra);
}
HRESULT CQARNFgenErrorReporter::ReportNoSequencesAvailable(std::string_view extra) {
  return ReportMessageEx(m::kNoSequencesAvailable, extra);
}
HRESULT CQARNFgenErrorReporter::ReportSequenceInUse(std::string_view extra) {
  // Like the other reports after ReportText, this passes no inserts.
  return ReportMessageEx(m::kSequenceInUse, extra);
}

}  // namespace qarn::framework
