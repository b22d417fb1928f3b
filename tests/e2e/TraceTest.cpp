// The method trace of the registered driver: ResetWithDefaults' fourteen
// nested records, a class-compliant call's two, no calibration password in
// the clear, and a whole session's file as it has always been written.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "compat/automation/SafeArray.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "framework/trace/TraceTestSupport.h"
#include "support/RegisteredDriver.h"

namespace qarn::test {
namespace {

constexpr LONG kPassword = 987654;

// The text of an attribute of the tag that starts at `at`.
std::string Attribute(const std::string& text, std::size_t at, std::string_view name) {
  const std::string key = std::string(" ").append(name).append("=\"");
  const std::size_t begin = text.find(key, at) + key.size();
  return text.substr(begin, text.find('"', begin) - begin);
}

// The "Method" records of the trace, as "Interface.Member" in the order
// they begin.
std::vector<std::string> Methods(const std::string& text) {
  std::vector<std::string> names;
  for (std::size_t at = text.find("<Method "); at != std::string::npos; at = text.find("<Method ", at + 1)) {
    names.push_back(Attribute(text, at, "Interface") + "." + Attribute(text, at, "Name"));
  }
  return names;
}

class TraceTest : public DriverTest {
 protected:
  void SetUp() override { ASSERT_EQ(Open("", ", Trace=true, TraceName=e2e, TraceSaveInterval=0"), S_OK); }
  // Closing the session closes the trace file.
  std::vector<std::string> CloseAndRead() {
    EXPECT_EQ(driver_->Close(), S_OK);
    text_ = ReadFile(dir_.Dir() / "e2e.xml");
    std::vector<std::string> methods = Methods(text_);
    // Initialize's own records and Close's are not this test's.
    std::erase_if(
        methods, [](const std::string& name) { return name == "IIviDriver.Initialize" || name == "IIviDriver.Close"; });
    return methods;
  }

  TempWorkingDir dir_;
  std::string text_;
};

TEST_F(TraceTest, ResetWithDefaultsWritesFourteenRecords) {
  EXPECT_EQ(Get<IIviDriverUtility>()->ResetWithDefaults(), S_OK);
  std::vector<std::string> expected = {"IIviDriverUtility.ResetWithDefaults", "IIviDriverUtility.Reset"};
  for (int pass = 0; pass < 2; ++pass) {
    for (const char* putter : {"put_Cache", "put_InterchangeCheck", "put_QueryInstrumentStatus", "put_RangeCheck",
                               "put_RecordCoercions", "put_Simulate"}) {
      expected.push_back(std::string("IIviDriverOperation.") + putter);
    }
  }
  EXPECT_EQ(CloseAndRead(), expected) << text_;
}

TEST_F(TraceTest, ClassCallWritesItsTwinsRecordInsideItsOwn) {
  const compat::Bstr channel(u"CH1");
  LONG count = 0;
  EXPECT_EQ(Get<IIviFgenTrigger>()->get_BurstCount(channel.Get(), &count), S_OK);
  EXPECT_EQ(CloseAndRead(),
            (std::vector<std::string>{"IIviFgenTrigger.get_BurstCount", "IQARNFgenTrigger.get_BurstCount"}))
      << text_;
}

TEST_F(TraceTest, CalibrationPasswordIsMasked) {
  const compat::ComPtr<IQARNFgenCalibration> calibration = Get<IQARNFgenCalibration>();
  (void)calibration->Save(1, kPassword);
  BSTR file = nullptr;
  (void)calibration->get_File(1, kPassword, &file);
  (void)calibration->put_File(1, kPassword, file);
  SysFreeString(file);
  EXPECT_EQ(CloseAndRead().size(), 3u) << text_;
  EXPECT_EQ(text_.find(std::to_string(kPassword)), std::string::npos) << text_;
  EXPECT_NE(text_.find("Password"), std::string::npos);
}

// The file of TracedSessionFileIsUnchanged as the driver wrote it before
// the parameter records were left unmade for a trace that does not record.
constexpr std::string_view kTracedSession = R"xml(<?xml version="1.0"?>
<TraceRecords>
	<Method Name="put_Impedance" Interface="IQARNFgenOutput" StartTime="*" Thread="*" Timestamp="*">
		<Parameter Name="ChannelName" Direction="In" Value="CH1" DataType="String"/>
		<Parameter Name="val" Direction="In" Value="75" DataType="Double"/>
		<HRESULT Value="0x00000000"/>
		<Execution ExecutionTime="*"/>
	</Method>
	<Method Name="get_Impedance" Interface="IQARNFgenOutput" StartTime="*" Thread="*" Timestamp="*">
		<Parameter Name="ChannelName" Direction="In" Value="CH1" DataType="String"/>
		<Parameter Name="val" Direction="Out" Value="75" DataType="Double"/>
		<HRESULT Value="0x00000000"/>
		<Execution ExecutionTime="*"/>
	</Method>
	<Method Name="get_Impedance" Interface="IQARNFgenOutput" StartTime="*" Thread="*" Timestamp="*">
		<Parameter Name="ChannelName" Direction="In" Value="CH9" DataType="String"/>
		<Parameter Name="val" Direction="Out" Value="0" DataType="Double"/>
		<HRESULT Value="0x80047020" Message="QARNFgen: Unknown channel name."/>
		<Execution ExecutionTime="*"/>
	</Method>
	<Method Name="get_OutputMode" Interface="IIviFgenOutput" StartTime="*" Thread="*" Timestamp="*">
		<Method Name="get_OutputMode" Interface="IQARNFgenOutput" StartTime="*" Thread="*" Timestamp="*">
			<Parameter Name="val" Direction="Out" Value="0" DataType="Int32"/>
			<HRESULT Value="0x00000000"/>
			<Execution ExecutionTime="*"/>
		</Method>
		<Parameter Name="val" Direction="Out" Value="0" DataType="Int32"/>
		<HRESULT Value="0x00000000"/>
		<Execution ExecutionTime="*"/>
	</Method>
	<Method Name="get_Description" Interface="IIviComponentIdentity" StartTime="*" Thread="*" Timestamp="*">
		<Parameter Name="val" Direction="Out" Value="Software driver for Kelvane FGEN instruments" DataType="String"/>
		<HRESULT Value="0x00000000"/>
		<Execution ExecutionTime="*"/>
	</Method>
	<Method Name="Create" Interface="IQARNFgenArbitraryWaveform" StartTime="*" Thread="*" Timestamp="*">
		<Parameter Name="*Data" Direction="In" NumDims="1" DimSizes="9" DataType="Double[]">
			<Element Value="0.5" DataType="Double"/>
			<Element Value="-0.5" DataType="Double"/>
			<Element Value="0.25" DataType="Double"/>
			<Element Value="1" DataType="Double"/>
		</Parameter>
		<Parameter Name="val" Direction="Out" Value="2" DataType="Int32"/>
		<HRESULT Value="0x00000000"/>
		<Execution ExecutionTime="*"/>
	</Method>
	<Method Name="Retrieve" Interface="IQARNFgenArbitraryWaveform" StartTime="*" Thread="*" Timestamp="*">
		<Parameter Name="Handle" Direction="In" Value="2" DataType="Int32"/>
		<Parameter Name="Data" Direction="Out" NumDims="1" DimSizes="9" DataType="Double[]">
			<Element Value="0.5" DataType="Double"/>
			<Element Value="-0.5" DataType="Double"/>
			<Element Value="0.25" DataType="Double"/>
			<Element Value="0.999969482421875" DataType="Double"/>
		</Parameter>
		<HRESULT Value="0x00000000"/>
		<Execution ExecutionTime="*"/>
	</Method>
	<Method Name="Close" Interface="IIviDriver" StartTime="*" Thread="*" Timestamp="*">
		<HRESULT Value="0x00000000"/>
		<Execution ExecutionTime="*"/>
	</Method>
</TraceRecords>
)xml";

// The file with what changes from run to run (times, thread, the card's
// address) written as "*", and plain line ends.
std::string Normalised(const std::string& text, const std::string& host) {
  // Built by appending: GCC 12 at -O3 misreads in-place replaces as
  // overlapping copies.
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (!host.empty() && text.compare(at, host.size(), host) == 0) {
      out += '*';
      at += host.size();
      continue;
    }
    bool masked = false;
    for (const std::string_view key : {" StartTime=\"", " Thread=\"", " Timestamp=\"", " ExecutionTime=\""}) {
      if (text.compare(at, key.size(), key) != 0) continue;
      const std::size_t end = text.find('"', at + key.size());
      if (end == std::string::npos) break;
      out += key;
      out += '*';
      at = end;
      masked = true;
      break;
    }
    if (masked) continue;
    if (text[at] != '\r') out += text[at];
    ++at;
  }
  return out;
}

