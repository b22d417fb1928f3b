#pragma once
// The driver class and coclass: the framework's driver made into this driver.
// It fills the identity block, owns the error reporter and the function
// generator implementation, overrides the framework's hooks and implements
// every driver-class operation of the COM face as a row of its member table.

#include <functional>
#include <memory>
#include <new>
#include <string>

#include "comface/face/ComFace.h"
#include "compat/object/ComObject.h"
#include "fgen/interfaces/LibFgen.h"
#include "framework/driver/Driver.h"
#include "framework/errors/CQARNFgenErrorReporter.h"
#include "interfaces/MemberInfo.h"
#include "interfaces/QARNFgenOperations.h"
#include "link/status/QARNException.h"

namespace qarn::driver {

class QARNFgen : public framework::_Driver<QARNFgen>,
                 public comface::ComFace<QARNFgen>,
                 public interfaces::QARNFgenOperations {
 public:
  // Makes the implementation; tests stand in their own.
  using ImplementationFactory = std::function<std::unique_ptr<fgen::LibFgen>()>;

  explicit QARNFgen(ImplementationFactory factory = DefaultFactory());
  ~QARNFgen() override;

  using comface::ComFace<QARNFgen>::GetInterfaceMap;

  HRESULT FinalConstruct() override;
  void FinalRelease() override;

  // The framework's hooks.
  HRESULT InitializeNode() override;
  HRESULT CloseNode() override;
  framework::IFormattedIO* GetIO() override;
  framework::CErrorReporter* GetErrorReporter() override;
  std::string GetComponentName() override;
  bool IsModelSupported() override;
  framework::NodeTable GetNodeTable() override;
  HRESULT CreateImplementation() override;
  void ReleaseImplementation() override;
  HRESULT QueryInstrumentIdentity() override;
  HRESULT OpenInstrumentConnection() override;
  HRESULT CloseInstrumentConnection() override;
  HRESULT ClearInstrumentErrorQueue() override;
  // The implementation polls the card's status itself (QueryInstrStatus in
  // its option text); there is no formatted I/O to ask.
  HRESULT CheckInstrumentStatus() override { return S_OK; }

  // The implementation operations, one per row of the member table.
#include "driver/QARNFgenOverrides.inc"

  virtual HRESULT ReportResult(const link::QARNException& record);

  // What the members' own steps change in the framework's state.
  void StoreInitializeFlags(bool idQuery, bool reset) {
    idQuery_ = idQuery;
    reset_ = reset;
  }
  void SetCacheFlag(bool on) { flags_.cache = on; }

  // Runs the member's row; no exception leaves it.
  template <const interfaces::MemberInfo& Member, class... Args>
  HRESULT RunMember(Args... args) noexcept;
  // The member bridge of a row of shape Bridge.
  template <class Row, class... Args>
  HRESULT RunBridge(Args... args);

  fgen::LibFgen* Implementation() const { return implementation_.get(); }
  bool IdQueryRequested() const { return idQuery_; }
  bool ResetRequested() const { return reset_; }

 private:
  static ImplementationFactory DefaultFactory();

  // The implementation's Initialize with the session's option text.
  link::QARNException ConnectImplementation();
  // The framework's flags that the option text does not carry.
  link::QARNException PutFrameworkFlags();
  // Failure of a member that no result record describes.
  HRESULT ReportUnexpected() noexcept;
  // No exception leaves a hook or member: out of memory is E_OUTOFMEMORY,
  // anything else an unexpected failure.
  template <class Body>
  HRESULT NoThrow(Body&& body) noexcept {
    try {
      return body();
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return ReportUnexpected();
    }
  }

  ImplementationFactory factory_;
  std::unique_ptr<framework::CQARNFgenErrorReporter> reporter_;
  bool idQuery_ = false;
  bool reset_ = false;
  std::unique_ptr<fgen::LibFgen> implementation_;
};

using QARNFgenObject = compat::CComObject<QARNFgen>;

}  // namespace qarn::driver

// Built once, in QARNFgen.cpp: every user of the header would otherwise
// instantiate the slots of all 28 interfaces again.
extern template class qarn::compat::ComObject<qarn::driver::QARNFgen, qarn::compat::ObjectPolicy::LocksModule>;
