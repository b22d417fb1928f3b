// Initialize and Close of a driver session, and the small members that
// belong to them.

#include <new>
#include <string>

#include "compat/automation/ErrorInfo.h"
#include "compat/text/TextConversion.h"
#include "framework/cache/CacheEntry.h"
#include "framework/driver/CDriver.h"
#include "framework/errors/Guarded.h"
#include "framework/errors/Messages.h"
#include "framework/io/IFormattedIO.h"
#include "framework/node/NodeTree.h"
#include "framework/trace/TraceContext.h"
#include "interfaces/QARNFgenInterfaces.h"

namespace qarn::framework {
namespace {

constexpr char kInterchangeNotSupported[] = "Interchange checking is not supported by the driver.";
constexpr char kModuleNotInStore[] = "Software module could not be loaded from the IVI Configuration Store.";

VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace

// A null ResourceName is reported as the invalid value 0. A second Initialize on an open session
// is refused before any state changes. The IdQuery and Reset choices are kept for StartSession.
HRESULT CDriver::Initialize(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset, BSTR OptionString) {
  if (ResourceName == nullptr) {
    return ReportInvalidValue("Initialize", "ResourceName", int32_t{0});
  }
  if (initialized_) {
    return ReportError(messages::kAlreadyInitialized);
  }
  idQueryFlag_ = IdQuery != VARIANT_FALSE;
  resetFlag_ = Reset != VARIANT_FALSE;
  HRESULT hr = InitializeSession(ResourceName, OptionString);
  if (FAILED(hr)) {
    return hr;
  }
  // The option string or the store may have switched interchange checking on. That is refused
  // here, after the session fields are loaded, with "True" as the offending value.
  if (flags_.interchangeCheck && !identity_.interchangeCheckSupported) {
    return ReportErrorEx(messages::kUnknownOptionValue, kInterchangeNotSupported, "True");
  }
  hr = Guarded([&] { return trace_->InitTrace(identity_.identifier); });
  if (FAILED(hr)) {
    return hr;
  }
  hr = Guarded([&] { return OpenInstrumentConnection(); });
  if (FAILED(hr)) {
    // A session that never opened leaves no trace file behind.
    (void)trace_->CloseTraceFile();
    return hr;
  }
  // The session counts as initialised before StartSession runs. A failure there unwinds in order:
  // the connection is closed, the flag is cleared, the node tree is released and the trace file is
  // closed. StartSession's HRESULT is then returned.
  initialized_ = true;
  hr = Guarded([&] { return StartSession(); });
  if (FAILED(hr)) {
    (void)Guarded([&] { return CloseInstrumentConnection(); });
    initialized_ = false;
    // Child nodes hold their parent: a tree left built would keep the driver alive.
    (void)Guarded([&] { return ReleaseNodeTree(*this); });
    (void)trace_->CloseTraceFile();
  }
  return hr;
}

// Initialize from the moment the driver counts as initialised: the status
// clear, the identity, the model check, the node tree and the reset.
HRESULT CDriver::StartSession() {
  HRESULT hr = S_OK;
  if (flags_.queryInstrumentStatus) {
    hr = ClearInstrumentStatus();
    if (FAILED(hr)) {
      return hr;
    }
  }
  hr = QueryInstrumentIdentity();
  if (FAILED(hr)) {
    return hr;
  }
  // The model checked here is the one from *IDN?, or in simulation the model from the options or
  // the identity's default.
  if (idQueryFlag_ && !IsModelSupported()) {
    return ReportErrorEx(messages::kIdQueryFailed, "Unrecognized model: " + instrumentModel_ + ".");
  }
  hr = InitializeNodeTree(*this);
  if (FAILED(hr) || !resetFlag_) {
    return hr;
  }
  // The reset runs through the object's own COM face: its lock, call
  // context and trace record nest inside this call.
  compat::ComPtr<IIviDriverUtility> utility;
  hr = QueryInterface(IID_IIviDriverUtility, reinterpret_cast<void**>(utility.ReleaseAndGetAddressOf()));
  if (SUCCEEDED(hr)) {
    hr = utility->Reset();
  }
  // Any failure of the interface lookup or of Reset becomes a reset-failed report, which replaces
  // Reset's own error information.
  return FAILED(hr) ? ReportError(messages::kResetFailed) : hr;
}

// The flags go back to InherentFlags defaults before the store or the option string is read, so
// only this session's sources set them.
HRESULT CDriver::InitializeSession(BSTR ResourceName, BSTR OptionString) {
  return Guarded([&] {
    optionString_ = compat::Utf8FromOleString(OptionString);
    resourceDescriptor_.clear();
    logicalName_.clear();
    // Each session starts afresh: no DriverSetup or model of an earlier one.
    driverSetup_.clear();
    instrumentModel_.clear();
    optionPairs_.clear();
    driverSetupPairs_.clear();
    initialSettings_.clear();
    virtualNames_.clear();
    physicalToVirtual_.clear();
    flags_ = InherentFlags{};

    HRESULT hr = S_OK;
    compat::ComPtr<IIviConfigStore> store;
    // Without a configuration store, ResourceName is taken as the resource descriptor itself, and
    // only the option string sets the flags.
    if (FAILED(OpenConfigStore(store))) {
      resourceDescriptor_ = compat::Utf8FromOleString(ResourceName);
      hr = ParseOptionString(optionString_);
    } else {
      try {
        hr = InitializeFromStore(store.Get(), ResourceName);
      } catch (const compat::ComException& storeError) {
        // A store failure that no reader handles ends set-up here, with the
        // store's own error information.
        return storeError.Result();
      }
    }
    // A simulated session that got no model from its options takes the identity's default model.
    if (flags_.simulate && instrumentModel_.empty()) {
      instrumentModel_ = identity_.defaultModel;
    }
    // This snapshot of the flags after set-up is what put_Simulate checks against and what
    // ApplyInitialSettings restores.
    initialFlags_ = flags_;
    return hr;
  });
}

// Session set-up from an open store; raises the failure of a store call
// that no reader handles.
HRESULT CDriver::InitializeFromStore(IIviConfigStore* store, BSTR ResourceName) {
  compat::ComPtr<IIviDriverSession> session;
  // A driver session found under ResourceName makes the name a logical name. Both
  // LoadDriverConfiguration overloads run, then the option string, then the qualified names of the
  // session's software module if it has one. Each step runs only if the one before succeeded.
  HRESULT hr = FindDriverSession(store, ResourceName, session);
  if (session) {
    logicalName_ = compat::Utf8FromOleString(ResourceName);
    hr = LoadDriverConfiguration(session.Get());
    if (SUCCEEDED(hr)) hr = LoadDriverConfiguration(session);
    if (SUCCEEDED(hr)) hr = ParseOptionString(optionString_);
    if (SUCCEEDED(hr)) {
      compat::ComPtr<IIviSoftwareModule> module;
      compat::ThrowIfFailed(session->get_SoftwareModule(module.ReleaseAndGetAddressOf()));
      if (module) hr = LoadQualifiedNames(module.Get());
    }
    return hr;
  }
  // Otherwise the name is the resource descriptor. The software module is looked up by the
  // identity's IVI-C prefix, and its configurable initial settings are loaded before the option
  // string is parsed.
  resourceDescriptor_ = compat::Utf8FromOleString(ResourceName);
  compat::ComPtr<IIviSoftwareModule> module;
  FindSoftwareModule(module, store, identity_.iviCPrefix);
  if (!module) {
    return ReportErrorEx(messages::kUnrecoverableFailure, kModuleNotInStore);
  }
  hr = LoadConfigurableInitialSettings(module);
  if (SUCCEEDED(hr)) hr = ParseOptionString(optionString_);
  if (SUCCEEDED(hr)) hr = LoadQualifiedNames(module.Get());
  return hr;
}

// Close is refused on a session that is not open. The connection is closed first and its error
// dropped. Cached entries are discarded and the flag is cleared before the node tree closes. Each
// tree step runs only after the one before succeeds, and the first failure is returned.
HRESULT CDriver::Close() {
  if (!initialized_) {
    return ReportError(messages::kNotInitialized);
  }
  trace_->closeAfterCall = true;
  (void)Guarded([&] { return CloseInstrumentConnection(); });
  CacheEntries().clear();
  initialized_ = false;
  return Guarded([&] {
    HRESULT hr = CloseNodeTree(*this);
    if (SUCCEEDED(hr)) hr = CloseNode();
    return SUCCEEDED(hr) ? ReleaseNodeTree(*this) : hr;
  });
}

// Once the session has started in simulation, only VARIANT_FALSE is refused. A session that
// started live may switch simulation on and off freely.
HRESULT CDriver::put_Simulate(VARIANT_BOOL val) {
  if (initialFlags_.simulate && val == VARIANT_FALSE) {
    return ReportError(messages::kSimulationStateLocked);
  }
  flags_.simulate = val != VARIANT_FALSE;
  return S_OK;
}

HRESULT CDriver::ClearInstrumentStatus() { return IsSimulating() ? S_OK : ClearInstrumentErrorQueue(); }

// A throw from GetIO other than bad_alloc is treated like a missing I/O object and reported as an
// I/O error. bad_alloc returns E_OUTOFMEMORY without setting error information.
HRESULT CDriver::ClearInstrumentErrorQueue() {
  IFormattedIO* io = nullptr;
  try {
    io = GetIO();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    io = nullptr;
  }
  if (io == nullptr) {
    return ReportError(messages::kIOError, "IO not available");
  }
  return Guarded([&] { return io->Write("*CLS"); });
}

// Restores each initial flag through the IIviDriverOperation interface, so the put members' own
// checks and side effects run, such as cache invalidation and the status clear. Settings apply in
// table order with simulation last, and the first failure stops the rest.
HRESULT CDriver::ApplyInitialSettings() {
  using Putter = HRESULT (IIviDriverOperation::*)(VARIANT_BOOL);
  const struct {
    Putter put;
    bool InherentFlags::*flag;
  } kSettings[] = {
      {&IIviDriverOperation::put_Cache, &InherentFlags::cache},
      {&IIviDriverOperation::put_InterchangeCheck, &InherentFlags::interchangeCheck},
      {&IIviDriverOperation::put_QueryInstrumentStatus, &InherentFlags::queryInstrumentStatus},
      {&IIviDriverOperation::put_RangeCheck, &InherentFlags::rangeCheck},
      {&IIviDriverOperation::put_RecordCoercions, &InherentFlags::recordCoercions},
      {&IIviDriverOperation::put_Simulate, &InherentFlags::simulate},
  };
  HRESULT hr = S_OK;
  for (const auto& setting : kSettings) {
    compat::ComPtr<IIviDriverOperation> operation;
    hr = QueryInterface(IID_IIviDriverOperation, reinterpret_cast<void**>(operation.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr)) {
      hr = (operation.Get()->*setting.put)(ToVariantBool(initialFlags_.*setting.flag));
    }
    if (FAILED(hr)) {
      break;
    }
  }
  return hr;
}

}  // namespace qarn::framework