// A session through every kind of parameter: texts in and out, numbers,
// an enumeration through a class-compliant member, an input array, an
// in-out array replacing the caller's, a refused call. Its file must stay
// as the driver has always written it: the records are built only while
// the trace records, and that must change nothing.
TEST_F(DriverTest, TracedSessionFileIsUnchanged) {
  const TempWorkingDir dir;
  ASSERT_EQ(Open("", ", Trace=true, TraceName=session, TraceSaveInterval=0, TraceArray=true, TraceArraySizeMax=4"),
            S_OK);
  const compat::Bstr channel(u"CH1");
  const compat::Bstr unknown(u"CH9");
  const auto output = Get<IQARNFgenOutput>();
  double impedance = 0;
  EXPECT_EQ(output->put_Impedance(channel.Get(), 75.0), S_OK);
  EXPECT_EQ(output->get_Impedance(channel.Get(), &impedance), S_OK);
  EXPECT_NE(output->get_Impedance(unknown.Get(), &impedance), S_OK);
  IviFgenOutputModeEnum mode{};
  EXPECT_EQ(Get<IIviFgenOutput>()->get_OutputMode(&mode), S_OK);
  BSTR description = nullptr;
  EXPECT_EQ(Get<IIviDriverIdentity>()->get_Description(&description), S_OK);
  SysFreeString(description);

  const double samples[] = {0.5, -0.5, 0.25, 1.0, -1.0, 0.0, 0.125, 0.75, -0.25};
  SAFEARRAY* data = SafeArrayCreateVector(VT_R8, 0, 9);
  std::memcpy(data->pvData, samples, sizeof samples);
  const auto waveform = Get<IQARNFgenArbitraryWaveform>();
  LONG handle = 0;
  EXPECT_EQ(waveform->Create(&data, &handle), S_OK);
  SafeArrayDestroy(data);
  SAFEARRAY* callers = SafeArrayCreateVector(VT_R8, 0, 1);
  SAFEARRAY* variable = callers;
  EXPECT_EQ(waveform->Retrieve(handle, &variable), S_OK);
  SafeArrayDestroy(variable);
  SafeArrayDestroy(callers);
  EXPECT_EQ(driver_->Close(), S_OK);

  const std::string text = Normalised(ReadFile(dir.Dir() / "session.xml"), mainframe_.Host());
  EXPECT_EQ(text, kTracedSession) << text;
}

}  // namespace
}  // namespace qarn::test
