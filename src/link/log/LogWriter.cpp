// The call log writer.

#include "link/log/LogWriter.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

#include "util/fd/ReadWriteAll.h"
#include "util/fd/RegularFile.h"

namespace qarn::link {
namespace {

// Right-aligns value in width characters by putting fill before the digits. The 24-byte buffer
// holds any long long (19 digits and a sign). For example, 7 with width 3 and fill ' ' gives "
// 7", and 5 with width 2 and fill '0' gives "05".
void AppendNumber(std::string& out, long long value, int width = 0, char fill = ' ') {
  std::array<char, 24> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  const auto count = static_cast<int>(result.ptr - digits.data());
  if (count < width) out.append(static_cast<std::size_t>(width - count), fill);
  out.append(digits.data(), result.ptr);
}

// "name = " with room for the value; null name gives no text.
LogArgText Start(const char* name, std::size_t valueSize) {
  std::string text;
  const std::string_view n(name);
  // Reserves room for the name, " = " and the value the caller will append, so the caller's append
  // needs no second allocation.
  text.reserve(n.size() + 3 + valueSize);
  text.append(n);
  text.append(" = ");
  return text;
}

}  // namespace

std::string TimeText() { return TimeText(std::time(nullptr)); }

std::string TimeText(std::time_t when) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  // Keeps the 24-character shape even when the time cannot be converted.
  if (localtime_r(&when, &tm) == nullptr) return "??? ??? ?? ??:??:?? ????";
  std::string out;
  out.reserve(24);
  out.append(tm.tm_wday >= 0 && tm.tm_wday < 7 ? kDays[tm.tm_wday] : "???");
  out.push_back(' ');
  out.append(tm.tm_mon >= 0 && tm.tm_mon < 12 ? kMonths[tm.tm_mon] : "???");
  AppendNumber(out, tm.tm_mday, 3, ' ');  // " %2d" in one: blank, day right-aligned in two places
  out.push_back(' ');
  AppendNumber(out, tm.tm_hour, 2, '0');
  out.push_back(':');
  AppendNumber(out, tm.tm_min, 2, '0');
  out.push_back(':');
  AppendNumber(out, tm.tm_sec, 2, '0');
  out.push_back(' ');
  // tm_year counts from 1900, so 93 gives 1993. There is no width, so the year is never padded.
  AppendNumber(out, 1900LL + tm.tm_year);
  return out;
}

LogWriter::~LogWriter() { CloseLog(); }

LinkStatus LogWriter::OpenLog(std::string_view path, std::string_view mode) {
  // An open log is never reopened or switched to another mode.
  if (IsOpen()) return status::kLogFileAlreadyOpen;
  int how = 0;
  if (mode == "w") {
    // With O_CREAT, both "w" and "a" create a missing file; only "w" empties an existing one.
    how = O_TRUNC;
  } else if (mode == "a") {
    how = O_APPEND;
  } else {
    return status::kInvalidLogMode;
  }
  // A FIFO or a device would hold the open (or every write) forever. On
  // Linux every open is shared: other processes may read and write the file
  // meanwhile.
  struct stat info {};
  util::UniqueFd opened = util::OpenRegularFile(std::string(path).c_str(), O_WRONLY | O_CREAT | how, 0666, info);
  if (!opened.IsOpen()) return status::kIviCannotOpenFile;
  // A new file starts with failed_ cleared, so a write failure on an earlier file does not silence
  // this one.
  file_ = std::move(opened);
  failed_ = false;
  pending_.clear();
  return status::kSuccess;
}

LinkStatus LogWriter::CloseLog() {
  if (IsOpen()) {
    WritePending();
    file_.Close();  // a failed close is not reported
  }
  // Runs even when the log is not open, so text from a failed open attempt is never carried over.
  pending_.clear();
  return status::kSuccess;
}

LinkStatus LogWriter::FlushLog() {
  if (!IsOpen()) return status::kLogFileNotOpen;
  WritePending();
  return status::kSuccess;
}

