#pragma once
// The root node of a driver: the IVI session state (inherent flags, texts and
// tables read at Initialize), the instrument identity, the driver's fixed
// identity, the coercion records, the trace context, the call-context stack,
// and default bodies for the IVI inherent members. Members that a COM member
// calls return an HRESULT and let no exception out.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "compat/automation/ComVariant.h"
#include "compat/base/Types.h"
#include "compat/ivicfg/IviConfigServer.h"
#include "compat/object/ComPtr.h"
#include "framework/context/CallContextStack.h"
#include "framework/driver/CDriverIdentity.h"
#include "framework/driver/CoercionRecordList.h"
#include "framework/node/CNode.h"
#include "framework/options/InherentFlags.h"

namespace qarn::framework {

class CDriver : public CNode {
 public:
  using TextTable = std::unordered_map<std::string, std::string>;
  using SettingTable = std::unordered_map<std::string, compat::ComVariant>;

  CDriver();
  ~CDriver() override;

  // Creates the implementation, then the coercion-record list (whether or
  // not the implementation could be made).
  HRESULT FinalConstruct() override;
  // Releases the implementation, then the node's references.
  void FinalRelease() override;

  CDriver* GetDriver() override { return this; }
  const CDriver* GetDriver() const override { return this; }
  TraceContext* GetTraceContext() override { return trace_.get(); }
  std::string GetInstrumentModel() override;
  std::string GetResourceDescriptor() override { return resourceDescriptor_; }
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
  bool IsInitialized() const override { return initialized_; }
  bool IsCacheEnabled() const override { return flags_.cache; }
  bool IsInterchangeCheckEnabled() const override { return flags_.interchangeCheck; }
  bool IsQueryInstrumentStatusEnabled() const override { return flags_.queryInstrumentStatus; }
  bool IsRangeCheckEnabled() const override { return flags_.rangeCheck; }
  bool IsRecordCoercionsEnabled() const override { return flags_.recordCoercions; }
  bool IsSimulating() const override { return flags_.simulate; }
  CoercionRecordList* GetCoercionRecords() override { return coercionRecords_.get(); }
  // Raises E_FAIL as a ComException while no COM member is running.
  const MethodDescriptor* GetCallContext() override;
  // Fails with instrument status message 3 when the standard event status
  // register shows an error.
  HRESULT CheckInstrumentStatus() override;

  // Hooks of the driver class.
  virtual HRESULT CreateImplementation() = 0;
  virtual void ReleaseImplementation() = 0;

  // The session: Initialize and Close, and the members that belong to them.
  [[nodiscard]] virtual HRESULT Initialize(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset,
                                           BSTR OptionString);
  [[nodiscard]] virtual HRESULT Close();
  virtual HRESULT get_Initialized(VARIANT_BOOL* val);
  virtual HRESULT put_Simulate(VARIANT_BOOL val);
  // The whole DriverSetup text as session set-up found it.
  virtual HRESULT get_DriverSetup(BSTR* val);
  [[nodiscard]] virtual HRESULT ClearInstrumentStatus();
  [[nodiscard]] virtual HRESULT ApplyInitialSettings();
  // Empties the instrument's error queue on a live session; the default
  // writes "*CLS" through the formatted-I/O object.
  [[nodiscard]] virtual HRESULT ClearInstrumentErrorQueue();
  // The DriverSetup text for the implementation: the framework's own keys
  // ("Model" and the trace keys) are consumed here and cut out.
  std::string GetForwardedDriverSetup() const;

  // Session set-up: defaults, the configuration store, then the option string.
  [[nodiscard]] HRESULT InitializeSession(BSTR ResourceName, BSTR OptionString);
  [[nodiscard]] HRESULT ParseOptionString(std::string_view optionString);
  [[nodiscard]] HRESULT ProcessDriverSetup(std::string_view text);
  [[nodiscard]] HRESULT ProcessInitOption(std::string_view strNameIn, std::string_view strValueIn);
  [[nodiscard]] HRESULT ProcessDriverSetupOption(std::string_view name, std::string_view value);

  // Readers of the IVI configuration store.
  [[nodiscard]] HRESULT OpenConfigStore(compat::ComPtr<IIviConfigStore>& store);
  [[nodiscard]] HRESULT FindDriverSession(IIviConfigStore* store, BSTR name,
                                          compat::ComPtr<IIviDriverSession>& session);
  void FindSoftwareModule(compat::ComPtr<IIviSoftwareModule>& module, IIviConfigStore* store,
                          std::string_view moduleName);
  [[nodiscard]] HRESULT LoadDriverConfiguration(IIviDriverSession* pDriverSession);
  [[nodiscard]] HRESULT LoadDriverConfiguration(const compat::ComPtr<IIviDriverSession>& spDriverSession);
  [[nodiscard]] HRESULT LoadConfigurableInitialSettings(const compat::ComPtr<IIviSoftwareModule>& spSoftwareModule);
  [[nodiscard]] HRESULT LoadConfigurableInitialSettings(const compat::ComPtr<IIviStructure>& spConfigSettings);
  [[nodiscard]] HRESULT LoadRepeatedCapabilityNames(IIviDriverSession* session);
  [[nodiscard]] HRESULT LoadQualifiedNames(IIviSoftwareModule* module);
  [[nodiscard]] HRESULT ApplyModelSetting();

