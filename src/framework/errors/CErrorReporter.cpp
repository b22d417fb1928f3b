/*
 * Builds error texts from the message table and records them as COM error information with the
 * coclass's class id as source. Plain HResult reports go straight to SetComErrorInfo. Message
 * reports format the text through FormatMessageText, append any extra line, and pass the text to
 * the derived class's SetErrorInfoForMessage. Each report path turns exceptions into an HRESULT,
 * and the context helpers fall back to IID_NULL or an empty name.
 */
#include "framework/errors/CErrorReporter.h"

#include <cstdio>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/text/TextConversion.h"
#include "framework/context/ICallContextProvider.h"
#include "framework/context/MethodDescriptor.h"
#include "framework/errors/ErrorInfoSetter.h"
#include "framework/errors/MessageFormat.h"
#include "framework/errors/MessageTable.h"

namespace qarn::framework {
namespace {

constexpr std::size_t kInternalErrorLimit = 500;
constexpr const char* kUnknownIdReason = "The message id is not in the message table.";

// Describes a message id that the table lacks. Texts of 500 characters or more are cut to 499, so
// a 520-character text keeps only its first 499.
std::string InternalErrorText(MessageId id, std::string_view reason) {
  std::string text =
      "Internal Error: Unable to retrieve and format error message from message table.\nResource "
      "ID = ";
  text += std::to_string(id);
  text += "\nLanguage ID = 0\nReason = '";
  text += reason;
  text += "'";
  // The text had a buffer of 500 characters, its terminator included.
  if (text.size() >= kInternalErrorLimit) {
    text.resize(kInternalErrorLimit - 1);
  }
  return text;
}

}  // namespace

CErrorReporter::CErrorReporter(const CLSID& classId, ICallContextProvider* provider)
    : classId_(classId), provider_(provider) {}

HRESULT CErrorReporter::ReportHResult(HRESULT hr, std::string_view text) {
  try {
    ErrorInfoFields fields;
    fields.sourceClassId = classId_;
    fields.description = compat::Utf8ToUtf16(text);
    fields.hr = hr;
    return SetComErrorInfo(fields);
  } catch (...) {
    return compat::HResultFromCurrentException();
  }
}

HRESULT CErrorReporter::ReportMessageV(MessageId id, MessageInserts inserts) {
  return ReportMessageExV(id, {}, inserts);
}

HRESULT CErrorReporter::ReportMessageExV(MessageId id, std::string_view extra, MessageInserts inserts) {
  try {
    std::string text;
    const HRESULT formatted = FormatMessageText(id, inserts, text);
    // Any result other than S_OK, including the DISP_E_EXCEPTION of an unknown id, is returned as
    // is. Its error information has already been set at that point.
    if (formatted != S_OK) {
      return formatted;
    }
    if (!extra.empty()) {
      text += "\r\n";
      text += extra;
    }
    return SetErrorInfoForMessage(id, text);
  } catch (...) {
    return compat::HResultFromCurrentException();
  }
}

HRESULT CErrorReporter::FormatMessageText(MessageId id, MessageInserts inserts, std::string& text) {
  const MessageRow* row = FindMessage(id);
  if (row == nullptr) {
    // The internal-error description is recorded with S_OK as its HRESULT, while the caller gets
    // DISP_E_EXCEPTION.
    ReportHResult(S_OK, InternalErrorText(id, kUnknownIdReason));
    return DISP_E_EXCEPTION;
  }
  const std::string expanded = ExpandInserts(row->text, inserts);
  text = TrimWhiteSpace(expanded);
  return S_OK;
}

IID CErrorReporter::ContextInterfaceId() const {
  try {
    return provider_ != nullptr ? provider_->GetCallContext()->InterfaceId() : IID_NULL;
  } catch (...) {
    return IID_NULL;
  }
}

std::string CErrorReporter::ContextMember() const {
  try {
    return provider_ != nullptr ? provider_->GetCallContext()->MemberName() : std::string();
  } catch (...) {
    return {};
  }
}

}  // namespace qarn::framework
