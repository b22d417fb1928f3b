/*
 * Defines the test driver's behaviour. The constructor takes the given harness or makes a fresh
 * one. FinalConstruct fills the identity block and builds the error reporter before the base
 * _Driver::FinalConstruct runs. Each overridden hook first appends its name to the harness's
 * hooks, then either fails or defers to CDriver according to the harness's failing set. The
 * "Channel" node table, with children C1 and C2, is offered only while withChildren is set. GetIO
 * hands out the harness's scripted I/O or throws, and CreateTestDriver and ReferenceCount help
 * tests create drivers and inspect their COM reference counts.
 */
#include "framework/support/TestDriver.h"

#include <stdexcept>

#include "framework/errors/Messages.h"
#include "framework/support/TestChildNode.h"

namespace qarn::test {
namespace {

// Child names of the "Channel" capability, in this order.
std::vector<std::string> ChannelNames() { return {"C1", "C2"}; }

// One row holding the capability name, the child factory and the name list. TestChildNode::Create
// returns each child with one reference.
constexpr framework::NodeTableEntry kChannelTable[] = {
    {"Channel", &TestChildNode::Create, &ChannelNames},
};

}  // namespace

// A null harness is replaced by a default one, so harness_ is never null afterwards and every hook
// can record without a check.
TestDriver::TestDriver(std::shared_ptr<TestDriverHarness> harness)
    : harness_(harness != nullptr ? std::move(harness) : std::make_shared<TestDriverHarness>()) {}

std::span<const compat::InterfaceMapEntry> TestDriver::GetInterfaceMap() noexcept {
  static constexpr compat::InterfaceMapEntry map[] = {
      compat::InterfaceEntry<TestDriver, IUnknown, framework::CNode>(IID_IUnknown),
  };
  return map;
}

HRESULT TestDriver::FinalConstruct() {
  // Recorded before the base construction runs, so it comes ahead of anything that construction
  // records.
  harness_->Record("FinalConstruct");
  // An identity of its own: the framework shows whatever the driver class
  // fills in. The models are the ones the framework's model table knows.
  framework::CDriverIdentity& identity = Identity();
  identity.iviCPrefix = "TestFgen";
  identity.identifier = "TestFgen";
  identity.vendor = "Test Vendor";
  identity.description = "Framework test driver";
  identity.revision = "1.2.3.4";
  identity.groupCapabilities = "IviFgenBase,IviFgenStdFunc";
  identity.supportedInstrumentModels = "mq5400-7108,mq5400-7104";
  identity.defaultModel = "mq5400-7108";
  identity.specificationMajorVersion = 3;
  identity.specificationMinorVersion = 0;
  identity.interchangeCheckSupported = false;
  identity.maxCoercionRecords = 1000;
  // The reporter is made before _Driver::FinalConstruct, so GetErrorReporter already returns it
  // while the base constructs.
  reporter_ = std::make_unique<framework::CQARNFgenErrorReporter>(kTestDriverClassId, this);
  const HRESULT hr = _Driver::FinalConstruct();
  // Checked after the base construction; the flag tells tests whether a coercion-record list
  // exists once that construction has run.
  harness_->coercionListMade = GetCoercionRecords() != nullptr;
  return hr;
}

void TestDriver::FinalRelease() {
  harness_->Record("FinalRelease");
  // The base release runs while the reporter still exists; the reporter is reset only afterwards.
  _Driver::FinalRelease();
  reporter_.reset();
}

HRESULT TestDriver::InitializeNode() { return harness_->Record("InitializeNode") ? kHookFailure : S_OK; }

HRESULT TestDriver::CloseNode() { return harness_->Record("CloseNode") ? kHookFailure : S_OK; }

void TestDriver::ResetNode() { harness_->Record("ResetNode"); }

// Without a scripted I/O in the harness this throws std::runtime_error instead of returning null.
framework::IFormattedIO* TestDriver::GetIO() {
  if (harness_->io == nullptr) {
    throw std::runtime_error("IO not available.");
  }
  return harness_->io.get();
}

framework::NodeTable TestDriver::GetNodeTable() {
  // Wraps the static kChannelTable when withChildren is set, and otherwise returns an empty table,
  // so the driver has no children.
  return harness_->withChildren ? framework::NodeTable(kChannelTable) : framework::NodeTable();
}

// Like the QARNFgen class every model is supported, unless told otherwise.
bool TestDriver::IsModelSupported() { return !harness_->Record("IsModelSupported"); }

HRESULT TestDriver::CreateImplementation() {
  // The three I/O timeouts are set to 30000 before the hook is recorded, so they hold even when
  // the hook is told to fail.
  Identity().ioTimeout1 = Identity().ioTimeout2 = Identity().ioTimeout3 = 30000;
  if (harness_->Record("CreateImplementation")) {
    // A failing CreateImplementation reports the out-of-memory message through the driver instead
    // of returning kHookFailure.
    return ReportError(framework::messages::kOutOfMemory);
  }
  return S_OK;
}

void TestDriver::ReleaseImplementation() { harness_->Record("ReleaseImplementation"); }

HRESULT TestDriver::QueryInstrumentIdentity() {
  // The instrument hooks fail with kHookFailure before reaching the CDriver base; otherwise the
  // base does the work.
  if (harness_->Record("QueryInstrumentIdentity")) {
    return kHookFailure;
  }
  return CDriver::QueryInstrumentIdentity();
}

HRESULT TestDriver::OpenInstrumentConnection() {
  if (harness_->Record("OpenInstrumentConnection")) {
    return kHookFailure;
  }
  return CDriver::OpenInstrumentConnection();
}

HRESULT TestDriver::CloseInstrumentConnection() {
  if (harness_->Record("CloseInstrumentConnection")) {
    return kHookFailure;
  }
  return CDriver::CloseInstrumentConnection();
}

// The creation status is written to *hr only when hr is given.
TestDriverPtr CreateTestDriver(std::shared_ptr<TestDriverHarness> harness, HRESULT* hr) {
  TestDriverObject* object = nullptr;
  const HRESULT created = TestDriverObject::CreateInstance(&object, std::move(harness));
  if (hr != nullptr) {
    *hr = created;
  }
  // On failure object stays null and the returned pointer is empty. On success TestDriverPtr adds
  // its own reference.
  return TestDriverPtr(object);
}

// AddRef followed by Release returns the count that Release reports, which equals the count before
// the AddRef. For an object with one holder this yields 1.
ULONG ReferenceCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

}  // namespace qarn::test