  // IIviDriverUtility defaults.
  virtual HRESULT Disable();
  virtual HRESULT ErrorQuery(LONG* ErrorCode, BSTR* ErrorMessage);
  virtual HRESULT LockObject();
  virtual HRESULT Reset();
  virtual HRESULT SelfTest(LONG* TestResult, BSTR* TestMessage);
  virtual HRESULT UnlockObject();

  // IIviComponentIdentity and IIviDriverIdentity defaults.
  virtual HRESULT get_Description(BSTR* val);
  virtual HRESULT get_Revision(BSTR* val);
  virtual HRESULT get_Vendor(BSTR* val);
  virtual HRESULT get_GroupCapabilities(BSTR* val);
  virtual HRESULT get_Identifier(BSTR* val);
  virtual HRESULT get_InstrumentFirmwareRevision(BSTR* val);
  virtual HRESULT get_InstrumentManufacturer(BSTR* val);
  virtual HRESULT get_InstrumentModel(BSTR* val);
  virtual HRESULT get_SpecificationMajorVersion(LONG* val);
  virtual HRESULT get_SpecificationMinorVersion(LONG* val);
  virtual HRESULT get_SupportedInstrumentModels(BSTR* val);

  // IIviDriverOperation defaults.
  virtual HRESULT get_LogicalName(BSTR* val);
  virtual HRESULT get_IoResourceDescriptor(BSTR* val);
  virtual HRESULT get_Cache(VARIANT_BOOL* val);
  virtual HRESULT put_Cache(VARIANT_BOOL val);
  virtual HRESULT get_InterchangeCheck(VARIANT_BOOL* val);
  virtual HRESULT put_InterchangeCheck(VARIANT_BOOL val);
  virtual HRESULT get_QueryInstrumentStatus(VARIANT_BOOL* val);
  virtual HRESULT put_QueryInstrumentStatus(VARIANT_BOOL val);
  virtual HRESULT get_RangeCheck(VARIANT_BOOL* val);
  virtual HRESULT put_RangeCheck(VARIANT_BOOL val);
  virtual HRESULT get_RecordCoercions(VARIANT_BOOL* val);
  virtual HRESULT put_RecordCoercions(VARIANT_BOOL val);
  virtual HRESULT get_Simulate(VARIANT_BOOL* val);
  virtual HRESULT InvalidateAllAttributes();
  virtual HRESULT ClearInterchangeWarnings();
  virtual HRESULT GetNextInterchangeWarning(BSTR* pbstrWarning);
  virtual HRESULT ResetInterchangeCheck();
  virtual HRESULT GetNextCoercionRecord(BSTR* val);
  virtual HRESULT AttachToExistingCSession(LONG handle);
  virtual HRESULT get_NativeCHandle(LONG* val);

  // Instrument hooks with text-command defaults.
  virtual HRESULT QueryInstrumentIdentity();
  virtual HRESULT OpenInstrumentConnection();
  virtual HRESULT CloseInstrumentConnection();

  virtual std::string GetInstrumentSerialNumber() { return instrumentSerialNumber_; }
  virtual void SetQueryInstrumentStatus(bool on) { flags_.queryInstrumentStatus = on; }
  virtual bool GetResetFlag() { return resetFlag_; }
  virtual bool GetIdQueryFlag() { return idQueryFlag_; }

  CDriverIdentity& Identity() { return identity_; }
  const CDriverIdentity& Identity() const { return identity_; }
  CallContextStack& CallContexts() { return callContexts_; }

 protected:
  InherentFlags flags_;
  InherentFlags initialFlags_;
  bool resetFlag_ = false;
  bool idQueryFlag_ = false;
  bool initialized_ = false;
  std::string optionString_;
  std::string logicalName_;
  std::string resourceDescriptor_;
  std::string driverSetup_;
  std::string instrumentManufacturer_;
  std::string instrumentModel_;
  std::string instrumentSerialNumber_;
  std::string instrumentFirmwareRevision_;
  // Keys lower-cased.
  TextTable optionPairs_;
  TextTable driverSetupPairs_;
  SettingTable initialSettings_;
  TextTable virtualNames_;
  TextTable physicalToVirtual_;
  // Keys as given: repeated capability, "!!", name.
  TextTable qualifiedNames_;
  CDriverIdentity identity_;
  std::unique_ptr<CoercionRecordList> coercionRecords_;
  std::unique_ptr<TraceContext> trace_;
  CallContextStack callContexts_;

 private:
  class SessionOptionServices;

  HRESULT InitializeFromStore(IIviConfigStore* store, BSTR ResourceName);
  HRESULT StartSession();
  using ComponentsGetter = std::function<HRESULT(IIviDataComponentCollection**)>;
  HRESULT LoadSettingsStructure(const ComponentsGetter& getComponents);
  HRESULT ReportNull(const char* member, const char* parameter);
  HRESULT TextOut(const char* member, BSTR* val, std::string_view text);
  HRESULT FlagOut(const char* member, VARIANT_BOOL* val, bool flag);
  HRESULT Int32Out(const char* member, LONG* val, int32_t value);
  HRESULT QueryInstrument(std::string_view command, int32_t timeoutMs, std::string& reply);
  // A copy of the setting changed to the type; nothing when absent or when
  // it does not convert.
  std::optional<compat::ComVariant> ConvertedInitialSetting(std::string_view name, VARTYPE type) const;
};

}  // namespace qarn::framework
