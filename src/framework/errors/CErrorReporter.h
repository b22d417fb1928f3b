#pragma once
// Turns a message id, up to three inserts and an optional line of detail into
// the calling thread's COM error information and the message's HRESULT. The
// reporter keeps no mutable state: the class id of the coclass (whose ProgID
// is the error source) and the object that names the running member.
// No report lets an exception out.

#include <cstdint>
#include <string>
#include <string_view>

#include "compat/base/Guid.h"
#include "compat/base/Types.h"
#include "framework/errors/MessageId.h"

namespace qarn::framework {

class ICallContextProvider;

class IErrorReporter {
 public:
  virtual ~IErrorReporter() = default;
};

class CErrorReporter : public IErrorReporter {
 public:
  CErrorReporter(const CLSID& classId, ICallContextProvider* provider);

  // Error information with that HRESULT and text, no help, no interface id.
  virtual HRESULT ReportHResult(HRESULT hr, std::string_view text);
  virtual HRESULT ReportMessageV(MessageId id, MessageInserts inserts);
  // The extra text, when not empty, follows the message after CR LF.
  virtual HRESULT ReportMessageExV(MessageId id, std::string_view extra, MessageInserts inserts);

  template <class... Texts>
  HRESULT ReportMessage(MessageId id, const Texts&... inserts) {
    const auto texts = MakeInserts(inserts...);
    return ReportMessageV(id, texts);
  }
  template <class... Texts>
  HRESULT ReportMessageEx(MessageId id, std::string_view extra, const Texts&... inserts) {
    const auto texts = MakeInserts(inserts...);
    return ReportMessageExV(id, extra, texts);
  }

