#pragma once
// The framework's test driver with what a session needs of the COM face: it
// answers IIviDriverUtility and IIviDriverOperation (each a thin face that
// runs the member through the wrapper shape, traced), and its instrument
// hooks talk to no formatted-I/O object, like the QARNFgen class, whose
// implementation does the talking. Every face call and hook is recorded in
// the harness ("Reset", "put_Cache true", ...).

#include <memory>
#include <set>
#include <span>
#include <string>

#include "framework/support/TestDriver.h"
#include "interfaces/QARNFgenInterfaces.h"

namespace qarn::test {

struct SessionScript {
  // The nested Reset fails with message 3 (and its own error information).
  bool resetFails = false;
  // Whether the driver class empties the instrument's error queue itself.
  bool clearErrorQueueHook = false;
  // The innermost call context that the nested Reset ran in.
  std::string resetContext;
};

class SessionTestDriver : public TestDriver {
 public:
  explicit SessionTestDriver(std::shared_ptr<TestDriverHarness> harness = nullptr);
  ~SessionTestDriver() override;

  static std::span<const compat::InterfaceMapEntry> GetInterfaceMap() noexcept;

  HRESULT OpenInstrumentConnection() override;
  HRESULT QueryInstrumentIdentity() override;
  HRESULT CloseInstrumentConnection() override;
  HRESULT ClearInstrumentErrorQueue() override;

  // Initialize and Close as the COM face runs them (traced).
  HRESULT CallInitialize(const char16_t* resourceName, bool idQuery, bool reset, const char16_t* optionString);
  HRESULT CallClose();

  SessionScript script;

 private:
  class UtilityFace;
  class OperationFace;

  // The face member run through the wrapper shape, recorded as `record`.
  template <class Body>
  HRESULT RunFace(const IID& iid, const char* interfaceName, const char* member, const std::string& record,
                  Body&& body);

  std::unique_ptr<UtilityFace> utility_;
  std::unique_ptr<OperationFace> operation_;
};

using SessionTestDriverObject = compat::CComObject<SessionTestDriver>;

// A new session test driver with one reference held by the pointer.
compat::ComPtr<SessionTestDriverObject> CreateSessionTestDriver(std::shared_ptr<TestDriverHarness> harness = nullptr);

}  // namespace qarn::test
