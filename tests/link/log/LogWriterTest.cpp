// The call log writer.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

#include "link/log/LogWriter.h"
#include "link/status/LinkStatus.h"
#include "support/FifoGuard.h"

namespace qarn::test {

using namespace link;
namespace {

namespace fs = std::filesystem;

// Tests LogWriter and SelfTestLogWriter against real files in a fresh temporary folder for each
// test. The tests cover which open modes and paths are accepted, that each line reaches the file
// at once, and that a closed log neither writes nor formats. They also pin the exact text that
// TraceCall and the Format*Arg helpers produce. The four constants are the codes expected for an
// already open log, a bad mode, a path that cannot be opened and a write to a closed log.
// TraceCall lines carry a 24-character time that WithoutTime replaces with <T>, so the rest can be
// compared exactly. A SelfTestLogWriter opens its own file but formats and traces through the call
// LogWriter it is given.
constexpr LinkStatus kAlreadyOpen = static_cast<LinkStatus>(0xFFFF400C);
constexpr LinkStatus kBadMode = static_cast<LinkStatus>(0xFFFF400A);
constexpr LinkStatus kCannotOpen = static_cast<LinkStatus>(0x80047002);
constexpr LinkStatus kNotOpen = static_cast<LinkStatus>(0xFFFF4012);

// Reads the whole file as bytes. A missing file gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Replaces the file's contents, creating the file if needed, to seed it before a writer opens it.
void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// True when text has the shape of TimeText: "Www Mmm dd hh:mm:ss yyyy".
bool LooksLikeTime(std::string_view t) {
  // A is an upper-case letter, a a lower-case one and 9 a digit. _ is a blank or 1 to 3, the
  // padded first digit of the day. Any other character must match exactly, and the shape is 24
  // characters long like the time text.
  static constexpr std::string_view shape = "Aaa Aaa _9 99:99:99 9999";
  if (t.size() != shape.size()) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    bool ok = false;
    switch (shape[i]) {
      case 'A': ok = c >= 'A' && c <= 'Z'; break;
      case 'a': ok = c >= 'a' && c <= 'z'; break;
      case '9': ok = c >= '0' && c <= '9'; break;
      case '_': ok = c == ' ' || (c >= '1' && c <= '3'); break;
      default: ok = c == shape[i]; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Each "Function call:  <24-character time>  " becomes "Function call:  <T>  ";
// a line whose time text does not look right is left as it is, so it fails.
std::string WithoutTime(const std::string& text) {
  static constexpr std::string_view head = "Function call:  ";
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, pos)) {
    const std::size_t time = at + head.size();
    out.append(text, pos, time - pos);
    pos = time;
    if (LooksLikeTime(std::string_view(text).substr(time, 24)) && text.compare(time + 24, 2, "  ") == 0) {
      out.append("<T>");
      pos = time + 24;
    }
  }
  out.append(text, pos, std::string::npos);
  return out;
}

class LogWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so the pattern string becomes the path of a new, empty
    // folder for each test.
    std::string pattern = (fs::temp_directory_path() / "qarn-log-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ / "call.log";
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload does not throw, so a failed clean-up cannot fail the test.
    fs::remove_all(dir_, ignored);
  }

