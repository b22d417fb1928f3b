/*
 * Checks the XML files a TraceContext writes as CMethodTrace records start and end. In parameters
 * are written when a record starts; Out values, the HRESULT and the execution time are written
 * when it ends, so a nested call lands between the two. The fixture sets up a test trace per test
 * and closes the file in TearDown. Comparisons run on text passed through MaskTimes, which leaves
 * fixed placeholders for times, thread and timestamp. Other tests cover arrays, the 25-parameter
 * limit, size and save-interval checks, close-after-call, restarts, file replacement and
 * stylesheet escaping.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compat/automation/ErrorInfo.h"
#include "compat/automation/SafeArray.h"
#include "compat/object/ComPtr.h"
#include "compat/text/Bstr.h"
#include "framework/trace/CMethodTrace.h"
#include "framework/trace/TraceContext.h"
#include "framework/trace/TraceTestSupport.h"

namespace {

using qarn::compat::Bstr;
using qarn::compat::ComPtr;
using qarn::framework::CMethodTrace;
using qarn::framework::CTraceParameter;
using qarn::framework::InOutArray;
using qarn::framework::TraceContext;
using qarn::framework::TraceState;
using qarn::test::MaskTimes;
using qarn::test::ReadFile;

// Every file starts with the XML declaration and the opening root tag. A file with records ends
// with kTail.
constexpr std::string_view kHead = "<?xml version=\"1.0\"?>\r\n<TraceRecords>\r\n";
constexpr std::string_view kTail = "</TraceRecords>\r\n";
// The masked remainder of a Method start tag after its Name attribute, as MaskTimes leaves it.
constexpr std::string_view kMethodStart = "Interface=\"I\" StartTime=\"H:M:S:MS\" Thread=\"N\" Timestamp=\"N\">\r\n";
// Closing lines of a successful depth-one record: S_OK, the masked execution time and the end tag.
constexpr std::string_view kSuccessEnd =
    "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
    "\t\t<Execution ExecutionTime=\"d.dddddde-XX\"/>\r\n"
    "\t</Method>\r\n";

// Enum parameters are traced by their underlying Int32 value; Square, for example, is written as
// 2.
enum class Waveform : int32_t { Sine = 1, Square = 2 };

// Owns one SAFEARRAY and destroys it on scope exit. Copying is deleted so no array is destroyed
// twice.
struct ArrayOwner {
  explicit ArrayOwner(SAFEARRAY* made = nullptr) : array(made) {}
  ~ArrayOwner() { SafeArrayDestroy(array); }
  ArrayOwner(const ArrayOwner&) = delete;
  ArrayOwner& operator=(const ArrayOwner&) = delete;
  SAFEARRAY* array;
};

// A one-dimensional array of doubles 0, 0.5, 1, ... from its lower bound.
SAFEARRAY* Doubles(ULONG count, LONG lower = 0) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, lower, count);
  for (ULONG i = 0; i < count; ++i) {
    const LONG index = lower + static_cast<LONG>(i);
    // Element i holds 0.5*i. With lower 1 and count 3, indices 1, 2 and 3 hold 0, 0.5 and 1.
    double value = 0.5 * i;
    EXPECT_EQ(SafeArrayPutElement(array, &index, &value), S_OK);
  }
  return array;
}

// Builds error information with the given description and sets it on the thread. The returned
// pointer lets a test compare it with what is left on the thread later.
ComPtr<IErrorInfo> SetThreadError(const char16_t* description) {
  ComPtr<ICreateErrorInfo> created;
  EXPECT_EQ(CreateErrorInfo(created.ReleaseAndGetAddressOf()), S_OK);
  created->SetDescription(const_cast<LPOLESTR>(description));
  ComPtr<IErrorInfo> info;
  EXPECT_EQ(created.As(&info), S_OK);
  EXPECT_EQ(SetErrorInfo(0, info.Get()), S_OK);
  return info;
}

class TraceRecords : public qarn::test::TraceFolderTest {
 protected:
  // Set up in the constructor, before the test body runs.
  TraceRecords() { qarn::test::SetUpTestTrace(trace_); }

  void TearDown() override {
    // Closes any file a test left open before the folder is removed.
    trace_.CloseTraceFile();
    TraceFolderTest::TearDown();
  }

  void Start() { ASSERT_EQ(trace_.StartTraceFile(), S_OK); }
  std::string File(const char* name = "run.xml") const { return ReadFile(cwd_.Dir() / name); }

  // The records of the closed file, times masked.
  std::string Records(const char* name = "run.xml") {
    const std::string text = MaskTimes(File(name));
    // A file lacking the head or the tail is reported and returned whole. Otherwise only the text
    // between them is returned, which is empty for a file that is just head plus tail.
    if (text.size() < kHead.size() + kTail.size() || !text.starts_with(kHead) || !text.ends_with(kTail)) {
      ADD_FAILURE() << "not a file with records:\n" << text;
      return text;
    }
    return text.substr(kHead.size(), text.size() - kHead.size() - kTail.size());
  }

  // One member call "M" of interface "I" with the given parameters.
  void Call(std::initializer_list<CTraceParameter*> parameters, HRESULT result = S_OK) {
    HRESULT hr = result;
    // The record starts here and ends when the function returns, reporting hr as its result.
    CMethodTrace record(&trace_, "I", "M", &hr, parameters);
  }

  TraceContext trace_;
};

TEST_F(TraceRecords, OneRecordByteForByte) {
  Start();
  Bstr val;
  {
    HRESULT hr = S_OK;
    // val's address makes an Out string parameter.
    CMethodTrace record(&trace_, "IIviComponentIdentity", "get_Revision", &hr,
                        {new CTraceParameter("val", val.ReleaseAndGetAddressOf())});
    // The Out value is read when the record ends.
    val = Bstr(u"1.2.3.4");
  }
  ASSERT_EQ(trace_.CloseTraceFile(), S_OK);
  // The whole file is compared byte for byte after masking.
  EXPECT_EQ(MaskTimes(File()), qarn::test::kRevisionTraceFile);
}

TEST_F(TraceRecords, AFileWithoutRecordsEndsItsRootAtOnce) {
  Start();
  EXPECT_TRUE(trace_.IsRecording());
  ASSERT_EQ(trace_.CloseTraceFile(), S_OK);
  // With no records, the root element is written self-closed.
  EXPECT_EQ(File(), "<?xml version=\"1.0\"?>\r\n<TraceRecords/>\r\n");
  EXPECT_EQ(trace_.state, TraceState::Closed);
}

TEST_F(TraceRecords, ANestedRecordSitsBetweenTheOuterInAndOutParameters) {
  Start();
  {
    const Bstr channel(u"CH1");
    HRESULT outerResult = S_OK;
    VARIANT_BOOL enabled = 0;
    CMethodTrace outer(&trace_, "IIviFgenOutput", "get_Enabled", &outerResult,
                       {new CTraceParameter("ChannelName", channel.Get()), new CTraceParameter("val", &enabled)});
    HRESULT innerResult = S_OK;
    CMethodTrace inner(&trace_, "IQARNFgenOutput", "get_Enabled", &innerResult,
                       {new CTraceParameter("ChannelName", channel.Get()), new CTraceParameter("val", &enabled)});
    // Set after both records started, yet both show "true", because each record reads its Out
    // values when it ends.
    enabled = -1;
  }
  ASSERT_EQ(trace_.CloseTraceFile(), S_OK);
  EXPECT_EQ(Records(),
            "\t<Method Name=\"get_Enabled\" Interface=\"IIviFgenOutput\" StartTime=\"H:M:S:MS\" "
            "Thread=\"N\" "
            "Timestamp=\"N\">\r\n"
            "\t\t<Parameter Name=\"ChannelName\" Direction=\"In\" Value=\"CH1\" DataType=\"String\"/>\r\n"
            "\t\t<Method Name=\"get_Enabled\" Interface=\"IQARNFgenOutput\" StartTime=\"H:M:S:MS\" "
            "Thread=\"N\" "
            "Timestamp=\"N\">\r\n"
            "\t\t\t<Parameter Name=\"ChannelName\" Direction=\"In\" Value=\"CH1\" "
            "DataType=\"String\"/>\r\n"
            "\t\t\t<Parameter Name=\"val\" Direction=\"Out\" Value=\"true\" DataType=\"Boolean\"/>\r\n"
            "\t\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
            "\t\t\t<Execution ExecutionTime=\"d.dddddde-XX\"/>\r\n"
            "\t\t</Method>\r\n"
            "\t\t<Parameter Name=\"val\" Direction=\"Out\" Value=\"true\" DataType=\"Boolean\"/>\r\n"
            "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
            "\t\t<Execution ExecutionTime=\"d.dddddde-XX\"/>\r\n"
            "\t</Method>\r\n");
}

// The HRESULT element carries the thread's error description as Message, XML-escaped: the quote
// becomes &quot;, the ampersand &amp; and the less-than &lt;, while > and ' are left as they are.
TEST_F(TraceRecords, AFailureShowsTheDescriptionAndLeavesItOnTheThread) {
  Start();
  const auto info = SetThreadError(u"QARNFgen: The 'a\"b&c<d>e'f' value in the option string is unknown.");
  Call({}, static_cast<HRESULT>(0x8004704C));
  // Without error information there is no Message.
  SetErrorInfo(0, nullptr);
  // Without error information the element has only the value; E_FAIL shows as 0x80004005.
  Call({}, E_FAIL);
  ASSERT_EQ(trace_.CloseTraceFile(), S_OK);
  const std::string records = Records();
  EXPECT_NE(records.find("\t\t<HRESULT Value=\"0x8004704C\" Message=\"QARNFgen: The "
                         "'a&quot;b&amp;c&lt;d>e'f' value "
                         "in the option string is unknown.\"/>\r\n"),
            std::string::npos)
      << records;
  EXPECT_NE(records.find("\t\t<HRESULT Value=\"0x80004005\"/>\r\n"), std::string::npos) << records;

  // Puts the error information back and records once more, checking that the same object is still
  // on the thread afterwards, so tracing reads it without taking it away.
  SetErrorInfo(0, info.Get());
  Start();
  Call({}, static_cast<HRESULT>(0x8004704C));
  ComPtr<IErrorInfo> left;
  ASSERT_EQ(GetErrorInfo(0, left.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(left.Get(), info.Get());
}

TEST_F(TraceRecords, ScalarParametersByConstructor) {
  Start();
  int32_t count = 0;
  double level = 0;
  Waveform shape = Waveform::Sine;
  IUnknown* child = nullptr;
  Bstr empty;
  Bstr text(u"x\x01y");
  const Bstr password(u"secret");
  // In values are written as given. Pointer parameters are Out and read when the record ends.
  Call({new CTraceParameter("b", VARIANT_BOOL{0}), new CTraceParameter("n", int32_t{-7}), new CTraceParameter("d", 0.1),
        new CTraceParameter("s", text.Get()), new CTraceParameter("e", Waveform::Square),
        new CTraceParameter("Password", password.Get()), new CTraceParameter("null", static_cast<BSTR>(nullptr)),
        new CTraceParameter("count", &count), new CTraceParameter("level", &level),
        new CTraceParameter("shape", &shape), new CTraceParameter("child", &child),
        new CTraceParameter("none", empty.ReleaseAndGetAddressOf())});
  ASSERT_EQ(trace_.CloseTraceFile(), S_OK);
  // Control character 0x01 is written as "?", a parameter named Password is masked with eight
  // asterisks, and both the null BSTR and the empty Out BSTR give an empty value. The null
  // interface pointer still gives "(interface)".
  EXPECT_EQ(Records(), "\t<Method Name=\"M\" " + std::string(kMethodStart) +
                           "\t\t<Parameter Name=\"b\" Direction=\"In\" Value=\"false\" DataType=\"Boolean\"/>\r\n"
                           "\t\t<Parameter Name=\"n\" Direction=\"In\" Value=\"-7\" DataType=\"Int32\"/>\r\n"
                           "\t\t<Parameter Name=\"d\" Direction=\"In\" Value=\"0.1\" DataType=\"Double\"/>\r\n"
                           "\t\t<Parameter Name=\"s\" Direction=\"In\" Value=\"x?y\" DataType=\"String\"/>\r\n"
                           "\t\t<Parameter Name=\"e\" Direction=\"In\" Value=\"2\" DataType=\"Int32\"/>\r\n"
                           "\t\t<Parameter Name=\"Password\" Direction=\"In\" Value=\"********\" "
                           "DataType=\"String\"/>\r\n"
                           "\t\t<Parameter Name=\"null\" Direction=\"In\" Value=\"\" DataType=\"String\"/>\r\n"
                           "\t\t<Parameter Name=\"count\" Direction=\"Out\" Value=\"0\" DataType=\"Int32\"/>\r\n"
                           "\t\t<Parameter Name=\"level\" Direction=\"Out\" Value=\"0\" DataType=\"Double\"/>\r\n"
                           "\t\t<Parameter Name=\"shape\" Direction=\"Out\" Value=\"1\" DataType=\"Int32\"/>\r\n"
                           "\t\t<Parameter Name=\"child\" Direction=\"Out\" Value=\"(interface)\" "
                           "DataType=\"IUnknown\"/>\r\n"
                           "\t\t<Parameter Name=\"none\" Direction=\"Out\" Value=\"\" DataType=\"String\"/>\r\n" +
                           std::string(kSuccessEnd));
}

// The "Parameter" element of one In array, as written.
struct ArrayCase {
  const char* name;
  SAFEARRAY* (*make)();
  // Value assigned to trace_.traceArray: 1 lists the elements, 0 writes only the shape.
  int32_t traceArray;
  std::string written;
};

// Element lines at depth three, each typed Double.
std::string Elements(std::initializer_list<const char*> values) {
  std::string lines;
  for (const char* value : values) {
    lines += std::string("\t\t\t<Element Value=\"") + value + "\" DataType=\"Double\"/>\r\n";
  }
  return lines;
}

TEST_F(TraceRecords, ArraysShowShapeTypeAndTheirFirstElements) {
  const std::string open = "\t\t<Parameter Name=\"*Data\" Direction=\"In\" ";
  // A traced 100-element array lists only its first ten elements (0 through 4.5), while an
  // untraced one is self-closed. A null array has NumDims 0 and no type. Lower bound 1 lists from
  // index 1, and the empty and two-dimensional arrays write no elements.
  const ArrayCase cases[] = {
      {"hundred doubles traced", [] { return Doubles(100); }, 1,
       open + "NumDims=\"1\" DimSizes=\"100\" DataType=\"Double[]\">\r\n" +
           Elements({"0", "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5"}) + "\t\t</Parameter>\r\n"},
      {"hundred doubles untraced", [] { return Doubles(100); }, 0,
       open + "NumDims=\"1\" DimSizes=\"100\" DataType=\"Double[]\"/>\r\n"},
      {"null", []() -> SAFEARRAY* { return nullptr; }, 1, open + "NumDims=\"0\"/>\r\n"},
      {"from lower bound one", [] { return Doubles(3, 1); }, 1,
       open + "NumDims=\"1\" DimSizes=\"3\" DataType=\"Double[]\">\r\n" + Elements({"0", "0.5", "1"}) +
           "\t\t</Parameter>\r\n"},
      {"empty", [] { return Doubles(0); }, 1, open + "NumDims=\"1\" DimSizes=\"0\" DataType=\"Double[]\"/>\r\n"},
      {"two dimensions",
       [] {
         // The bounds are 3 then 4, yet DimSizes reads "4,3": dimensions are written in the
         // reverse order of this bounds array.
         const SAFEARRAYBOUND bounds[] = {{3, 0}, {4, 0}};
         return SafeArrayCreate(VT_I4, 2, bounds);
       },
       1, open + "NumDims=\"2\" DimSizes=\"4,3\" DataType=\"Int32[]\"/>\r\n"},
  };
  for (const ArrayCase& row : cases) {
    SCOPED_TRACE(row.name);
    trace_.traceArray = row.traceArray;
    // Each row starts, writes and closes its own file, which Records then reads. The array is
    // destroyed after the close.
    Start();
    const ArrayOwner data(row.make());
    Call({new CTraceParameter("*Data", data.array)});
    ASSERT_EQ(trace_.CloseTraceFile(), S_OK);
    EXPECT_EQ(Records(), "\t<Method Name=\"M\" " + std::string(kMethodStart) + row.written + std::string(kSuccessEnd));
  }
}

TEST_F(TraceRecords, AnInOutArrayIsWrittenOnceWithWhatTheCallLeft) {
  trace_.traceArray = 1;
  Start();
  const ArrayOwner given(Doubles(5));
  ArrayOwner returned;
  {
    SAFEARRAY* variable = given.array;
    HRESULT hr = S_OK;
    // Marked InOutArray, the parameter is written once, at the end, as Out with the array the
    // variable then points to: two elements rather than the five given.
    CMethodTrace record(&trace_, "I", "M", &hr, {new CTraceParameter("Data", &variable, InOutArray{})});
    variable = Doubles(2);
    // returned takes ownership of the new array, while given still owns the original.
    returned.array = variable;
  }
  {
    SAFEARRAY* variable = nullptr;
    // A pointer-to-array parameter whose array is still null at the end is written as Out with
    // NumDims 0.
    Call({new CTraceParameter("Handles", &variable)});
  }
  ASSERT_EQ(trace_.CloseTraceFile(), S_OK);
  EXPECT_EQ(Records(), "\t<Method Name=\"M\" " + std::string(kMethodStart) +
                           "\t\t<Parameter Name=\"Data\" Direction=\"Out\" NumDims=\"1\" DimSizes=\"2\" "
                           "DataType=\"Double[]\">\r\n" +
                           Elements({"0", "0.5"}) + "\t\t</Parameter>\r\n" + std::string(kSuccessEnd) +
                           "\t<Method Name=\"M\" " + std::string(kMethodStart) +
                           "\t\t<Parameter Name=\"Handles\" Direction=\"Out\" NumDims=\"0\"/>\r\n" +
                           std::string(kSuccessEnd));
}

TEST_F(TraceRecords, TheFirstTwentyFiveParametersBeforeANullAreTraced) {
  Start();
  std::vector<CTraceParameter*> many;
  for (int32_t i = 0; i < 30; ++i) {
    // Thirty Int32 parameters p0 to p29. Only the first 25, p0 to p24, are written.
    many.push_back(new CTraceParameter(std::string("p").append(std::to_string(i)), i));
  }
  {
    HRESULT hr = S_OK;
    CMethodTrace record(&trace_, "I", "Many", &hr, many);
  }
  // A null entry ends the list, so "first" is written and "after" is not.
  Call({new CTraceParameter("first", int32_t{1}), nullptr, new CTraceParameter("after", int32_t{2})});
  ASSERT_EQ(trace_.CloseTraceFile(), S_OK);
  const std::string records = Records();
  EXPECT_NE(records.find("Name=\"p24\""), std::string::npos);
  EXPECT_EQ(records.find("Name=\"p25\""), std::string::npos);
  EXPECT_NE(records.find("Name=\"first\""), std::string::npos);
  EXPECT_EQ(records.find("Name=\"after\""), std::string::npos);
}

TEST_F(TraceRecords, NothingIsWrittenWhileNotRecording) {
  // Before StartTraceFile nothing is recording, so no file appears; a record given a null context
  // never starts.
  Call({new CTraceParameter("n", int32_t{1})});
  HRESULT hr = S_OK;
  CMethodTrace withoutContext(nullptr, "I", "M", &hr, {new CTraceParameter("n", int32_t{1})});
  EXPECT_FALSE(withoutContext.IsStarted());
  EXPECT_FALSE(std::filesystem::exists(cwd_.Dir() / "run.xml"));
}

TEST_F(TraceRecords, TheRecordThatCrossesTheSizeLimitIsTheLast) {
  trace_.traceSizeMax = 1000;
  Start();
  std::uintmax_t sizeAtStop = 0;
  int records = 0;
  // Records are added until recording stops at the 1000-byte limit. The loop is capped at 100
  // calls.
  while (trace_.IsRecording() && records < 100) {
    Call({new CTraceParameter("n", int32_t{records++})});
    // Size after each call; the last value is the size at the moment recording stopped.
    sizeAtStop = std::filesystem::file_size(cwd_.Dir() / "run.xml");
  }
  ASSERT_EQ(trace_.state, TraceState::Stopped);
  // The record that crossed the limit is kept whole, so the stopped size is over 1000.
  EXPECT_GT(sizeAtStop, 1000u);
  Call({new CTraceParameter("n", int32_t{-1})});
  // A stopped file takes no more records.
  EXPECT_EQ(std::filesystem::file_size(cwd_.Dir() / "run.xml"), sizeAtStop);
  ASSERT_EQ(trace_.CloseTraceFile(), S_OK);
  const std::string text = File();
  // Closing a stopped file only appends the tail.
  EXPECT_EQ(text.substr(0, sizeAtStop) + std::string(kTail), text);
  EXPECT_TRUE(text.substr(0, sizeAtStop).ends_with("\t</Method>\r\n"));
}

TEST_F(TraceRecords, TheSizeIsCheckedOnlyWhenTheSaveIntervalHasPassed) {
  trace_.traceSizeMax = 10;
  trace_.traceSaveInterval = 1;
  Start();
  // The first record after creation always flushes.
  Call({});
  // That first flush finds the file past the 10-byte limit and stops recording.
  EXPECT_EQ(trace_.state, TraceState::Stopped);

  // Whole minutes since the last flush against the interval (a second of
  // slack where the clock may tick during the call).
  const struct {
    int32_t interval;
    int64_t secondsAgo;
    TraceState after;
  } rows[] = {
      {1, 58, TraceState::Recording},  {1, 60, TraceState::Stopped},      {60, 3598, TraceState::Recording},
      {60, 3600, TraceState::Stopped}, {90, 5398, TraceState::Recording}, {90, 5400, TraceState::Stopped},
      {-5, 0, TraceState::Stopped},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.interval) + " minutes, " + std::to_string(row.secondsAgo) + " s");
    // Each row turns recording back on by hand and backdates the last flush before making its
    // call.
    trace_.state = TraceState::Recording;
    trace_.traceSaveInterval = row.interval;
    trace_.lastFlush = std::time(nullptr) - row.secondsAgo;
    Call({});
    EXPECT_EQ(trace_.state, row.after);
  }
}

TEST_F(TraceRecords, ABigFileWhileTraceIsOffIsReportedToTheRecordOnly) {
  trace_.traceSizeMax = 10;
  Start();
  // With trace set to 0 and close-after-call pending, the size check fails but the file stays open
  // and recording. A later flush then returns E_UNEXPECTED.
  trace_.trace = 0;
  trace_.closeAfterCall = true;
  Call({});
  // The failed check leaves the file open and recording.
  EXPECT_EQ(trace_.state, TraceState::Recording);
  EXPECT_TRUE(trace_.file.IsOpen());
  EXPECT_EQ(trace_.FlushTraceFile(), E_UNEXPECTED);
}

TEST_F(TraceRecords, CloseAfterCallEndsTheFileWithThatCallsRecord) {
  Start();
  // closeAfterCall closes the file after the next record and clears itself.
  trace_.closeAfterCall = true;
  Call({});
  EXPECT_EQ(trace_.state, TraceState::Closed);
  EXPECT_FALSE(trace_.closeAfterCall);
  EXPECT_EQ(Records(), "\t<Method Name=\"M\" " + std::string(kMethodStart) + std::string(kSuccessEnd));
}

TEST_F(TraceRecords, StartingAgainFinishesTheOpenFileFirst) {
  Start();
  Call({});
  trace_.traceName = "second";
  // Starting while recording finishes the current file with the tail before "second" is opened.
  EXPECT_EQ(trace_.StartTraceFile(), S_OK);
  EXPECT_TRUE(File().ends_with(kTail));
  // A stopped file is finished the same way.
  trace_.state = TraceState::Stopped;
  trace_.traceName = "third";
  EXPECT_EQ(trace_.StartTraceFile(), S_OK);
  EXPECT_EQ(File("second.xml"), "<?xml version=\"1.0\"?>\r\n<TraceRecords/>\r\n");
  EXPECT_TRUE(trace_.IsRecording());
}

TEST_F(TraceRecords, DroppingTheContextEndsTheRootElement) {
  {
    TraceContext dropped;
    dropped.traceName = "dropped";
    dropped.traceSaveInterval = 0;
    ASSERT_EQ(dropped.StartTraceFile(), S_OK);
    HRESULT hr = S_OK;
    // Declared last, the record ends first. The context is destroyed afterwards and closes the
    // root element.
    CMethodTrace record(&dropped, "I", "M", &hr, {});
  }
  EXPECT_TRUE(File("dropped.xml").ends_with("\t</Method>\r\n</TraceRecords>\r\n"));
}

TEST_F(TraceRecords, AnExistingFileIsReplacedAndAMissingFolderFails) {
  // A 5000-byte old file is replaced, not appended to.
  qarn::test::TempRegistry::WriteFile(cwd_.Dir() / "run.xml", std::string(5000, 'x'));
  Start();
  ASSERT_EQ(trace_.CloseTraceFile(), S_OK);
  EXPECT_EQ(File(), "<?xml version=\"1.0\"?>\r\n<TraceRecords/>\r\n");

  trace_.traceName = "missing/run";
  // A missing folder gives the Win32 file-not-found error as an HRESULT, and the context stays
  // Closed with no file open.
  EXPECT_EQ(trace_.StartTraceFile(), static_cast<HRESULT>(0x80070002));
  EXPECT_EQ(trace_.state, TraceState::Closed);
  EXPECT_FALSE(trace_.file.IsOpen());
  // The system's own limits apply: a name longer than a file name may be.
  trace_.traceName = std::string(300, 'n');
  EXPECT_EQ(trace_.StartTraceFile(), static_cast<HRESULT>(0x800700CE));
}

TEST_F(TraceRecords, TheStylesheetInstructionStaysWellFormed) {
  // A root folder whose name could end the instruction early.
  const auto root = cwd_.Dir() / "a&b\"c?>d";
  const auto folder = root / "Components" / "Kelvane Instruments Corporation";
  std::filesystem::create_directories(folder);
  qarn::test::TempRegistry::WriteFile(folder / "trace.xslt", "<x/>");
  // The root directory variable points at this root for this test only. The trace finds trace.xslt
  // under Components and the vendor folder.
  const qarn::test::ScopedEnv rootDir("IVI_STANDARD_ROOT_DIR", root.c_str());
  Start();
  ASSERT_EQ(trace_.CloseTraceFile(), S_OK);
  EXPECT_EQ(trace_.traceTransform, (folder / "trace.xslt").string());
  EXPECT_EQ(File(), "<?xml version=\"1.0\"?>\r\n<?xml-stylesheet type=\"text/xsl\" href=\"file:\\\\" +
                        cwd_.Dir().string() +
                        "/a&amp;b&quot;c?&gt;d/Components/Kelvane Instruments Corporation/trace.xslt\"?>\r\n"
                        "<TraceRecords/>\r\n");
  // The well-formedness check needs xmllint and is skipped without it.
  if (!qarn::test::HasXmlLint()) {
    GTEST_SKIP() << "xmllint is not installed";
  }
  EXPECT_EQ(qarn::test::IsWellFormedXml(cwd_.Dir() / "run.xml"), true);
}

}  // namespace

namespace {

TEST_F(TraceRecords, TwoStartsInOneSecondShareTheirTimeStampedFile) {
  // With an empty trace name the file is named from the time stamp, so two starts within one
  // second reopen the same file. The second start replaces it with an empty root.
  trace_.traceName.clear();
  // Retried when the clock moves on to the next second between the starts.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // The folder is emptied on every attempt, so only this attempt's files are counted.
    for (const auto& entry : std::filesystem::directory_iterator(cwd_.Dir())) {
      std::filesystem::remove(entry.path());
    }
    const std::time_t before = std::time(nullptr);
    Start();
    Call({});
    Start();
    // If the second changed, two separate files may exist, so the attempt is retried.
    if (std::time(nullptr) != before) {
      continue;
    }
    ASSERT_EQ(trace_.CloseTraceFile(), S_OK);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(cwd_.Dir())) {
      files.push_back(entry.path());
    }
    // One file proves both starts used the same name.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadFile(files[0]), "<?xml version=\"1.0\"?>\r\n<TraceRecords/>\r\n");
    return;
  }
  GTEST_SKIP() << "the clock kept crossing second boundaries";
}

}  // namespace
