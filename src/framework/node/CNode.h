#pragma once
// The generic node of a driver: counted references to its parent and owner,
// the child nodes of its repeated capabilities, its cache of attribute
// values, the report operations and the model checks. The driver itself is
// the root node (CDriver); child nodes are COM objects of their own.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compat/automation/Variant.h"
#include "compat/base/HResults.h"
#include "compat/base/Types.h"
#include "compat/base/Unknown.h"
#include "framework/context/ICallContextProvider.h"
#include "framework/errors/MessageId.h"
#include "framework/node/IInstrErrorPoller.h"
#include "framework/node/NodeTable.h"

namespace qarn::framework {

class CCacheEntryBase;
class CDriver;
class CErrorReporter;
class CoercionRecordList;
class IFormattedIO;
class TraceContext;

class CNode : public IUnknown, public IInstrErrorPoller, public ICallContextProvider {
 public:
  using ChildMap = std::unordered_map<std::string, std::vector<CNode*>>;
  using CacheMap = std::unordered_map<std::string, std::unique_ptr<CCacheEntryBase>>;

  CNode();
  CNode(const CNode&) = delete;
  CNode& operator=(const CNode&) = delete;
  virtual ~CNode();

  virtual HRESULT FinalConstruct() { return S_OK; }
  virtual void FinalRelease();
  virtual HRESULT InitializeNode() = 0;
  virtual HRESULT CloseNode() = 0;
  virtual CDriver* GetDriver() = 0;
  virtual const CDriver* GetDriver() const = 0;
  virtual void ResetNode() {}
  virtual void SetParent(CNode* parent);
  virtual void SetOwner(CNode* owner);
  virtual bool IsRoot() const { return parent_ == this; }
  // Never null for a driver.
  virtual TraceContext* GetTraceContext() = 0;
  // Raises when the node has no formatted-I/O object.
  virtual IFormattedIO* GetIO() = 0;
  virtual CErrorReporter* GetErrorReporter() = 0;
  virtual std::string GetComponentName() = 0;
  virtual std::string GetInstrumentModel() = 0;
  virtual std::string GetResourceDescriptor() = 0;
  virtual std::string GetOptionValue(std::string_view name) = 0;
  virtual std::string GetDriverSetupValue(std::string_view name) = 0;
  virtual bool GetInitialSettingBool(std::string_view name, bool& value) = 0;
  virtual bool GetInitialSettingReal(std::string_view name, double& value) = 0;
  virtual bool GetInitialSettingInt32(std::string_view name, int32_t& value) = 0;
  virtual bool GetInitialSettingString(std::string_view name, std::string& value) = 0;
  virtual bool GetInitialSetting(std::string_view name, VARIANT& value) = 0;
  virtual std::string GetPhysicalName(std::string_view name) = 0;
  virtual std::string GetMappedName(std::string_view name) = 0;
  virtual std::string GetQualifiedName(std::string_view repeatedCapability, std::string_view name) = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsCacheEnabled() const = 0;
  virtual bool IsInterchangeCheckEnabled() const = 0;
  virtual bool IsQueryInstrumentStatusEnabled() const = 0;
  virtual bool IsRangeCheckEnabled() const = 0;
  virtual bool IsRecordCoercionsEnabled() const = 0;
  virtual bool IsSimulating() const = 0;
  virtual bool IsModelSupported() { return IsModelKnown(); }
  virtual bool IsModelKnown();
  // Each check has two forms; the first calls the second.
  virtual bool IsInstrumentInFamily(const char* family);
  virtual bool IsInstrumentInFamily(std::string_view family);
  virtual bool IsInstrumentModel(const char* model);
  virtual bool IsInstrumentModel(std::string_view model);
  virtual bool IsModelInFamily(const char* model, const char* family);
  virtual bool IsModelInFamily(std::string_view model, std::string_view family);
  virtual HRESULT GetRepeatedCapabilityNames(std::string_view repeatedCapability, std::vector<std::string>& names);
  virtual NodeTable GetNodeTable() = 0;
  virtual CoercionRecordList* GetCoercionRecords() = 0;
  virtual std::string GetNodeName() { return {}; }
  virtual HRESULT ReportErrorV(MessageId id, MessageInserts inserts);
  virtual HRESULT ReportErrorExV(MessageId id, std::string_view extra, MessageInserts inserts);
  virtual HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, uint8_t value);
  virtual HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, int16_t value);
  virtual HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, int32_t value);
  virtual HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, float value);
  virtual HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, double value);
  virtual HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, const char* value);
  // A value below 65536 would be a string-resource id; the module has no
  // string table, so it reads as the empty text.
  virtual HRESULT ReportInvalidValue(std::string_view method, std::string_view parameter, const char16_t* value);
  virtual HRESULT ReportIOError();
  virtual HRESULT ReportIOTimeout();

  // Variadic forms of the report operations; inserts are narrow texts.
  template <class... Texts>
  HRESULT ReportError(MessageId id, const Texts&... inserts) {
    const auto texts = MakeInserts(inserts...);
    return ReportErrorV(id, texts);
  }
  template <class... Texts>
  HRESULT ReportErrorEx(MessageId id, std::string_view extra, const Texts&... inserts) {
    const auto texts = MakeInserts(inserts...);
    return ReportErrorExV(id, extra, texts);
  }

  CNode* Parent() const { return parent_; }
  CNode* Owner() const { return owner_; }
  ChildMap& Children() { return children_; }
  CacheMap& CacheEntries() { return cache_; }
  // The repeated capability name and 0-based index this node was built as.
  const std::string& RepeatedCapabilityName() const { return capabilityName_; }
  std::size_t RepeatedCapabilityIndex() const { return capabilityIndex_; }
  void SetRepeatedCapability(std::string name, std::size_t index);

 private:
  template <class Value>
  HRESULT ReportValue(std::string_view method, std::string_view parameter, Value value);

  CNode* parent_ = nullptr;
  CNode* owner_ = nullptr;
  ChildMap children_;
  CacheMap cache_;
  std::string capabilityName_;
  std::size_t capabilityIndex_ = 0;
};

}  // namespace qarn::framework