  fs::path dir_;
  fs::path path_;
};

// --- OpenLog -----------------------------------------------------------------

TEST_F(LogWriterTest, OpenModes) {
  struct Case {
    std::string_view mode;
    LinkStatus expected;
  };
  // Only exactly "w" or "a" opens. Case changes, extra characters, a leading blank and a null byte
  // after w are all refused, so the mode is checked over its full length rather than as a C
  // string.
  const Case cases[] = {
      {"w", 0},
      {"a", 0},
      {"r", kBadMode},
      {"", kBadMode},
      {"wa", kBadMode},
      {"W", kBadMode},
      {"A", kBadMode},
      {"a+", kBadMode},
      {"wb", kBadMode},
      {" w", kBadMode},
      {std::string_view("w\0", 2), kBadMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mode '") + std::string(c.mode) + "'");
    LogWriter log;
    EXPECT_EQ(log.OpenLog(path_.string(), c.mode), c.expected);
    // A refused mode leaves the writer closed.
    EXPECT_EQ(log.IsOpen(), c.expected == 0);
  }
}

TEST_F(LogWriterTest, AlreadyOpenWinsOverTheMode) {
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  // Once the log is open, every further open returns the already-open code before the mode or path
  // is looked at, and the other path is never created.
  EXPECT_EQ(log.OpenLog(path_.string(), "r"), kAlreadyOpen);
  EXPECT_EQ(log.OpenLog(path_.string(), ""), kAlreadyOpen);
  EXPECT_EQ(log.OpenLog(path_.string(), "w"), kAlreadyOpen);
  EXPECT_EQ(log.OpenLog((dir_ / "other.log").string(), "a"), kAlreadyOpen);
  EXPECT_TRUE(log.IsOpen());
  EXPECT_FALSE(fs::exists(dir_ / "other.log"));
}

TEST_F(LogWriterTest, MissingFolderCannotOpenAndStaysClosed) {
  LogWriter log;
  // A path in a missing folder cannot be opened in either mode. The writer stays closed and can
  // still be opened later.
  EXPECT_EQ(log.OpenLog((dir_ / "no-such-folder" / "x.log").string(), "w"), kCannotOpen);
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(log.OpenLog((dir_ / "no-such-folder" / "x.log").string(), "a"), kCannotOpen);
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(log.WriteLogLine("x"), kNotOpen);
  // A later open of a good path works.
  EXPECT_EQ(log.OpenLog(path_.string(), "w"), 0);
  EXPECT_EQ(log.WriteLogLine("after"), 0);
  EXPECT_EQ(ReadFile(path_), "after\n");
}

TEST_F(LogWriterTest, FolderAsPathCannotOpen) {
  LogWriter log;
  // A folder or an empty path is refused like a path in a missing folder.
  EXPECT_EQ(log.OpenLog(dir_.string(), "w"), kCannotOpen);
  EXPECT_EQ(log.OpenLog(dir_.string(), "a"), kCannotOpen);
  EXPECT_EQ(log.OpenLog("", "w"), kCannotOpen);
  EXPECT_FALSE(log.IsOpen());
}

// A FIFO, read by nobody or by someone, and /dev/null, a device, are refused
// at once instead of holding the open or the writes, by both writers.
TEST_F(LogWriterTest, FifoAndDeviceAreRefused) {
  const fs::path fifo = dir_ / "pipe.log";
  // The FIFO has no reader yet, and a plain open for writing on it would block.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  LogWriter log;
  SelfTestLogWriter selfTestLog;
  const auto openAll = [&] {
    for (const std::string& path : {fifo.string(), std::string("/dev/null")}) {
      for (const char* mode : {"w", "a"}) {
        EXPECT_EQ(log.OpenLog(path, mode), kCannotOpen) << path << " " << mode;
        EXPECT_EQ(selfTestLog.OpenLog(path, mode), kCannotOpen) << path << " " << mode;
      }
    }
  };
  // The opens are tried once with no reader here and once with a reader present below.
  test::WithoutWaitingOn(fifo, openAll);
  // O_NONBLOCK lets this read end open without waiting for a writer.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  test::WithoutWaitingOn(fifo, openAll);
  ::close(reader);
  // After every refusal both writers are still closed.
  EXPECT_FALSE(log.IsOpen());
  EXPECT_FALSE(selfTestLog.IsOpen());
}

TEST_F(LogWriterTest, ModeWEmptiesTheFile) {
  // The seeded line shows that w empties the file at open, before any write.
  WriteFile(path_, "old line\n");
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  EXPECT_EQ(ReadFile(path_), "");
  EXPECT_EQ(log.WriteLogLine("new"), 0);
  EXPECT_EQ(log.CloseLog(), 0);
  EXPECT_EQ(ReadFile(path_), "new\n");
}

TEST_F(LogWriterTest, ModeAKeepsAndAppends) {
  // a keeps the seeded line and adds new lines after it.
  WriteFile(path_, "old line\n");
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "a"), 0);
  EXPECT_EQ(ReadFile(path_), "old line\n");
  EXPECT_EQ(log.WriteLogLine("new"), 0);
  EXPECT_EQ(log.CloseLog(), 0);
  EXPECT_EQ(ReadFile(path_), "old line\nnew\n");
}

