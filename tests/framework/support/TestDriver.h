#pragma once
// A driver class for framework tests: a _Driver made by compat's creator that
// fills the identity block with its own texts ("TestFgen", revision
// "1.2.3.4"), owns a reporter with a test class id, records every hook call in order in its harness, fails any
// hook it is told to, has a repeated capability "Channel" with the children
// "C1" and "C2", and talks through a scripted formatted-I/O object when the
// harness has one.

#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "compat/object/ComObject.h"
#include "compat/object/ComPtr.h"
#include "compat/object/InterfaceMap.h"
#include "framework/driver/Driver.h"
#include "framework/errors/CQARNFgenErrorReporter.h"
#include "framework/support/ScriptedIO.h"

namespace qarn::test {

inline constexpr CLSID kTestDriverClassId = {
    0x5C1D2A77, 0x3B0E, 0x4F2A, {0x9D, 0x41, 0x6E, 0x22, 0x8A, 0x10, 0x7C, 0x35}};
inline constexpr HRESULT kHookFailure = static_cast<HRESULT>(0x80040F01u);

struct TestDriverHarness {
  // Every hook call in order: "CreateImplementation", "InitializeNode C2", ...
  std::vector<std::string> hooks;
  // Hooks that fail: with kHookFailure, CreateImplementation by reporting
  // message 20, IsModelSupported by answering false.
  std::set<std::string> failing;
  // Without it GetIO raises "IO not available." like the QARNFgen class.
  std::shared_ptr<ScriptedIO> io;
  // Whether the driver's node table has the "Channel" capability.
  bool withChildren = true;
  // Set by FinalConstruct: whether the coercion-record list was made.
  bool coercionListMade = false;

  // Records the call; true when it is told to fail.
  bool Record(const std::string& hook) {
    hooks.push_back(hook);
    return failing.contains(hook);
  }
  std::size_t Count(const std::string& hook) const {
    std::size_t count = 0;
    for (const std::string& name : hooks) {
      count += name == hook ? 1 : 0;
    }
    return count;
  }
};

class TestDriver : public framework::_Driver<TestDriver> {
 public:
  explicit TestDriver(std::shared_ptr<TestDriverHarness> harness = nullptr);

  static std::span<const compat::InterfaceMapEntry> GetInterfaceMap() noexcept;

  HRESULT FinalConstruct() override;
  void FinalRelease() override;
  HRESULT InitializeNode() override;
  HRESULT CloseNode() override;
  void ResetNode() override;
  framework::IFormattedIO* GetIO() override;
  framework::CErrorReporter* GetErrorReporter() override { return reporter_.get(); }
  std::string GetComponentName() override { return "QARNFgen"; }
  framework::NodeTable GetNodeTable() override;
  bool IsModelSupported() override;
  HRESULT CreateImplementation() override;
  void ReleaseImplementation() override;
  HRESULT QueryInstrumentIdentity() override;
  HRESULT OpenInstrumentConnection() override;
  HRESULT CloseInstrumentConnection() override;

  TestDriverHarness& Harness() { return *harness_; }
  framework::CQARNFgenErrorReporter* Reporter() { return reporter_.get(); }

  // The session state, open to tests and to session code under test.
  using CDriver::driverSetup_;
  using CDriver::driverSetupPairs_;
  using CDriver::flags_;
  using CDriver::idQueryFlag_;
  using CDriver::initialFlags_;
  using CDriver::initialized_;
  using CDriver::initialSettings_;
  using CDriver::instrumentFirmwareRevision_;
  using CDriver::instrumentManufacturer_;
  using CDriver::instrumentModel_;
  using CDriver::instrumentSerialNumber_;
  using CDriver::logicalName_;
  using CDriver::optionPairs_;
  using CDriver::optionString_;
  using CDriver::physicalToVirtual_;
  using CDriver::qualifiedNames_;
  using CDriver::resetFlag_;
  using CDriver::resourceDescriptor_;
  using CDriver::virtualNames_;

 private:
  std::shared_ptr<TestDriverHarness> harness_;
  std::unique_ptr<framework::CQARNFgenErrorReporter> reporter_;
};

using TestDriverObject = compat::CComObject<TestDriver>;

// Holds one reference to a test driver.
class TestDriverPtr {
 public:
  TestDriverPtr() = default;
  // Adds a reference of its own.
  explicit TestDriverPtr(TestDriverObject* object) : object_(object) {}

  TestDriverObject* Get() const { return object_.Get(); }
  TestDriverObject* operator->() const { return object_.Get(); }
  TestDriverObject& operator*() const { return *object_.Get(); }
  explicit operator bool() const { return static_cast<bool>(object_); }
  void Reset() { object_.Reset(); }

 private:
  compat::ComPtr<TestDriverObject> object_;
};

// A new driver holding one reference, or null with *hr the creation failure.
TestDriverPtr CreateTestDriver(std::shared_ptr<TestDriverHarness> harness = nullptr, HRESULT* hr = nullptr);

// Current reference count of a COM object (AddRef and Release around it).
ULONG ReferenceCount(IUnknown* object);

}  // namespace qarn::test
