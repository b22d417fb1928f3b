#pragma once
// The call log writer: an optional plain-text log of the
// implementation's work, one line written and flushed at a time.
//
// A LinkSession owns two writers: the call log (LogWriter) and the self-test
// log (SelfTestLogWriter). The log's "owner" is modelled as a pointer
// to the call log that receives TraceCall lines and whose open state the
// formatters consult: the call log points to itself (the default), the
// self-test log is built with a pointer to its session's call log.
//
// No lock: the driver object's lock serialises every call.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "link/status/LinkStatus.h"
#include "util/fd/UniqueFd.h"

namespace qarn::link {

// An argument text of a call line: a newly made text, or none (a missing
// name, or the call log is not open).
using LogArgText = std::optional<std::string>;

// The local time (localtime_r) as the asctime text without its line end:
// "Wed Jun 30 21:49:08 1993", English names whatever the locale.
std::string TimeText();
std::string TimeText(std::time_t when);

class LogWriter {
 public:
  // A call log: TraceCall lines go to this writer itself.
  LogWriter() noexcept = default;
  // A writer whose TraceCall lines and formatter checks go to callLog
  // (null means this writer itself). Only the address is stored: callLog
  // is used by TraceCall and the formatters alone, so it may be built after
  // this writer and destroyed before it.
  explicit LogWriter(LogWriter* callLog) noexcept : callLog_(callLog) {}
  // Closes an open file as CloseLog does.
  ~LogWriter();

  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Mode "w" (empties the file) or "a" (appends, creates a missing file).
  // 0; kLogFileAlreadyOpen when already open (whatever the mode); kInvalidLogMode for any
  // other mode, the empty one included; kIviCannotOpenFile when the file did not open.
  [[nodiscard]] LinkStatus OpenLog(std::string_view path, std::string_view mode);
  // Writes the pending line, flushes and closes; always 0.
  LinkStatus CloseLog();
  // Writes the pending line and flushes; 0, or kLogFileNotOpen when not open.
  LinkStatus FlushLog();
  // Writes line + "\n" and flushes; 0, or kLogFileNotOpen when not open.
  LinkStatus WriteLogLine(std::string_view line);

  // The log counts as open while it holds a file.
  bool IsOpen() const noexcept { return file_.IsOpen(); }

  // Writes "Function call:  <TimeText>  <member>    " followed by the argument
  // texts joined by ", " to the call log: at most count of them, stopping at
  // the first missing text or as soon as the call log is not open. Each text
  // is released after it has been appended. With the call log closed
  // nothing is built or written.
  void TraceCall(std::string_view member, std::size_t count, std::span<LogArgText> texts);

  // The same with the texts as arguments, each a LogArgText (or std::nullopt):
  //   log.TraceCall("ImpFgenAM::put_Enabled", log.FormatStringArg("ChannelName", ch));
  // The texts are read in place (never moved) and released by their owner.
  template <typename... Args>
  requires((std::same_as<std::remove_cvref_t<Args>, LogArgText> ||
            std::same_as<std::remove_cvref_t<Args>, std::nullopt_t>)&&...) void TraceCall(std::string_view member,
                                                                                          Args&&... texts) {
    if (!CallLog().IsOpen()) return;  // no text, no clock, no allocation
    std::string line = StartCallLine(member);
    [[maybe_unused]] std::size_t index = 0;
    static_cast<void>((AppendCallText(line, index++, texts) && ...));  // stops at the first false
    CallLog().WriteLogLine(line);                                      // result ignored; a closed log writes nothing
  }

  // Argument texts. Each gives no text when name is null or the call log is
  // not open (and then allocates nothing).
  LogArgText FormatIntArg(const char* name, std::int32_t value) const;            // "name = %i"
  LogArgText FormatDoubleArg(const char* name, double value) const;               // "name = %lf", '.' always
  LogArgText FormatBoolArg(const char* name, unsigned char value) const;          // true / false / %d
  LogArgText FormatStringArg(const char* name, std::string_view value) const;     // "name = value"
  LogArgText FormatPlainArg(const char* name) const;                              // "name"
  LogArgText FormatMaskedArg(const char* name, std::string_view password) const;  // "name = ********"

 private:
  // "Function call:  " + TimeText + "  " + member + "    ".
  static std::string StartCallLine(std::string_view member);
  // Appends text number index (", " first unless it is the first); false,
  // appending nothing, for a missing text or when the call log is not open.
  bool AppendCallText(std::string& line, std::size_t index, const LogArgText& text) const;
  bool AppendCallText(std::string&, std::size_t, std::nullopt_t) const noexcept { return false; }

  LogWriter& CallLog() noexcept { return callLog_ ? *callLog_ : *this; }
  const LogWriter& CallLog() const noexcept { return callLog_ ? *callLog_ : *this; }

  // Writes and empties the pending line unless an earlier write failed.
  void WritePending();

  LogWriter* callLog_ = nullptr;
  util::UniqueFd file_;
  bool failed_ = false;  // a write failed: later ones are dropped
  std::string pending_;
};

// The self-test log: the same fields and the same open and close behaviour.
// Nothing writes lines to it; build it with the session's call log.
class SelfTestLogWriter final : public LogWriter {
 public:
  using LogWriter::LogWriter;
};

}  // namespace qarn::link
