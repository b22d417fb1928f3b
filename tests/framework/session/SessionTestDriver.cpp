/*
 * Turns the framework's test driver into a COM object with a utility face and an operation face,
 * each forwarding its identity and reference count to the driver. Every face member goes through
 * RunFace: it records a call string in the harness, finds the member's process-wide descriptor and
 * runs the body inside RunMember with a method trace, returning kHookFailure instead of running
 * the body when the harness marks that call as failing. The instrument hooks only record their
 * names and answer the same way. CallInitialize and CallClose run Initialize and Close through the
 * same traced wrapper.
 */
#include "framework/session/SessionTestDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "compat/text/Bstr.h"
#include "framework/errors/Messages.h"
#include "framework/support/TestMemberWrapper.h"
#include "framework/trace/CMethodTrace.h"

namespace qarn::test {
namespace {

// Traces a member call like the COM face: the record starts after the checks.
struct MethodTracePolicy {
  // Names the trace record by the descriptor's interface and member, gives it the address of the
  // call's HRESULT and passes no parameters.
  MethodTracePolicy(framework::TraceContext* trace, const framework::MethodDescriptor& descriptor, HRESULT* hr)
      : record(trace, descriptor.InterfaceName(), descriptor.MemberName(), hr,
               std::initializer_list<framework::CTraceParameter*>{}) {}
  framework::CMethodTrace record;
};

// One descriptor per member for the life of the process, as the face keeps them.
const framework::MethodDescriptor& Descriptor(const IID& iid, const char* interfaceName, const char* member) {
  static std::mutex mutex;
  // The map is never deleted, so the references it returns stay valid until the process ends.
  static auto* descriptors = new std::map<std::string, framework::MethodDescriptor>();
  const std::lock_guard lock(mutex);
  // The key joins the names with a dot, e.g. "IIviDriverUtility.Reset"; a member is constructed
  // only on its first request.
  const std::string key = std::string(interfaceName) + "." + member;
  auto found = descriptors->find(key);
  if (found == descriptors->end()) {
    found = descriptors->try_emplace(key, iid, interfaceName, member).first;
  }
  return found->second;
}

// The leading space lets the value be appended to a member name, e.g. "put_Cache true".
const char* Bool(VARIANT_BOOL value) { return value != VARIANT_FALSE ? " true" : " false"; }

}  // namespace

// Forwards the object's identity to the driver.
template <class Interface>
class FaceBase : public Interface {
 public:
  explicit FaceBase(SessionTestDriver& owner) : owner_(owner) {}
  // A face has no identity of its own: QueryInterface and the reference count go to the driver, so
  // both faces and the driver act as one COM object.
  HRESULT QueryInterface(REFIID iid, void** ppv) override { return owner_.QueryInterface(iid, ppv); }
  ULONG AddRef() override { return owner_.AddRef(); }
  ULONG Release() override { return owner_.Release(); }

 protected:
  // The driver owns the faces through unique_ptr, so this reference is valid for the face's whole
  // life.
  SessionTestDriver& owner_;
};

class SessionTestDriver::UtilityFace final : public FaceBase<IIviDriverUtility> {
 public:
  using FaceBase::FaceBase;
  HRESULT Reset() override {
    return owner_.RunFace(IID_IIviDriverUtility, "IIviDriverUtility", "Reset", "Reset", [&] {
      // Records which call context was innermost while Reset ran, for the test to read after
      // Initialize returns.
      owner_.script.resetContext = owner_.CallContexts().Innermost()->DisplayName();
      return owner_.script.resetFails ? owner_.ReportError(framework::messages::kInstrumentStatusError) : S_OK;
    });
  }
  // The other utility members are not used by the session tests.
  HRESULT ResetWithDefaults() override { return E_NOTIMPL; }
  HRESULT Disable() override { return E_NOTIMPL; }
  HRESULT SelfTest(LONG*, BSTR*) override { return E_NOTIMPL; }
  HRESULT ErrorQuery(LONG*, BSTR*) override { return E_NOTIMPL; }
  HRESULT LockObject() override { return E_NOTIMPL; }
  HRESULT UnlockObject() override { return E_NOTIMPL; }
};

class SessionTestDriver::OperationFace final : public FaceBase<IIviDriverOperation> {
 public:
  using FaceBase::FaceBase;
  HRESULT put_Cache(VARIANT_BOOL val) override { return Put("put_Cache", val, &CDriver::put_Cache); }
  HRESULT put_InterchangeCheck(VARIANT_BOOL val) override {
    return Put("put_InterchangeCheck", val, &CDriver::put_InterchangeCheck);
  }
  HRESULT put_QueryInstrumentStatus(VARIANT_BOOL val) override {
    return Put("put_QueryInstrumentStatus", val, &CDriver::put_QueryInstrumentStatus);
  }
  HRESULT put_RangeCheck(VARIANT_BOOL val) override { return Put("put_RangeCheck", val, &CDriver::put_RangeCheck); }
  HRESULT put_RecordCoercions(VARIANT_BOOL val) override {
    return Put("put_RecordCoercions", val, &CDriver::put_RecordCoercions);
  }
  HRESULT put_Simulate(VARIANT_BOOL val) override { return Put("put_Simulate", val, &CDriver::put_Simulate); }

