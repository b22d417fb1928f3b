// The method trace of the registered driver: ResetWithDefaults' fourteen
// nested records, a class-compliant call's two, and no calibration password
// in the clear.

#include <string>
#include <string_view>
#include <vector>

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

}  // namespace
}  // namespace qarn::test