TEST_F(LogWriterTest, ModesCreateAMissingFile) {
  // Both modes create a file that does not exist yet.
  for (const char* mode : {"w", "a"}) {
    const fs::path p = dir_ / (std::string("created-") + mode + ".log");
    LogWriter log;
    ASSERT_EQ(log.OpenLog(p.string(), mode), 0) << mode;
    EXPECT_TRUE(fs::exists(p));
  }
}

TEST_F(LogWriterTest, ReopenAfterClose) {
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  EXPECT_EQ(log.WriteLogLine("one"), 0);
  EXPECT_EQ(log.CloseLog(), 0);
  EXPECT_FALSE(log.IsOpen());
  // A closed writer can be opened again; in append mode it continues the same file.
  ASSERT_EQ(log.OpenLog(path_.string(), "a"), 0);
  EXPECT_EQ(log.WriteLogLine("two"), 0);
  EXPECT_EQ(log.CloseLog(), 0);
  EXPECT_EQ(ReadFile(path_), "one\ntwo\n");
}

// --- Lines ---------------------------------------------------------------------

TEST_F(LogWriterTest, EveryLineIsFlushedAtOnce) {
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  EXPECT_EQ(log.WriteLogLine("Error:  something"), 0);
  // The file is read while the writer is still open, so each line must already be on disk. An
  // empty text still writes its newline.
  EXPECT_EQ(ReadFile(path_), "Error:  something\n");  // read while still open
  EXPECT_EQ(log.WriteLogLine(""), 0);
  EXPECT_EQ(ReadFile(path_), "Error:  something\n\n");
  EXPECT_EQ(log.FlushLog(), 0);
}

TEST_F(LogWriterTest, ClosedLogWritesNothing) {
  WriteFile(path_, "keep\n");
  LogWriter log;
  // Before any open, writes and flushes report not-open, CloseLog still returns 0, and TraceCall
  // writes nothing.
  EXPECT_EQ(log.WriteLogLine("x"), kNotOpen);
  EXPECT_EQ(log.FlushLog(), kNotOpen);
  EXPECT_EQ(log.CloseLog(), 0);
  log.TraceCall("ImpFgen::AbortGeneration");
  ASSERT_EQ(log.OpenLog(path_.string(), "a"), 0);
  // The same holds after an open and close. The seeded line survives because a does not empty the
  // file.
  ASSERT_EQ(log.CloseLog(), 0);
  EXPECT_EQ(log.WriteLogLine("x"), kNotOpen);
  EXPECT_EQ(log.FlushLog(), kNotOpen);
  log.TraceCall("ImpFgen::AbortGeneration", log.FormatIntArg("val", 1));
  EXPECT_EQ(ReadFile(path_), "keep\n");
}

TEST_F(LogWriterTest, DestructionClosesTheFile) {
  {
    LogWriter log;
    ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
    EXPECT_EQ(log.WriteLogLine("last"), 0);
  }
  EXPECT_EQ(ReadFile(path_), "last\n");
}

// A file that may not grow: every write fails (EFBIG) and none is reported.
TEST_F(LogWriterTest, WriteErrorsAreNotReported) {
  // A zero file-size limit makes every write fail. SIGXFSZ is ignored so the process gets an error
  // instead of being killed.
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit none = previous;
  none.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  EXPECT_EQ(log.WriteLogLine("lost"), 0);
  EXPECT_EQ(log.WriteLogLine("lost too"), 0);
  EXPECT_EQ(log.FlushLog(), 0);
  EXPECT_EQ(log.CloseLog(), 0);
  EXPECT_FALSE(log.IsOpen());
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(fs::file_size(path_), 0u);
}

// --- TraceCall -------------------------------------------------------------------

TEST_F(LogWriterTest, TraceCallWithOneText) {
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  log.TraceCall("ImpFgenAM::put_Enabled", log.FormatStringArg("ChannelName", "CH1"));
  const std::string text = ReadFile(path_);
  // The time is followed by two blanks, then the method, four blanks and the texts.
  EXPECT_EQ(WithoutTime(text), "Function call:  <T>  ImpFgenAM::put_Enabled    ChannelName = CH1\n");
  // The time text is the 24 characters after "Function call:  ".
  ASSERT_GE(text.size(), 16u + 24u + 2u);
  EXPECT_EQ(text.substr(16 + 24, 2), "  ");
}