  HRESULT get_LogicalName(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_IoResourceDescriptor(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_Cache(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_InterchangeCheck(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_QueryInstrumentStatus(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_RangeCheck(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_RecordCoercions(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_Simulate(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_DriverSetup(BSTR*) override { return E_NOTIMPL; }
  HRESULT InvalidateAllAttributes() override { return E_NOTIMPL; }
  HRESULT ClearInterchangeWarnings() override { return E_NOTIMPL; }
  HRESULT GetNextInterchangeWarning(BSTR*) override { return E_NOTIMPL; }
  HRESULT ResetInterchangeCheck() override { return E_NOTIMPL; }
  HRESULT GetNextCoercionRecord(BSTR*) override { return E_NOTIMPL; }

 private:
  // The descriptor uses the bare member name, while the recorded string also carries the value, so
  // tests can tell put_Cache true from put_Cache false.
  HRESULT Put(const char* member, VARIANT_BOOL val, HRESULT (framework::CDriver::*put)(VARIANT_BOOL)) {
    return owner_.RunFace(IID_IIviDriverOperation, "IIviDriverOperation", member, member + std::string(Bool(val)),
                          [&] { return (owner_.*put)(val); });
  }
};

// The faces are built after the TestDriver base and keep a reference to this object.
SessionTestDriver::SessionTestDriver(std::shared_ptr<TestDriverHarness> harness)
    : TestDriver(std::move(harness)),
      utility_(std::make_unique<UtilityFace>(*this)),
      operation_(std::make_unique<OperationFace>(*this)) {}

SessionTestDriver::~SessionTestDriver() = default;

std::span<const compat::InterfaceMapEntry> SessionTestDriver::GetInterfaceMap() noexcept {
  static constexpr compat::InterfaceMapEntry map[] = {
      compat::InterfaceEntry<SessionTestDriver, IUnknown, framework::CNode>(IID_IUnknown),
      {IID_IIviDriverUtility,
       [](compat::CComObjectRoot* object) noexcept -> IUnknown* {
         // The map hands the utility face out for its IID instead of a cast of this object.
         return static_cast<SessionTestDriver*>(object)->utility_.get();
       }},
      {IID_IIviDriverOperation,
       [](compat::CComObjectRoot* object) noexcept -> IUnknown* {
         return static_cast<SessionTestDriver*>(object)->operation_.get();
       }},
  };
  return map;
}

template <class Body>
HRESULT SessionTestDriver::RunFace(const IID& iid, const char* interfaceName, const char* member,
                                   const std::string& record, Body&& body) {
  // The call is recorded before anything else, so a failing call still appears in the hook list.
  const bool fails = Harness().Record(record);
  const MemberCall call{Descriptor(iid, interfaceName, member)};
  // The scripted failure is checked inside the body, so the wrapper and the trace still run around
  // it.
  return RunMember<MethodTracePolicy>(*this, call, [&] { return fails ? kHookFailure : body(); });
}

HRESULT SessionTestDriver::OpenInstrumentConnection() {
  return Harness().Record("OpenInstrumentConnection") ? kHookFailure : S_OK;
}

HRESULT SessionTestDriver::QueryInstrumentIdentity() {
  if (Harness().Record("QueryInstrumentIdentity")) {
    return kHookFailure;
  }
  // The identity fields are set only when the hook is not scripted to fail.
  instrumentManufacturer_ = "Kelvane Instruments Corporation";
  instrumentFirmwareRevision_ = "1.0";
  instrumentSerialNumber_ = "SN1";
  return S_OK;
}

HRESULT SessionTestDriver::CloseInstrumentConnection() {
  return Harness().Record("CloseInstrumentConnection") ? kHookFailure : S_OK;
}

HRESULT SessionTestDriver::ClearInstrumentErrorQueue() {
  // Unless the script says otherwise, the base class clears the error queue.
  if (!script.clearErrorQueueHook) {
    return TestDriver::ClearInstrumentErrorQueue();
  }
  return Harness().Record("ClearInstrumentErrorQueue") ? kHookFailure : S_OK;
}

HRESULT SessionTestDriver::CallInitialize(const char16_t* resourceName, bool idQuery, bool reset,
                                          const char16_t* optionString) {
  // A null resource name stays a null string so that Initialize's own null check is reached; a
  // null option string becomes empty.
  const compat::Bstr resource = resourceName != nullptr ? compat::Bstr(resourceName) : compat::Bstr();
  const compat::Bstr options(optionString != nullptr ? optionString : u"");
  const MemberCall call{Descriptor(IID_IIviDriver, "IIviDriver", "Initialize"), false};
  return RunMember<MethodTracePolicy>(*this, call, [&] {
    // The bool flags become VARIANT_TRUE or VARIANT_FALSE for Initialize.
    return Initialize(resource.Get(), idQuery ? VARIANT_TRUE : VARIANT_FALSE, reset ? VARIANT_TRUE : VARIANT_FALSE,
                      options.Get());
  });
}

HRESULT SessionTestDriver::CallClose() {
  const MemberCall call{Descriptor(IID_IIviDriver, "IIviDriver", "Close")};
  return RunMember<MethodTracePolicy>(*this, call, [&] { return Close(); });
}

compat::ComPtr<SessionTestDriverObject> CreateSessionTestDriver(std::shared_ptr<TestDriverHarness> harness) {
  SessionTestDriverObject* object = nullptr;
  // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
  // value; the fixture then checks the pointer itself.
  EXPECT_EQ(SessionTestDriverObject::CreateInstance(&object, std::move(harness)), S_OK);
  return compat::ComPtr<SessionTestDriverObject>(object);
}

}  // namespace qarn::test