LinkStatus LogWriter::WriteLogLine(std::string_view line) {
  if (!IsOpen()) return status::kLogFileNotOpen;
  pending_.reserve(line.size() + 1);
  pending_.append(line);
  pending_.push_back('\n');
  WritePending();
  return status::kSuccess;
}

void LogWriter::WritePending() {
  // Write errors are not reported: the log is marked failed and later
  // writes are lost.
  if (!failed_ && !util::WriteAll(file_.Fd(), pending_)) failed_ = true;
  // Cleared even after a failed write, so pending_ never grows past one line.
  pending_.clear();
}

std::string LogWriter::StartCallLine(std::string_view member) {
  // Example line: "Function call:  Wed Jun 30 21:49:08 1993  Foo    ", with two spaces after the
  // colon and the time, and four after the member.
  std::string line = "Function call:  ";
  line.append(TimeText());
  line.append("  ");
  line.append(member);
  line.append("    ");
  return line;
}

bool LogWriter::AppendCallText(std::string& line, std::size_t index, const LogArgText& text) const {
  if (!text.has_value() || !CallLog().IsOpen()) return false;
  if (index > 0) line.append(", ");
  line.append(*text);
  return true;
}

void LogWriter::TraceCall(std::string_view member, std::size_t count, std::span<LogArgText> texts) {
  if (!CallLog().IsOpen()) return;  // no text, no clock, no allocation
  std::string line = StartCallLine(member);
  // A count larger than the span is clipped; count 5 with 3 texts appends at most 3.
  const std::size_t n = std::min(count, texts.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!AppendCallText(line, i, texts[i])) break;
    texts[i].reset();  // released once appended
  }
  // The line goes to the call log that CallLog() resolves, which is not always this writer.
  CallLog().WriteLogLine(line);  // result ignored; a closed log writes nothing
}

LogArgText LogWriter::FormatIntArg(const char* name, std::int32_t value) const {
  if (name == nullptr || !CallLog().IsOpen()) return std::nullopt;
  // 11 characters fit the longest int32 text, "-2147483648".
  LogArgText text = Start(name, 11);
  AppendNumber(*text, value);
  return text;
}

LogArgText LogWriter::FormatDoubleArg(const char* name, double value) const {
  if (name == nullptr || !CallLog().IsOpen()) return std::nullopt;
  // "%lf" without the locale: fixed notation, six digits after a '.'. The
  // largest double needs 309 digits before the point.
  std::array<char, 400> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 6);
  LogArgText text = Start(name, static_cast<std::size_t>(result.ptr - digits.data()));
  // When the conversion fails, the text keeps only "name = ".
  if (result.ec == std::errc{}) text->append(digits.data(), result.ptr);
  return text;
}

LogArgText LogWriter::FormatBoolArg(const char* name, unsigned char value) const {
  if (name == nullptr || !CallLog().IsOpen()) return std::nullopt;
  // 5 characters fit "false"; any value other than 0 or 1 is written as its number, so 2 gives
  // "name = 2".
  LogArgText text = Start(name, 5);
  if (value == 1) {
    text->append("true");
  } else if (value == 0) {
    text->append("false");
  } else {
    AppendNumber(*text, value);
  }
  return text;
}

LogArgText LogWriter::FormatStringArg(const char* name, std::string_view value) const {
  if (name == nullptr || !CallLog().IsOpen()) return std::nullopt;
  LogArgText text = Start(name, value.size());
  text->append(value);
  return text;
}

LogArgText LogWriter::FormatPlainArg(const char* name) const {
  if (name == nullptr || !CallLog().IsOpen()) return std::nullopt;
  // Only the name is written, with no " = ".
  return std::string(name);
}

LogArgText LogWriter::FormatMaskedArg(const char* name, std::string_view /*password*/) const {
  if (name == nullptr || !CallLog().IsOpen()) return std::nullopt;
  // Always eight asterisks, so the line shows neither the password nor its length.
  LogArgText text = Start(name, 8);
  text->append("********");
  return text;
}

}  // namespace qarn::link