TEST_F(LogWriterTest, TraceCallWithoutTextsEndsInFourBlanks) {
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  log.TraceCall("ImpFgen::AbortGeneration");
  // With no texts the line still ends in the four blanks after the method.
  EXPECT_EQ(WithoutTime(ReadFile(path_)), "Function call:  <T>  ImpFgen::AbortGeneration    \n");
}

TEST_F(LogWriterTest, TraceCallJoinsTextsWithCommaBlank) {
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  // Texts are joined with ", ". Bools print as true or false, doubles with six decimals, and a
  // masked value as eight asterisks, so the secret never reaches the file.
  log.TraceCall("ImpInherent::Initialize", log.FormatStringArg("resourceName", "TCPIP::127.0.0.2"),
                log.FormatBoolArg("idQuery", 1), log.FormatBoolArg("reset", 0),
                log.FormatStringArg("optionString", "Simulate=True"));
  log.TraceCall("ImpFgenCalibration::Save", log.FormatMaskedArg("Password", "secret"), log.FormatPlainArg("val"),
                log.FormatDoubleArg("Frequency", 1000), log.FormatIntArg("Count", -7));
  EXPECT_EQ(WithoutTime(ReadFile(path_)),
            "Function call:  <T>  ImpInherent::Initialize    resourceName = TCPIP::127.0.0.2, "
            "idQuery = true, reset = false, optionString = Simulate=True\n"
            "Function call:  <T>  ImpFgenCalibration::Save    Password = ********, val, "
            "Frequency = 1000.000000, Count = -7\n");
  EXPECT_EQ(ReadFile(path_).find("secret"), std::string::npos);
}

TEST_F(LogWriterTest, TraceCallStopsAtTheFirstMissingText) {
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  // A null name gives no text, and TraceCall stops at the first missing text, so z is dropped. An
  // empty LogArgText in first place leaves no texts at all.
  log.TraceCall("A::b", log.FormatIntArg("x", 1), log.FormatIntArg(nullptr, 2), log.FormatIntArg("z", 3));
  log.TraceCall("A::c", LogArgText{}, log.FormatIntArg("z", 3));
  EXPECT_EQ(WithoutTime(ReadFile(path_)),
            "Function call:  <T>  A::b    x = 1\n"
            "Function call:  <T>  A::c    \n");
}

TEST_F(LogWriterTest, TraceCallTakesNulloptAndNamedTexts) {
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  const LogArgText kept = log.FormatIntArg("kept", 5);
  // Named texts are read, not moved from. A nullopt in the middle ends the list, so the third text
  // is not written.
  log.TraceCall("A::b", kept, kept);
  log.TraceCall("A::c", kept, std::nullopt, kept);
  EXPECT_EQ(kept, "kept = 5");  // texts passed by name are read, not taken
  EXPECT_EQ(WithoutTime(ReadFile(path_)),
            "Function call:  <T>  A::b    kept = 5, kept = 5\n"
            "Function call:  <T>  A::c    kept = 5\n");
}

TEST_F(LogWriterTest, TraceCallTakesAtMostCountTextsAndReleasesThem) {
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  LogArgText texts[] = {std::string("a"), std::string("b"), std::string("c")};
  // The array form moves the first count texts out, leaving those slots empty, and leaves the rest
  // alone.
  log.TraceCall("A::b", 2, texts);
  EXPECT_FALSE(texts[0].has_value());
  EXPECT_FALSE(texts[1].has_value());
  EXPECT_EQ(texts[2], "c");
  log.TraceCall("A::c", 9, texts);  // the count is bounded by the texts given
  // Texts 0 and 1 were taken by the first call, so A::c stops at the first empty one and writes
  // none; a count of 0 writes none either.
  log.TraceCall("A::d", 0, texts);
  EXPECT_EQ(WithoutTime(ReadFile(path_)),
            "Function call:  <T>  A::b    a, b\n"
            "Function call:  <T>  A::c    \n"
            "Function call:  <T>  A::d    \n");
}