  // Typed reports; those without a method argument take the member name of
  // the running call ("put_Enabled").
  virtual HRESULT ReportIOError(std::string_view extra) = 0;
  virtual HRESULT ReportIOTimeout(std::string_view extra) = 0;
  virtual HRESULT ReportModelNotSupported(std::string_view feature, std::string_view extra) = 0;
  virtual HRESULT ReportMethodNotSupported(std::string_view method, std::string_view extra) = 0;
  virtual HRESULT ReportMethodNotSupported(std::string_view extra) = 0;
  virtual HRESULT ReportPropertyNotSupported(std::string_view property, std::string_view extra) = 0;
  virtual HRESULT ReportPropertyNotSupported(std::string_view extra) = 0;
  virtual HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, bool value,
                                     std::string_view extra) = 0;
  virtual HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, int32_t value,
                                     std::string_view extra) = 0;
  virtual HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, double value,
                                     std::string_view extra) = 0;
  virtual HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, const char* value,
                                     std::string_view extra) = 0;
  virtual HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, const char16_t* value,
                                     std::string_view extra) = 0;
  virtual HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, const std::string& value,
                                     std::string_view extra) = 0;
  virtual HRESULT ReportInvalidValue(std::string_view parameter, bool value, std::string_view extra) = 0;
  virtual HRESULT ReportInvalidValue(std::string_view parameter, int32_t value, std::string_view extra) = 0;
  virtual HRESULT ReportInvalidValue(std::string_view parameter, double value, std::string_view extra) = 0;
  virtual HRESULT ReportInvalidValue(std::string_view parameter, const char* value, std::string_view extra) = 0;
  virtual HRESULT ReportInvalidValue(std::string_view parameter, const char16_t* value, std::string_view extra) = 0;
  virtual HRESULT ReportInvalidValue(std::string_view parameter, const std::string& value, std::string_view extra) = 0;
  virtual HRESULT ReportAlreadyInitialized(std::string_view extra) = 0;
  virtual HRESULT ReportUnknownOptionName(std::string_view name, std::string_view extra) = 0;
  virtual HRESULT ReportUnknownOptionValue(std::string_view value, std::string_view extra) = 0;
  virtual HRESULT ReportBadlyFormedSelector(std::string_view extra) = 0;
  virtual HRESULT ReportSimulationStateLocked(std::string_view extra) = 0;
  virtual HRESULT ReportCannotOpenFile(std::string_view extra) = 0;
  virtual HRESULT ReportUnrecoverableFailure(std::string_view extra) = 0;
  virtual HRESULT ReportChannelNameRequired(std::string_view extra) = 0;
  virtual HRESULT ReportFileNotFound(std::string_view extra) = 0;
  virtual HRESULT ReportIdQueryFailed(std::string_view extra) = 0;
  virtual HRESULT ReportInstrumentStatusError(std::string_view extra) = 0;
  virtual HRESULT ReportInvalidFileFormat(std::string_view extra) = 0;
  virtual HRESULT ReportSelectorLevelsInvalid(std::string_view repeatedCapability, std::string_view extra) = 0;
  virtual HRESULT ReportInvalidPathName(std::string_view extra) = 0;
  virtual HRESULT ReportSelectorRangeInvalid(std::string_view range, std::string_view repeatedCapability,
                                             std::string_view extra) = 0;
  virtual HRESULT ReportMissingOptionName(std::string_view extra) = 0;
  virtual HRESULT ReportMissingOptionValue(std::string_view extra) = 0;
  virtual HRESULT ReportNotInitialized(std::string_view extra) = 0;
  virtual HRESULT ReportNullPointer(std::string_view parameter, std::string_view extra) = 0;
  virtual HRESULT ReportNullPointer(std::string_view method, std::string_view parameter, std::string_view extra) = 0;
  virtual HRESULT ReportOperationInProgress(std::string_view extra) = 0;
  virtual HRESULT ReportOutOfMemory(std::string_view extra) = 0;
  virtual HRESULT ReportFileReadError(std::string_view extra) = 0;
  virtual HRESULT ReportResetFailed(std::string_view extra) = 0;
  virtual HRESULT ReportUnknownResource(std::string_view extra) = 0;
  virtual HRESULT ReportStatusNotAvailable(std::string_view extra) = 0;
  virtual HRESULT ReportTooManyFilesOpen(std::string_view extra) = 0;
  virtual HRESULT ReportUnexpectedResponse(std::string_view extra) = 0;
  virtual HRESULT ReportUnknownChannelName(std::string_view extra) = 0;
  virtual HRESULT ReportUnknownNameInSelector(std::string_view extra) = 0;
  virtual HRESULT ReportUnknownPhysicalSelector(std::string_view extra) = 0;
  virtual HRESULT ReportEnumValueNotSupported(std::string_view value, std::string_view parameter,
                                              std::string_view extra) = 0;
  virtual HRESULT ReportEnumValueNotSupported(std::string_view value, std::string_view parameter,
                                              std::string_view method, std::string_view extra) = 0;
  virtual HRESULT ReportFileWriteError(std::string_view extra) = 0;
  virtual HRESULT ReportErrorQueryNotSupported(std::string_view extra) = 0;
  virtual HRESULT ReportIdQueryNotSupported(std::string_view extra) = 0;
  virtual HRESULT ReportResetNotSupported(std::string_view extra) = 0;
  virtual HRESULT ReportFirmwareRevisionQueryNotSupported(std::string_view extra) = 0;
  virtual HRESULT ReportSelfTestNotSupported(std::string_view extra) = 0;

  // The message's text with its inserts, trimmed. An id without a message
  // sets the internal-error description and gives DISP_E_EXCEPTION.
  virtual HRESULT FormatMessageText(MessageId id, MessageInserts inserts, std::string& text);
  virtual HRESULT SetErrorInfoForMessage(MessageId id, std::string_view text) = 0;

  CLSID GetDriverClassId() const { return classId_; }

 protected:
  // The running member's interface id; IID_NULL while none runs (the object
  // is being created).
  IID ContextInterfaceId() const;
  // The running member's name; empty while none runs.
  std::string ContextMember() const;

 private:
  CLSID classId_;
  ICallContextProvider* provider_;
};

}  // namespace qarn::framework
