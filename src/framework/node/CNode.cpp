/*
 * Implements the shared behaviour of a driver node. It keeps counted references to the node's
 * parent and owner, and the root (its own parent) never counts a reference to itself. It answers
 * model questions from the fixed model table, and it routes every report through the node's error
 * reporter. If no reporter exists, each report returns E_UNEXPECTED without describing the error.
 */
#include "framework/node/CNode.h"

#include <utility>

#include "compat/base/HResults.h"
#include "framework/cache/CacheEntry.h"
#include "framework/errors/CErrorReporter.h"
#include "framework/errors/ValueText.h"
#include "framework/node/ModelFamilies.h"

namespace qarn::framework {
namespace {

constexpr std::string_view kNoExtra;

// A node without a reporter (the driver before its FinalConstruct) cannot
// describe anything.
template <class Report>
HRESULT WithReporter(CErrorReporter* reporter, Report&& report) {
  // The reporter is looked up on each call, so a node gains reporting as soon as GetErrorReporter
  // starts returning one.
  return reporter != nullptr ? report(*reporter) : E_UNEXPECTED;
}

}  // namespace

CNode::CNode() = default;

CNode::~CNode() = default;

void CNode::FinalRelease() {
  // The parent is released only when an owner is set. The root is built with no owner and its
  // parent is itself, and SetParent never counted that self-reference, so the root has nothing to
  // release here.
  if (parent_ != nullptr && owner_ != nullptr) {
    std::exchange(parent_, nullptr)->Release();
  }
  if (owner_ != nullptr) {
    std::exchange(owner_, nullptr)->Release();
  }
}

void CNode::SetParent(CNode* parent) {
  // Returning early on the same pointer avoids a Release followed by AddRef, which could destroy
  // the parent if this node held its last reference.
  if (parent == parent_) {
    return;
  }
  // IsRoot is tested against the old parent here. A node that was its own parent never took a
  // reference to itself, so it must not give one back.
  if (parent_ != nullptr && !IsRoot()) {
    parent_->Release();
  }
  parent_ = parent;
  // Tested again with the new parent, so making a node its own parent adds no reference and
  // creates no self-cycle that would keep it alive.
  if (parent_ != nullptr && !IsRoot()) {
    parent_->AddRef();
  }
}

void CNode::SetOwner(CNode* owner) {
  if (owner == owner_) {
    return;
  }
  // Unlike the parent, the owner is always counted, because a node is never its own owner in the
  // tree builder.
  if (owner_ != nullptr) {
    owner_->Release();
  }
  owner_ = owner;
  if (owner_ != nullptr) {
    owner_->AddRef();
  }
}

// The model comes from the initialised session, so an uninitialised node reports false even if the
// model string would be in the table.
bool CNode::IsModelKnown() { return IsInitialized() && IsModelInTable(GetInstrumentModel()); }

bool CNode::IsInstrumentInFamily(const char* family) {
  // A null pointer is treated as the empty string. It is then compared like any other text rather
  // than dereferenced.
  return IsInstrumentInFamily(std::string_view(family != nullptr ? family : ""));
}

bool CNode::IsInstrumentInFamily(std::string_view family) {
  return IsInitialized() && IsModelInFamily(std::string_view(GetInstrumentModel()), family);
}

bool CNode::IsInstrumentModel(const char* model) {
  return IsInstrumentModel(std::string_view(model != nullptr ? model : ""));
}

bool CNode::IsInstrumentModel(std::string_view model) { return IsInitialized() && GetInstrumentModel() == model; }

bool CNode::IsModelInFamily(const char* model, const char* family) {
  return IsModelInFamily(std::string_view(model != nullptr ? model : ""),
                         std::string_view(family != nullptr ? family : ""));
}

// This form looks only at the fixed table and needs no initialised session, so it can test any
// model name.
bool CNode::IsModelInFamily(std::string_view model, std::string_view family) { return IsModelOfFamily(model, family); }

// By default a node adds no names beyond its node table's default names. BuildChildren appends
// whatever this returns, in order.
HRESULT CNode::GetRepeatedCapabilityNames(std::string_view, std::vector<std::string>& names) {
  names.clear();
  return S_OK;
}

HRESULT CNode::ReportErrorV(MessageId id, MessageInserts inserts) {
  return WithReporter(GetErrorReporter(),
                      [&](CErrorReporter& reporter) { return reporter.ReportMessageV(id, inserts); });
}

HRESULT CNode::ReportErrorExV(MessageId id, std::string_view extra, MessageInserts inserts) {
  return WithReporter(GetErrorReporter(),
                      [&](CErrorReporter& reporter) { return reporter.ReportMessageExV(id, extra, inserts); });
}

// Narrow integers widen to int32 and float widens to double. The reporter therefore sees only
// int32, double and the two string kinds.
HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter, uint8_t value) {
  return ReportInvalidValue(method, parameter, static_cast<int32_t>(value));
}

HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter, int16_t value) {
  return ReportInvalidValue(method, parameter, static_cast<int32_t>(value));
}

HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter, int32_t value) {
  // Each overload that reaches ReportValue passes its own type, so the reporter's overload for
  // that type formats the value.
  return ReportValue(method, parameter, value);
}

HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter, float value) {
  return ReportInvalidValue(method, parameter, static_cast<double>(value));
}

HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter, double value) {
  return ReportValue(method, parameter, value);
}

HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter, const char* value) {
  return ReportValue(method, parameter, value);
}

HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter, const char16_t* value) {
  return ReportValue(method, parameter, value);
}

HRESULT CNode::ReportIOError() {
  // Passing the empty extra text means the report carries only the message itself, with no added
  // detail.
  return WithReporter(GetErrorReporter(), [](CErrorReporter& reporter) { return reporter.ReportIOError(kNoExtra); });
}

HRESULT CNode::ReportIOTimeout() {
  return WithReporter(GetErrorReporter(), [](CErrorReporter& reporter) { return reporter.ReportIOTimeout(kNoExtra); });
}

template <class Value>
HRESULT CNode::ReportValue(std::string_view method, std::string_view parameter, Value value) {
  return WithReporter(GetErrorReporter(), [&](CErrorReporter& reporter) {
    return reporter.ReportInvalidValue(method, parameter, value, kNoExtra);
  });
}

// BuildChildren calls this right after creating a child and before building the child's own
// subtree, so the child's name and index are set before its own children are made.
void CNode::SetRepeatedCapability(std::string name, std::size_t index) {
  capabilityName_ = std::move(name);
  capabilityIndex_ = index;
}

}  // namespace qarn::framework