TEST_F(LogWriterTest, TraceCallTextsAreLiteral) {
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  // Percent signs in the method, name and value are written as they are; none is used as a format.
  log.TraceCall("A::%s%n", log.FormatStringArg("Name%s", "%n%s%d"));
  EXPECT_EQ(WithoutTime(ReadFile(path_)), "Function call:  <T>  A::%s%n    Name%s = %n%s%d\n");
}

// --- Formatters ---------------------------------------------------------------------

TEST_F(LogWriterTest, FormatterTexts) {
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  struct Case {
    LogArgText actual;
    const char* expected;
  };
  // Ints keep the full 32-bit range. Doubles print in fixed form with six decimals, rounded
  // (0.1234567 gives 0.123457) and never as an exponent. Bools print true or false only for 1 and
  // 0, and other values as numbers. An empty value keeps its " = ", and a mask is eight asterisks
  // whatever its length.
  const Case cases[] = {
      {log.FormatIntArg("val", 0), "val = 0"},
      {log.FormatIntArg("val", -42), "val = -42"},
      {log.FormatIntArg("val", INT_MAX), "val = 2147483647"},
      {log.FormatIntArg("val", INT_MIN), "val = -2147483648"},
      {log.FormatDoubleArg("Frequency", 1000), "Frequency = 1000.000000"},
      {log.FormatDoubleArg("val", 0.0), "val = 0.000000"},
      {log.FormatDoubleArg("val", -2.5), "val = -2.500000"},
      {log.FormatDoubleArg("val", 0.1234567), "val = 0.123457"},
      {log.FormatDoubleArg("val", 1e-9), "val = 0.000000"},
      {log.FormatDoubleArg("val", 1e20), "val = 100000000000000000000.000000"},
      {log.FormatBoolArg("val", 1), "val = true"},
      {log.FormatBoolArg("val", 0), "val = false"},
      {log.FormatBoolArg("val", 2), "val = 2"},
      {log.FormatBoolArg("val", 255), "val = 255"},
      {log.FormatBoolArg("val", true), "val = true"},
      {log.FormatStringArg("ChannelName", "CH1"), "ChannelName = CH1"},
      {log.FormatStringArg("val", ""), "val = "},
      {log.FormatPlainArg("val"), "val"},
      {log.FormatMaskedArg("Password", "secret"), "Password = ********"},
      {log.FormatMaskedArg("Password", ""), "Password = ********"},
      {log.FormatMaskedArg("Password", "a much longer password than eight"), "Password = ********"},
  };
  for (const Case& c : cases) {
    // ASSERT so that a missing text is reported with its expected value before the optional is
    // dereferenced.
    ASSERT_TRUE(c.actual.has_value()) << c.expected;
    EXPECT_EQ(*c.actual, c.expected);
  }
}

TEST_F(LogWriterTest, DoubleMatchesPrintfInTheCLocale) {
  LogWriter log;
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  const double values[] = {
      1.0,    -1.0, 3.14159265358979,       2.0000005, 0.0000005, 123456789.987654321, 1e300, -1e-300, 5e-7,
      1.5e-6, -0.0, 1.7976931348623157e308, 4.9e-324,  0.5,       999999.9999995};
  for (double v : values) {
    char expected[512];
    // %lf means the same as %f for printf, so each value must match C's fixed form, including
    // -0.000000 and every digit of the largest double. 512 bytes hold the longest of these.
    std::snprintf(expected, sizeof expected, "v = %lf", v);
    EXPECT_EQ(log.FormatDoubleArg("v", v), expected);
  }
}

