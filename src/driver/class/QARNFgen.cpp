/*
 * Implements the driver class's framework hooks around a function generator implementation.
 * FinalConstruct fills the identity block and makes the error reporter. CreateImplementation
 * builds the implementation through the factory, and OpenInstrumentConnection initializes it with
 * an option text and then puts the framework's remaining flags. The identity, close and
 * error-queue hooks call into the implementation, so they require a successful
 * CreateImplementation first. Each hook body runs inside NoThrow, and most inside CaptureRecord,
 * so a thrown QARNException becomes a record that ReportResult turns into the HRESULT.
 */
#include "driver/class/QARNFgen.h"

#include <new>
#include <string>

#include "compat/base/HResults.h"
#include "driver/bridge/ResultRecord.h"
#include "driver/results/ReportResult.h"
#include "fgen/interfaces/LibFgenPlatform.h"
#include "fgen/interfaces/LibInherentCapabilityDriverOperation.h"
#include "fgen/interfaces/LibInherentCapabilityIdentity.h"
#include "framework/errors/Messages.h"
#include "version/DriverVersion.h"

namespace qarn::driver {
namespace {

namespace messages = framework::messages;

// CreateImplementation writes this value into all three I/O timeouts of the identity block.
constexpr int32_t kIoTimeout = 30000;

// If one of these assignments throws bad_alloc, FinalConstruct returns E_OUTOFMEMORY before the
// base class is constructed.
void FillIdentity(framework::CDriverIdentity& identity) {
  identity.iviCPrefix = "QarnFgen";
  identity.identifier = "QARNFgen";
  identity.vendor = QARN_VENDOR;
  identity.description = "IVI-COM / IVI-C QARN Fgen driver";
  identity.revision = QARN_FILE_VERSION_TEXT;
  identity.groupCapabilities =
      "IviFgenBase,IviFgenStdFunc,IviFgenArbWfm,IviFgenArbFrequency,IviFgenArbSeq,IviFgenTrigger,"
      "IviFgenInternalTrigger,IviFgenSoftwareTrigger,IviFgenBurst,IviFgenModulateAM,IviFgenModulateFM";
  identity.supportedInstrumentModels = "mq5400-7108,mq5400-7104";
  identity.defaultModel = "mq5400-7108";
  identity.specificationMajorVersion = 3;
  identity.specificationMinorVersion = 0;
  identity.interchangeCheckSupported = false;
  identity.maxCoercionRecords = 1000;
}

// Spells a flag for the option text, for example Simulate=True.
const char* TrueFalse(bool on) { return on ? "True" : "False"; }

}  // namespace

QARNFgen::QARNFgen(ImplementationFactory factory) : factory_(std::move(factory)) {}

QARNFgen::~QARNFgen() = default;

QARNFgen::ImplementationFactory QARNFgen::DefaultFactory() { return &fgen::CreateLibFgen; }

HRESULT QARNFgen::FinalConstruct() {
  try {
    FillIdentity(Identity());
    reporter_ = std::make_unique<framework::CQARNFgenErrorReporter>(CLSID_QARNFgen, this);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return _Driver::FinalConstruct();
}

// The base class is released while reporter_ still exists; the reporter is freed last.
void QARNFgen::FinalRelease() {
  _Driver::FinalRelease();
  reporter_.reset();
}

HRESULT QARNFgen::InitializeNode() { return S_OK; }

HRESULT QARNFgen::CloseNode() { return S_OK; }

// There is no formatted I/O: the instrument is reached through the
// implementation only. The framework's callers take null as "not available".
framework::IFormattedIO* QARNFgen::GetIO() { return nullptr; }

framework::CErrorReporter* QARNFgen::GetErrorReporter() { return reporter_.get(); }

std::string QARNFgen::GetComponentName() {
  // Built once on first call; each call returns a copy.
  static const std::string name = "QARNFgen";
  return name;
}

// Every model text is accepted, so the IdQuery model check never fails.
bool QARNFgen::IsModelSupported() { return true; }

framework::NodeTable QARNFgen::GetNodeTable() { return {}; }

HRESULT QARNFgen::CreateImplementation() {
  // The timeouts are set before the factory runs, so they hold even when making the implementation
  // fails.
  Identity().ioTimeout1 = Identity().ioTimeout2 = Identity().ioTimeout3 = kIoTimeout;
  try {
    try {
      // An empty factory also leaves implementation_ null and ends as kOutOfMemory.
      implementation_ = factory_ ? factory_() : nullptr;
    } catch (const std::bad_alloc&) {
      implementation_.reset();
    }
  } catch (const link::QARNException& record) {
    implementation_.reset();
    return ReportResult(record);
  } catch (...) {
    implementation_.reset();
    return ReportUnexpected();
  }
  return implementation_ ? S_OK : ReportError(messages::kOutOfMemory);
}

void QARNFgen::ReleaseImplementation() {
  try {
    implementation_.reset();
  } catch (...) {
    // A destructor of the implementation that throws loses nothing more.
  }
}

HRESULT QARNFgen::OpenInstrumentConnection() {
  return NoThrow([&] {
    link::QARNException record = ConnectImplementation();
    // The flags are put only after Initialize gave a non-negative code. If putting them fails, the
    // connection is closed again and the flag failure is what gets reported, not the close's
    // result.
    if (record.code >= 0) {
      record = PutFrameworkFlags();
      if (record.code < 0) {
        // The framework has nothing to close at this step.
        (void)CloseInstrumentConnection();
      }
    }
    return ReportResult(record);
  });
}

link::QARNException QARNFgen::ConnectImplementation() {
  // With simulation on and status query off this gives Simulate=True,QueryInstrStatus=False.
  std::string options = std::string("Simulate=") + TrueFalse(IsSimulating()) +
                        ",QueryInstrStatus=" + TrueFalse(IsQueryInstrumentStatusEnabled());
  // Only what the link library understands: the framework has taken its
  // own keys out.
  const std::string driverSetup = GetForwardedDriverSetup();
  if (!driverSetup.empty()) {
    // For setup text X the options end in ", DriverSetup = X".
    options += ", DriverSetup = " + driverSetup;
  }
  const std::string resource = GetResourceDescriptor();
  link::QARNException record;
  try {
    // A normal return stores Initialize's status as the code; a throw replaces the whole record.
    record.code = implementation_->Initialize(resource, idQuery_, reset_, options);
  } catch (const link::QARNException& failure) {
    record = failure;
    // A failed final status poll leaves the implementation open.
    bool open = false;
    try {
      // A failure of this query is taken as not open, so no close is tried.
      implementation_->get_Initialized(&open);
    } catch (const link::QARNException&) {
      open = false;
    }
    if (open) {
      (void)CloseInstrumentConnection();
    }
  }
  return record;
}

link::QARNException QARNFgen::PutFrameworkFlags() {
  return CaptureRecord([&](link::QARNException& record) {
    fgen::LibInherentCapabilityDriverOperation& operation = *implementation_->DriverOperation;
    // Each put runs only while the previous code is non-negative; the first negative code ends the
    // chain and is returned.
    record.code = operation.put_Cache(IsCacheEnabled());
    if (record.code >= 0) record.code = operation.put_InterchangeCheck(IsInterchangeCheckEnabled());
    if (record.code >= 0) record.code = operation.put_RangeCheck(IsRangeCheckEnabled());
    if (record.code >= 0) record.code = operation.put_RecordCoercions(IsRecordCoercionsEnabled());
  });
}

// The four fields change only when all four reads returned.
HRESULT QARNFgen::QueryInstrumentIdentity() {
  return NoThrow([&] {
    // The body never writes the record, so only a thrown record fails this hook.
    return ReportResult(CaptureRecord([&](link::QARNException&) {
      fgen::LibInherentCapabilityIdentity& identity = *implementation_->Identity;
      std::string manufacturer = identity.InstrumentManufacturer.Get();
      std::string model = identity.InstrumentModel.Get();
      std::string firmware = identity.InstrumentFirmwareRevision.Get();
      // The serial number comes from the Platform group, not from Identity.
      std::string serial = implementation_->Platform->SerialNumber.Get();
      // The reads are held in locals; these string moves do not throw, so reaching here assigns
      // all four fields together.
      instrumentManufacturer_ = std::move(manufacturer);
      instrumentModel_ = std::move(model);
      instrumentSerialNumber_ = std::move(serial);
      instrumentFirmwareRevision_ = std::move(firmware);
    }));
  });
}

// Its returned status is ignored: only a thrown record fails it.
HRESULT QARNFgen::CloseInstrumentConnection() {
  return NoThrow(
      [&] { return ReportResult(CaptureRecord([&](link::QARNException&) { (void)implementation_->Close(); })); });
}

// The driver's error queue lives in the implementation's link session.
HRESULT QARNFgen::ClearInstrumentErrorQueue() {
  return NoThrow([&] {
    // The returned status is discarded here too: only a thrown record fails the hook.
    return ReportResult(CaptureRecord([&](link::QARNException&) { (void)implementation_->ClearErrorQueue(); }));
  });
}

HRESULT QARNFgen::ReportResult(const link::QARNException& record) { return ReportResultOf(*this, record); }

// ReportError may itself throw while building its message; E_FAIL keeps this function noexcept.
HRESULT QARNFgen::ReportUnexpected() noexcept {
  try {
    return ReportError(messages::kText, "Unexpected failure.");
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace qarn::driver

// Pairs with the extern template declaration at the end of QARNFgen.h.
template class qarn::compat::ComObject<qarn::driver::QARNFgen, qarn::compat::ObjectPolicy::LocksModule>;
