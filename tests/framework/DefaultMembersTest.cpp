// Default inherent members: simulated, over the scripted formatted I/O, and
// without an I/O object.

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/text/Bstr.h"
#include "framework/cache/CacheEntry.h"
#include "framework/node/NodeTree.h"
#include "framework/support/ErrorInfoReader.h"
#include "framework/support/TestDriver.h"

namespace qarn::test {
namespace {

class DefaultMembersTest : public ::testing::Test {
 protected:
  // Takes the error information that the last failing call left for this thread, or gives "(none)"
  // if there is none.
  std::string Description() {
    const auto info = TakeThreadErrorInfo();
    return info ? info->description : "(none)";
  }

  // io_ is declared before harness_, and harness_ before driver_. The lambda can therefore hand
  // io_ to the harness, and the driver is built with both already in place.
  std::shared_ptr<ScriptedIO> io_ = std::make_shared<ScriptedIO>();
  std::shared_ptr<TestDriverHarness> harness_ = [this] {
    auto harness = std::make_shared<TestDriverHarness>();
    harness->io = io_;
    return harness;
  }();
  TestDriverPtr driver_ = CreateTestDriver(harness_);
};

TEST_F(DefaultMembersTest, FlagsReadAsVariantBooleans) {
  using Getter = HRESULT (framework::CDriver::*)(VARIANT_BOOL*);
  // Each getter is listed with its default value. The loop checks all of them in one pass, calling
  // each through its member pointer.
  const std::pair<Getter, bool> getters[] = {
      {&framework::CDriver::get_Cache, true},
      {&framework::CDriver::get_InterchangeCheck, false},
      {&framework::CDriver::get_QueryInstrumentStatus, false},
      {&framework::CDriver::get_RangeCheck, true},
      {&framework::CDriver::get_RecordCoercions, false},
      {&framework::CDriver::get_Simulate, false},
  };
  for (const auto& [getter, expected] : getters) {
    // Starts at 5, which is neither true nor false, so a getter that writes nothing fails the
    // check. A true VARIANT_BOOL reads -1.
    VARIANT_BOOL value = 5;
    EXPECT_EQ((driver_.Get()->*getter)(&value), S_OK);
    EXPECT_EQ(value, expected ? -1 : 0);
  }
  // The null output fails with the result code whose description names the method and its 'val'
  // parameter.
  EXPECT_EQ(driver_->get_Cache(nullptr), static_cast<HRESULT>(0x80047058));
  EXPECT_EQ(Description(), "QARNFgen: Null pointer passed for method 'get_Cache', parameter 'val'.");
}

TEST_F(DefaultMembersTest, IdentityTexts) {
  compat::Bstr text;
  EXPECT_EQ(driver_->get_Revision(text.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(text.ToUtf8(), "1.2.3.4");
  EXPECT_EQ(driver_->get_Description(text.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(text.ToUtf8(), "Framework test driver [Compiled for 64-bit.]");
  driver_->flags_.simulate = true;
  // With simulation on, the firmware revision has "Sim" in front of the driver revision, and no
  // instrument is asked.
  EXPECT_EQ(driver_->get_InstrumentFirmwareRevision(text.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(text.ToUtf8(), "Sim1.2.3.4");
  EXPECT_EQ(driver_->get_InstrumentManufacturer(text.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(text.ToUtf8(), "Test Vendor");
  LONG major = 0;
  EXPECT_EQ(driver_->get_SpecificationMajorVersion(&major), S_OK);
  EXPECT_EQ(major, 3);

  EXPECT_EQ(driver_->get_Revision(nullptr), static_cast<HRESULT>(0x80047058));
  EXPECT_EQ(Description(), "QARNFgen: Null pointer passed for method 'get_Revision', parameter 'val'.");
}

TEST_F(DefaultMembersTest, UnsupportedMembersReportTheirMessages) {
  EXPECT_EQ(driver_->LockObject(), static_cast<HRESULT>(0x80047011));
  EXPECT_EQ(Description(), "QARNFgen: Does not support this class-compliant feature: method 'LockObject'.");
  EXPECT_EQ(driver_->UnlockObject(), static_cast<HRESULT>(0x80047011));
  EXPECT_EQ(Description(), "QARNFgen: Does not support this class-compliant feature: method 'UnlockObject'.");
  LONG handle = 9;
  // The unsupported handle getter still writes 0 to its output, replacing the 9.
  EXPECT_EQ(driver_->get_NativeCHandle(&handle), static_cast<HRESULT>(0x80047012));
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(driver_->put_InterchangeCheck(VARIANT_TRUE), static_cast<HRESULT>(0x80047013));
  EXPECT_EQ(Description(),
            "QARNFgen: Does not support this class-compliant feature: Enumeration value "
            "'VARIANT_TRUE' passed as the value for parameter 'val' in method 'put_InterchangeCheck'.");
  // The refused put leaves interchange checking off.
  EXPECT_FALSE(driver_->IsInterchangeCheckEnabled());
}

TEST_F(DefaultMembersTest, SimulatedUtilityMembersTalkToNothing) {
  driver_->flags_.simulate = true;
  LONG code = 7;
  compat::Bstr message;
  EXPECT_EQ(driver_->ErrorQuery(&code, message.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(message.ToUtf8(), "No error.");
  LONG result = 7;
  EXPECT_EQ(driver_->SelfTest(&result, message.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(message.ToUtf8(), "Selftest passed");
  EXPECT_EQ(driver_->Reset(), S_OK);
  EXPECT_EQ(driver_->QueryInstrumentIdentity(), S_OK);
  // No query reaches the I/O object. Every answer comes from fixed simulation text.
  EXPECT_TRUE(io_->Queries().empty());
}

TEST_F(DefaultMembersTest, ErrorQueryReadsNumberCommaText) {
  // The number before the comma becomes the code. The text after it keeps its quotes and loses the
  // trailing newline.
  io_->Answer(":SYST:ERR?", "-113,\"Undefined header\"\n");
  LONG code = 0;
  compat::Bstr message;
  EXPECT_EQ(driver_->ErrorQuery(&code, message.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(code, -113);
  EXPECT_EQ(message.ToUtf8(), "\"Undefined header\"");
  EXPECT_EQ(io_->Queries().back().timeoutMs, 30000);

  // A reply with no comma cannot be split and fails. With both outputs null, ErrorCode is checked
  // first and is the one named.
  io_->Answer(":SYST:ERR?", "garbage");
  EXPECT_EQ(driver_->ErrorQuery(&code, message.ReleaseAndGetAddressOf()), static_cast<HRESULT>(0x80047059));
  EXPECT_EQ(driver_->ErrorQuery(nullptr, nullptr), static_cast<HRESULT>(0x80047058));
  EXPECT_EQ(Description(), "QARNFgen: Null pointer passed for method 'ErrorQuery', parameter 'ErrorCode'.");
  EXPECT_EQ(driver_->ErrorQuery(&code, nullptr), static_cast<HRESULT>(0x80047058));
  EXPECT_EQ(Description(), "QARNFgen: Null pointer passed for method 'ErrorQuery', parameter 'ErrorMessage'.");
}

TEST_F(DefaultMembersTest, InstrumentStatusChecksTheErrorBits) {
  // With QueryInstrumentStatus off, the check succeeds without asking the instrument.
  EXPECT_EQ(driver_->CheckInstrumentStatus(), S_OK);  // QueryInstrumentStatus off
  driver_->flags_.queryInstrumentStatus = true;
  io_->Answer("*ESR?", "0");
  EXPECT_EQ(driver_->CheckInstrumentStatus(), S_OK);
  // Among these replies, 32 counts as an error and 64 does not.
  io_->Answer("*ESR?", "32");
  EXPECT_EQ(driver_->CheckInstrumentStatus(), static_cast<HRESULT>(0x80047001));
  EXPECT_EQ(Description(), "QARNFgen: Instrument error detected.  Use ErrorQuery() to determine error(s).");
  io_->Answer("*ESR?", "64");
  EXPECT_EQ(driver_->CheckInstrumentStatus(), S_OK);
  // Each scripted answer appears to serve a single query. The fourth check has none left and fails
  // with the same code as the error.
  EXPECT_EQ(driver_->CheckInstrumentStatus(), static_cast<HRESULT>(0x80047001));  // no reply
}

TEST_F(DefaultMembersTest, IdentityQuerySplitsTheReply) {
  driver_->initialized_ = true;
  // The reply is split at its first three commas only, so the firmware part keeps its own comma.
  // The trailing newline is dropped.
  io_->Answer("*IDN?", "Kelvane,mq5400-7104,SN42,1.2,3\n");
  EXPECT_EQ(driver_->QueryInstrumentIdentity(), S_OK);
  EXPECT_EQ(driver_->instrumentManufacturer_, "Kelvane");
  EXPECT_EQ(driver_->GetInstrumentModel(), "mq5400-7104");
  EXPECT_EQ(driver_->GetInstrumentSerialNumber(), "SN42");
  EXPECT_EQ(driver_->instrumentFirmwareRevision_, "1.2,3");
}

TEST_F(DefaultMembersTest, ConnectionOverTheIOObject) {
  driver_->resourceDescriptor_ = "TCPIP::h::INSTR";
  // The connection opens the driver's resource descriptor and registers the driver as the I/O
  // object's error poller.
  EXPECT_EQ(driver_->OpenInstrumentConnection(), S_OK);
  EXPECT_EQ(io_->OpenedResource(), "TCPIP::h::INSTR");
  EXPECT_EQ(io_->Poller(), static_cast<framework::IInstrErrorPoller*>(driver_.Get()));
  EXPECT_EQ(driver_->CloseInstrumentConnection(), S_OK);
  EXPECT_FALSE(io_->IsOpen());

  io_->Fail("Open", static_cast<HRESULT>(0x80047060));
  EXPECT_EQ(driver_->OpenInstrumentConnection(), static_cast<HRESULT>(0x80047060));
  // A failed open keeps the I/O object's result code and appends the resource descriptor to the
  // description.
  EXPECT_EQ(Description(), "QARNFgen: Unknown resource.\r\nResource descriptor = TCPIP::h::INSTR.");
}

TEST_F(DefaultMembersTest, ResetQueriesThenResetsAndInvalidatesTheTree) {
  ASSERT_EQ(framework::InitializeNodeTree(*driver_), S_OK);
  const compat::Bstr value(u"v");
  framework::FindCacheEntry(*driver_, "k")->SetValue(value.Get());
  // Cleared so that only the hooks run by Reset are recorded.
  harness_->hooks.clear();
  io_->Fail("Query *RST;*OPC?", E_ABORT);
  // The reset query fails, yet the reset still runs on the root node and both children, and the
  // cache entry is invalidated.
  EXPECT_EQ(driver_->Reset(), E_ABORT);
  EXPECT_EQ(harness_->hooks, (std::vector<std::string>{"ResetNode", "ResetNode C1", "ResetNode C2"}));
  EXPECT_FALSE(framework::FindCacheEntry(*driver_, "k")->IsValid());
  EXPECT_EQ(io_->Queries().back().timeoutMs, 30000);
  EXPECT_EQ(framework::ReleaseNodeTree(*driver_), S_OK);
}

TEST_F(DefaultMembersTest, CacheOffInvalidatesOnlyWhileTheTreeHasARoot) {
  const compat::Bstr value(u"v");
  framework::FindCacheEntry(*driver_, "k")->SetValue(value.Get());
  // Before the node tree exists, turning the cache off leaves entries valid. Turning it on never
  // invalidates them.
  EXPECT_EQ(driver_->put_Cache(VARIANT_FALSE), S_OK);
  EXPECT_TRUE(framework::FindCacheEntry(*driver_, "k")->IsValid());
  // Builds a tree that has only a root. Once it exists, turning the cache off invalidates every
  // entry.
  harness_->withChildren = false;
  ASSERT_EQ(framework::InitializeNodeTree(*driver_), S_OK);
  EXPECT_EQ(driver_->put_Cache(VARIANT_TRUE), S_OK);
  EXPECT_TRUE(framework::FindCacheEntry(*driver_, "k")->IsValid());
  EXPECT_EQ(driver_->put_Cache(VARIANT_FALSE), S_OK);
  EXPECT_FALSE(framework::FindCacheEntry(*driver_, "k")->IsValid());
  EXPECT_FALSE(driver_->IsCacheEnabled());
  EXPECT_EQ(framework::ReleaseNodeTree(*driver_), S_OK);
}

TEST_F(DefaultMembersTest, WithoutAnIOObjectFailuresAreResultsNotExceptions) {
  // With the I/O object removed, failures come back as plain E_FAIL results instead of being
  // thrown.
  harness_->io.reset();
  LONG code = 0;
  compat::Bstr message;
  EXPECT_EQ(driver_->ErrorQuery(&code, message.ReleaseAndGetAddressOf()), E_FAIL);
  EXPECT_EQ(driver_->OpenInstrumentConnection(), E_FAIL);
  const HRESULT cleared = driver_->put_QueryInstrumentStatus(VARIANT_TRUE);
  // Turning status queries on needs I/O and fails with an I/O error. In simulation the same call
  // is accepted.
  EXPECT_EQ(cleared, static_cast<HRESULT>(0x80044214));
  EXPECT_EQ(Description(), "QARNFgen: IO error: IO not available.");
  driver_->flags_.simulate = true;
  EXPECT_EQ(driver_->put_QueryInstrumentStatus(VARIANT_TRUE), S_OK);
}

TEST_F(DefaultMembersTest, ExceptionsBecomeResults) {
  // A bad_alloc becomes E_OUTOFMEMORY, a ComException becomes its own result, and any other
  // standard exception becomes E_FAIL.
  io_->Raise("Query *IDN?", [] { throw std::bad_alloc(); });
  EXPECT_EQ(driver_->QueryInstrumentIdentity(), E_OUTOFMEMORY);
  io_->Raise("Query *IDN?", [] { throw compat::ComException(static_cast<HRESULT>(0x80041234)); });
  EXPECT_EQ(driver_->QueryInstrumentIdentity(), static_cast<HRESULT>(0x80041234));
  io_->Raise("Close", [] { throw std::runtime_error("lost"); });
  EXPECT_EQ(driver_->CloseInstrumentConnection(), E_FAIL);
}

TEST_F(DefaultMembersTest, ClearInstrumentStatusWritesClsUnlessSimulating) {
  EXPECT_EQ(driver_->ClearInstrumentStatus(), S_OK);
  EXPECT_EQ(io_->Writes(), (std::vector<std::string>{"*CLS"}));
  driver_->flags_.simulate = true;
  EXPECT_EQ(driver_->ClearInstrumentStatus(), S_OK);
  // In simulation *CLS is not written again, so the single write comes from the first call.
  EXPECT_EQ(io_->Writes().size(), 1u);
}

TEST_F(DefaultMembersTest, CoercionRecordsOnlyWhileRecording) {
  // The record is stored while recording is off, but it is not handed out: the first read gives an
  // empty text.
  driver_->GetCoercionRecords()->Append("first");
  compat::Bstr record;
  EXPECT_EQ(driver_->GetNextCoercionRecord(record.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(record.ToUtf8(), "");
  driver_->flags_.recordCoercions = true;
  // Once recording is on, the stored record comes out once, and a further read gives an empty
  // text.
  EXPECT_EQ(driver_->GetNextCoercionRecord(record.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(record.ToUtf8(), "first");
  EXPECT_EQ(driver_->GetNextCoercionRecord(record.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(record.ToUtf8(), "");
}

}  // namespace
}  // namespace qarn::test