TEST_F(LogWriterTest, NumbersIgnoreTheLocale) {
  // A C++ global locale with a comma for the decimal point and grouping.
  struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // std::locale takes ownership of the facet. global returns the old locale so it can be restored.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  // And a C locale with a comma, where the machine has one.
  std::string previousC = std::setlocale(LC_ALL, nullptr);
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
    // The first name the machine knows is kept. If none is installed the C locale is unchanged and
    // only the C++ locale is exercised.
    if (std::setlocale(LC_ALL, name) != nullptr) break;
  }
  {
    // Scoped so that the writer is destroyed, and its file closed, before the locales are
    // restored.
    LogWriter log;
    EXPECT_EQ(log.OpenLog(path_.string(), "w"), 0);
    EXPECT_EQ(log.FormatDoubleArg("Frequency", 1234567.25), "Frequency = 1234567.250000");
    EXPECT_EQ(log.FormatIntArg("val", 1234567), "val = 1234567");
    log.TraceCall("A::b", log.FormatDoubleArg("x", 0.5));
  }
  // Only EXPECT checks come before this, and they do not return, so the locales are always
  // restored.
  std::setlocale(LC_ALL, previousC.c_str());
  std::locale::global(previous);
  EXPECT_EQ(WithoutTime(ReadFile(path_)), "Function call:  <T>  A::b    x = 0.500000\n");
}

TEST_F(LogWriterTest, FormattersGiveNoTextWithoutNameOrOpenLog) {
  LogWriter log;
  // Every formatter gives no text when the log is closed or the name is null.
  auto all_missing = [&](const char* name) {
    EXPECT_FALSE(log.FormatIntArg(name, 1).has_value());
    EXPECT_FALSE(log.FormatDoubleArg(name, 1.0).has_value());
    EXPECT_FALSE(log.FormatBoolArg(name, 1).has_value());
    EXPECT_FALSE(log.FormatStringArg(name, "x").has_value());
    EXPECT_FALSE(log.FormatPlainArg(name).has_value());
    EXPECT_FALSE(log.FormatMaskedArg(name, "x").has_value());
  };
  all_missing("val");  // closed log
  all_missing(nullptr);
  ASSERT_EQ(log.OpenLog(path_.string(), "w"), 0);
  all_missing(nullptr);  // open log, missing name
  // An open log with a name does give text.
  EXPECT_TRUE(log.FormatPlainArg("val").has_value());
}

// --- The self-test log ------------------------------------------------------------------

TEST_F(LogWriterTest, SelfTestLogOpensLikeTheCallLogAndGetsNoLines) {
  const fs::path selfPath = dir_ / "selftest.log";
  WriteFile(selfPath, "previous\n");
  LogWriter callLog;
  SelfTestLogWriter selfTest(&callLog);

  // The self-test writer checks the mode and the already-open state like the call log.
  EXPECT_EQ(selfTest.OpenLog(selfPath.string(), "r"), kBadMode);
  ASSERT_EQ(selfTest.OpenLog(selfPath.string(), "a"), 0);
  EXPECT_EQ(selfTest.OpenLog(selfPath.string(), "w"), kAlreadyOpen);
  // Its formatters and TraceCall follow the session's call log, which is closed.
  EXPECT_FALSE(selfTest.FormatIntArg("val", 1).has_value());
  selfTest.TraceCall("A::b");
  EXPECT_EQ(selfTest.CloseLog(), 0);
  // Its own file keeps the seeded line: it was opened in append mode and received no lines.
  EXPECT_EQ(ReadFile(selfPath), "previous\n");

  // With the call log open the trace lands there, while the self-test file, emptied by w, stays
  // empty.
  ASSERT_EQ(callLog.OpenLog(path_.string(), "w"), 0);
  ASSERT_EQ(selfTest.OpenLog(selfPath.string(), "w"), 0);
  EXPECT_EQ(ReadFile(selfPath), "");
  selfTest.TraceCall("A::c", selfTest.FormatIntArg("val", 1));
  EXPECT_EQ(WithoutTime(ReadFile(path_)), "Function call:  <T>  A::c    val = 1\n");
  EXPECT_EQ(ReadFile(selfPath), "");
}

TEST_F(LogWriterTest, TraceCallStopsWhenTheCallLogIsNotOpen) {
  LogWriter callLog;
  SelfTestLogWriter selfTest(&callLog);
  ASSERT_EQ(selfTest.OpenLog(path_.string(), "w"), 0);
  // Texts made elsewhere while the call log is closed are not appended.
  LogArgText texts[] = {std::string("a")};
  // The call log is closed, so TraceCall returns without taking the text out of the array.
  selfTest.TraceCall("A::b", 1, texts);
  EXPECT_TRUE(texts[0].has_value());
  EXPECT_EQ(ReadFile(path_), "");
}

}  // namespace
}  // namespace qarn::test
