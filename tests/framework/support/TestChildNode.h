#pragma once
// A child node of the test driver's "Channel" capability: a COM object of its
// own that answers every driver question through its parent, the driver, and
// records its hooks in the driver's harness under its name ("InitializeNode C1").

#include <span>

#include "compat/object/ComObjectRoot.h"
#include "compat/object/InterfaceMap.h"
#include "framework/node/CNode.h"

namespace qarn::test {

class TestChildNode : public framework::CNode, public compat::CComObjectRoot {
 public:
  static std::span<const compat::InterfaceMapEntry> GetInterfaceMap() noexcept;
  // A new child holding one reference.
  static framework::CNode* Create();

  HRESULT FinalConstruct() override { return S_OK; }
  void FinalRelease() override { CNode::FinalRelease(); }
  HRESULT InitializeNode() override;
  HRESULT CloseNode() override;
  void ResetNode() override;
  framework::CDriver* GetDriver() override;
  const framework::CDriver* GetDriver() const override;
  framework::TraceContext* GetTraceContext() override;
  framework::IFormattedIO* GetIO() override;
  framework::CErrorReporter* GetErrorReporter() override;
  std::string GetComponentName() override;
  std::string GetInstrumentModel() override;
  std::string GetResourceDescriptor() override;
  std::string GetOptionValue(std::string_view name) override;
  std::string GetDriverSetupValue(std::string_view name) override;
  bool GetInitialSettingBool(std::string_view name, bool& value) override;
  bool GetInitialSettingReal(std::string_view name, double& value) override;
  bool GetInitialSettingInt32(std::string_view name, int32_t& value) override;
  bool GetInitialSettingString(std::string_view name, std::string& value) override;
  bool GetInitialSetting(std::string_view name, VARIANT& value) override;
  std::string GetPhysicalName(std::string_view name) override;
  std::string GetMappedName(std::string_view name) override;
  std::string GetQualifiedName(std::string_view repeatedCapability, std::string_view name) override;
  bool IsInitialized() const override;
  bool IsCacheEnabled() const override;
  bool IsInterchangeCheckEnabled() const override;
  bool IsQueryInstrumentStatusEnabled() const override;
  bool IsRangeCheckEnabled() const override;
  bool IsRecordCoercionsEnabled() const override;
  bool IsSimulating() const override;
  framework::NodeTable GetNodeTable() override { return {}; }
  framework::CoercionRecordList* GetCoercionRecords() override;
  const framework::MethodDescriptor* GetCallContext() override;
  HRESULT CheckInstrumentStatus() override;

 private:
  framework::CDriver& Driver();
  const framework::CDriver& Driver() const;
  // Records "<hook> <name>"; true when it is told to fail.
  bool Record(const char* hook);
};

}  // namespace qarn::test
