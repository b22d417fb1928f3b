/*
 * Gives a child node no driver state of its own. Each driver-level query goes through Driver(),
 * which climbs to the parent through GetDriver() and throws E_UNEXPECTED when the node has no
 * parent. The lifecycle hooks append "<hook> <repeated capability name>" to the TestDriver
 * harness, reached the same way, and return kHookFailure when the harness lists that exact string
 * as failing. Create() makes the COM object and hands it out with a reference for the caller. The
 * interface map exposes only IUnknown, resolved through the CNode base.
 */
#include "framework/support/TestChildNode.h"

#include <string>

#include "compat/base/ComException.h"
#include "compat/object/ComObject.h"
#include "framework/driver/CDriver.h"
#include "framework/support/TestDriver.h"

namespace qarn::test {

// Only IUnknown is mapped, and it is reached through the CNode base.
std::span<const compat::InterfaceMapEntry> TestChildNode::GetInterfaceMap() noexcept {
  static constexpr compat::InterfaceMapEntry map[] = {
      compat::InterfaceEntry<TestChildNode, IUnknown, framework::CNode>(IID_IUnknown),
  };
  return map;
}

framework::CNode* TestChildNode::Create() {
  compat::CComObject<TestChildNode>* child = nullptr;
  // On a creation failure no object exists and null is returned, so callers must check the result.
  if (FAILED(compat::CComObject<TestChildNode>::CreateInstance(&child))) {
    return nullptr;
  }
  // Gives the caller the single reference the header promises; the caller owns it and must release
  // it.
  child->AddRef();
  return child;
}

bool TestChildNode::Record(const char* hook) {
  // The cast assumes the tree's driver is a TestDriver. Driver() throws before the cast if the
  // node is detached.
  auto& driver = static_cast<TestDriver&>(Driver());
  // For a child named "C2" and the hook "InitializeNode", the recorded string is "InitializeNode
  // C2", which lets tests tell children apart. The result is whether that exact string is in the
  // harness's failing set.
  return driver.Harness().Record(std::string(hook) + " " + RepeatedCapabilityName());
}

// A failing hook maps to kHookFailure. Record throws through Driver() when there is no parent.
HRESULT TestChildNode::InitializeNode() { return Record("InitializeNode") ? kHookFailure : S_OK; }
HRESULT TestChildNode::CloseNode() { return Record("CloseNode") ? kHookFailure : S_OK; }
void TestChildNode::ResetNode() {
  // ResetNode returns nothing and has no failure path, so a detached child skips recording instead
  // of letting Driver() throw.
  if (Parent() != nullptr) {
    Record("ResetNode");
  }
}

// The driver is whatever the parent reports; a child with no parent has none.
framework::CDriver* TestChildNode::GetDriver() { return Parent() != nullptr ? Parent()->GetDriver() : nullptr; }
const framework::CDriver* TestChildNode::GetDriver() const {
  // The cast to const CNode* selects the parent's const GetDriver overload.
  return Parent() != nullptr ? static_cast<const CNode*>(Parent())->GetDriver() : nullptr;
}
// Turns a missing driver into a ComException carrying E_UNEXPECTED, so every forwarding member
// below throws instead of dereferencing null.
framework::CDriver& TestChildNode::Driver() {
  framework::CDriver* driver = GetDriver();
  if (driver == nullptr) {
    throw compat::ComException(E_UNEXPECTED, "child node outside a tree");
  }
  return *driver;
}
// Const counterpart, used by the Is... queries.
const framework::CDriver& TestChildNode::Driver() const {
  const framework::CDriver* driver = GetDriver();
  if (driver == nullptr) {
    throw compat::ComException(E_UNEXPECTED, "child node outside a tree");
  }
  return *driver;
}

// From here on each member delegates unchanged to the driver. A child therefore reports the same
// settings, names and flags as its tree's driver, and throws when detached.
framework::TraceContext* TestChildNode::GetTraceContext() { return Driver().GetTraceContext(); }
framework::IFormattedIO* TestChildNode::GetIO() { return Driver().GetIO(); }
framework::CErrorReporter* TestChildNode::GetErrorReporter() { return Driver().GetErrorReporter(); }
std::string TestChildNode::GetComponentName() { return Driver().GetComponentName(); }
std::string TestChildNode::GetInstrumentModel() { return Driver().GetInstrumentModel(); }
std::string TestChildNode::GetResourceDescriptor() { return Driver().GetResourceDescriptor(); }
std::string TestChildNode::GetOptionValue(std::string_view name) { return Driver().GetOptionValue(name); }
std::string TestChildNode::GetDriverSetupValue(std::string_view name) { return Driver().GetDriverSetupValue(name); }
bool TestChildNode::GetInitialSettingBool(std::string_view name, bool& value) {
  return Driver().GetInitialSettingBool(name, value);
}
bool TestChildNode::GetInitialSettingReal(std::string_view name, double& value) {
  return Driver().GetInitialSettingReal(name, value);
}
bool TestChildNode::GetInitialSettingInt32(std::string_view name, int32_t& value) {
  return Driver().GetInitialSettingInt32(name, value);
}
bool TestChildNode::GetInitialSettingString(std::string_view name, std::string& value) {
  return Driver().GetInitialSettingString(name, value);
}
bool TestChildNode::GetInitialSetting(std::string_view name, VARIANT& value) {
  return Driver().GetInitialSetting(name, value);
}
std::string TestChildNode::GetPhysicalName(std::string_view name) { return Driver().GetPhysicalName(name); }
std::string TestChildNode::GetMappedName(std::string_view name) { return Driver().GetMappedName(name); }
std::string TestChildNode::GetQualifiedName(std::string_view repeatedCapability, std::string_view name) {
  return Driver().GetQualifiedName(repeatedCapability, name);
}
bool TestChildNode::IsInitialized() const { return Driver().IsInitialized(); }
bool TestChildNode::IsCacheEnabled() const { return Driver().IsCacheEnabled(); }
bool TestChildNode::IsInterchangeCheckEnabled() const { return Driver().IsInterchangeCheckEnabled(); }
bool TestChildNode::IsQueryInstrumentStatusEnabled() const { return Driver().IsQueryInstrumentStatusEnabled(); }
bool TestChildNode::IsRangeCheckEnabled() const { return Driver().IsRangeCheckEnabled(); }
bool TestChildNode::IsRecordCoercionsEnabled() const { return Driver().IsRecordCoercionsEnabled(); }
bool TestChildNode::IsSimulating() const { return Driver().IsSimulating(); }
framework::CoercionRecordList* TestChildNode::GetCoercionRecords() { return Driver().GetCoercionRecords(); }
const framework::MethodDescriptor* TestChildNode::GetCallContext() { return Driver().GetCallContext(); }
// Status checks run on the driver as well, so a child never checks status on its own.
HRESULT TestChildNode::CheckInstrumentStatus() { return Driver().CheckInstrumentStatus(); }

}  // namespace qarn::test
