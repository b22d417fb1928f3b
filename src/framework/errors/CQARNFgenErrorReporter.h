/*
 * Declares the driver's reporter as a CErrorReporter that takes the base's constructors. It
 * overrides the base's typed reports and its SetErrorInfoForMessage hook, and it adds eight
 * reports of its own. Overloads of one report differ in whether the caller names the method or
 * lets the running member supply it, and in the type of the reported value. Each member returns
 * the HRESULT of its report.
 */
#pragma once
// The driver's reporter: every typed report of CErrorReporter, the driver's
// own reports, and the error information with its help file.

#include "framework/errors/CErrorReporter.h"

namespace qarn::framework {

// Declares no fields; any state the reports use lives in CErrorReporter.
class CQARNFgenErrorReporter : public CErrorReporter {
 public:
  using CErrorReporter::CErrorReporter;

  // In each override, extra is the caller's additional text and the result is the HRESULT of the
  // report; none is noexcept, and the ones whose inserts can throw wrap their bodies in Guarded.
  HRESULT ReportIOError(std::string_view extra) override;
  HRESULT ReportIOTimeout(std::string_view extra) override;
  HRESULT ReportModelNotSupported(std::string_view feature, std::string_view extra) override;
  HRESULT ReportMethodNotSupported(std::string_view method, std::string_view extra) override;
  // Overloads without a method or property name use the name of the running member.
  HRESULT ReportMethodNotSupported(std::string_view extra) override;
  HRESULT ReportPropertyNotSupported(std::string_view property, std::string_view extra) override;
  HRESULT ReportPropertyNotSupported(std::string_view extra) override;
  // One overload per value type: a bool prints as True or False, int32_t and double print as
  // numbers, a null char pointer gives empty text, and a char16_t pointer that is null or below
  // 65536 gives empty text.
  HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, bool value,
                             std::string_view extra) override;
  HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, int32_t value,
                             std::string_view extra) override;
  HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, double value,
                             std::string_view extra) override;
  HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, const char* value,
                             std::string_view extra) override;
  HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, const char16_t* value,
                             std::string_view extra) override;
  // A std::string value is used as insert text unchanged.
  HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, const std::string& value,
                             std::string_view extra) override;
  // These six name no method and forward to the matching overload above with the running member's
  // name.
  HRESULT ReportInvalidValue(std::string_view parameter, bool value, std::string_view extra) override;
  HRESULT ReportInvalidValue(std::string_view parameter, int32_t value, std::string_view extra) override;
  HRESULT ReportInvalidValue(std::string_view parameter, double value, std::string_view extra) override;
  HRESULT ReportInvalidValue(std::string_view parameter, const char* value, std::string_view extra) override;
  HRESULT ReportInvalidValue(std::string_view parameter, const char16_t* value, std::string_view extra) override;
  HRESULT ReportInvalidValue(std::string_view parameter, const std::string& value, std::string_view extra) override;
  HRESULT ReportAlreadyInitialized(std::string_view extra) override;
  // The single named argument of these reports becomes the message's only insert.
  HRESULT ReportUnknownOptionName(std::string_view name, std::string_view extra) override;
  HRESULT ReportUnknownOptionValue(std::string_view value, std::string_view extra) override;
  HRESULT ReportBadlyFormedSelector(std::string_view extra) override;
  HRESULT ReportSimulationStateLocked(std::string_view extra) override;
  HRESULT ReportCannotOpenFile(std::string_view extra) override;
  HRESULT ReportUnrecoverableFailure(std::string_view extra) override;
  HRESULT ReportChannelNameRequired(std::string_view extra) override;
  HRESULT ReportFileNotFound(std::string_view extra) override;
  HRESULT ReportIdQueryFailed(std::string_view extra) override;
  HRESULT ReportInstrumentStatusError(std::string_view extra) override;
  HRESULT ReportInvalidFileFormat(std::string_view extra) override;
  HRESULT ReportSelectorLevelsInvalid(std::string_view repeatedCapability, std::string_view extra) override;
  HRESULT ReportInvalidPathName(std::string_view extra) override;
  // The range is the first insert and the repeated capability the second.
  HRESULT ReportSelectorRangeInvalid(std::string_view range, std::string_view repeatedCapability,
                                     std::string_view extra) override;
  HRESULT ReportMissingOptionName(std::string_view extra) override;
  HRESULT ReportMissingOptionValue(std::string_view extra) override;
  HRESULT ReportNotInitialized(std::string_view extra) override;
  // This form takes the method from the running member; the next takes it from the caller; in
  // both, the method comes ahead of the parameter.
  HRESULT ReportNullPointer(std::string_view parameter, std::string_view extra) override;
  HRESULT ReportNullPointer(std::string_view method, std::string_view parameter, std::string_view extra) override;
  HRESULT ReportOperationInProgress(std::string_view extra) override;
  HRESULT ReportOutOfMemory(std::string_view extra) override;
  HRESULT ReportFileReadError(std::string_view extra) override;
  HRESULT ReportResetFailed(std::string_view extra) override;
  HRESULT ReportUnknownResource(std::string_view extra) override;
  HRESULT ReportStatusNotAvailable(std::string_view extra) override;
  HRESULT ReportTooManyFilesOpen(std::string_view extra) override;
  HRESULT ReportUnexpectedResponse(std::string_view extra) override;
  HRESULT ReportUnknownChannelName(std::string_view extra) override;
  HRESULT ReportUnknownNameInSelector(std::string_view extra) override;
  HRESULT ReportUnknownPhysicalSelector(std::string_view extra) override;
  // The inserts are value, parameter, then method, whether the method comes from the caller or
  // from the running member.
  HRESULT ReportEnumValueNotSupported(std::string_view value, std::string_view parameter,
                                      std::string_view extra) override;
  HRESULT ReportEnumValueNotSupported(std::string_view value, std::string_view parameter, std::string_view method,
                                      std::string_view extra) override;
  HRESULT ReportFileWriteError(std::string_view extra) override;
  HRESULT ReportErrorQueryNotSupported(std::string_view extra) override;
  HRESULT ReportIdQueryNotSupported(std::string_view extra) override;
  HRESULT ReportResetNotSupported(std::string_view extra) override;
  HRESULT ReportFirmwareRevisionQueryNotSupported(std::string_view extra) override;
  HRESULT ReportSelfTestNotSupported(std::string_view extra) override;

  // Help file "QARNFgen.chm" and the table's help context (ids 51-55 only),
  // the running member's interface id, the coclass's ProgID as source.
  HRESULT SetErrorInfoForMessage(MessageId id, std::string_view text) override;

  // Not overrides: these members are first declared here, so callers reach them only through a
  // CQARNFgenErrorReporter or a class derived from it.
  virtual HRESULT ReportWrappedDriverError(std::string_view statusText, std::string_view extra);
  // The setting is the first insert and the value the second.
  virtual HRESULT ReportNoClassCompliantValue(std::string_view setting, std::string_view value, std::string_view extra);
  virtual HRESULT ReportText(std::string_view text, std::string_view extra);
  // These report without inserts and pass only extra.
  virtual HRESULT ReportTriggerSourceNotSoftware(std::string_view extra);
  virtual HRESULT ReportNoWaveformsAvailable(std::string_view extra);
  virtual HRESULT ReportWaveformInUse(std::string_view extra);
  virtual HRESULT ReportNoSequencesAvailable(std::string_view extra);
  virtual HRESULT ReportSequenceInUse(std::string_view extra);
};

}  // namespace qarn::framework
