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

}  // namespace

CNode::CNode() = default;

CNode::~CNode() = default;

void CNode::FinalRelease() {
  if (parent_ != nullptr && owner_ != nullptr) {
    std::exchange(parent_, nullptr)->Release();
  }
  if (owner_ != nullptr) {
    std::exchange(owner_, nullptr)->Release();
  }
}

void CNode::SetParent(CNode* parent) {
  if (parent == parent_) {
    return;
  }
  if (parent_ != nullptr && !IsRoot()) {
    parent_->Release();
  }
  parent_ = parent;
  if (parent_ != nullptr && !IsRoot()) {
    parent_->AddRef();
  }
}

void CNode::SetOwner(CNode* owner) {
  if (owner == owner_) {
    return;
  }
  if (owner_ != nullptr) {
    owner_->Release();
  }
  owner_ = owner;
  if (owner_ != nullptr) {
    owner_->AddRef();
  }
}

bool CNode::IsModelKnown() { return IsInitialized() && IsModelInTable(GetInstrumentModel()); }

bool CNode::IsInstrumentInFamily(const char* family) {
  return IsInstrumentInFamily(std::string_view(family != nullptr ? family : ""));
}

bool CNode::IsInstrumentInFamily(std::string_view family) {
  return IsInitialized() && IsModelInFamily(std::string_view(GetInstrumentModel()), family);
}

bool CNode::IsInstrumentModel(const char* model) {
  return IsInstrumentModel(std::string_view(model != nullptr ? model : ""));
}

bool CNode::IsInstrumentModel(std::string_view model) {
  return IsInitialized() && GetInstrumentModel() == model;
}

bool CNode::IsModelInFamily(const char* model, const char* family) {
  return IsModelInFamily(std::string_view(model != nullptr ? model : ""),
                         std::string_view(family != nullptr ? family : ""));
}

bool CNode::IsModelInFamily(std::string_view model, std::string_view family) {
  return IsModelOfFamily(model, family);
}

HRESULT CNode::GetRepeatedCapabilityNames(std::string_view, std::vector<std::string>& names) {
  names.clear();
  return S_OK;
}

HRESULT CNode::ReportErrorV(MessageId id, MessageInserts inserts) {
  CErrorReporter* reporter = GetErrorReporter();
  return reporter != nullptr ? reporter->ReportMessageV(id, inserts) : E_UNEXPECTED;
}

HRESULT CNode::ReportErrorExV(MessageId id, std::string_view extra, MessageInserts inserts) {
  CErrorReporter* reporter = GetErrorReporter();
  return reporter != nullptr ? reporter->ReportMessageExV(id, extra, inserts) : E_UNEXPECTED;
}

HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter,
                                  uint8_t value) {
  return ReportInvalidValue(method, parameter, static_cast<int32_t>(value));
}

HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter,
                                  int16_t value) {
  return ReportInvalidValue(method, parameter, static_cast<int32_t>(value));
}

HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter,
                                  int32_t value) {
  CErrorReporter* reporter = GetErrorReporter();
  return reporter != nullptr ? reporter->ReportInvalidValue(method, parameter, value, kNoExtra)
                             : E_UNEXPECTED;
}

HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter,
                                  float value) {
  return ReportInvalidValue(method, parameter, static_cast<double>(value));
}

HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter,
                                  double value) {
  CErrorReporter* reporter = GetErrorReporter();
  return reporter != nullptr ? reporter->ReportInvalidValue(method, parameter, value, kNoExtra)
                             : E_UNEXPECTED;
}

HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter,
                                  const char* value) {
  CErrorReporter* reporter = GetErrorReporter();
  return reporter != nullptr ? reporter->ReportInvalidValue(method, parameter, value, kNoExtra)
                             : E_UNEXPECTED;
}

HRESULT CNode::ReportInvalidValue(std::string_view method, std::string_view parameter,
                                  const char16_t* value) {
  CErrorReporter* reporter = GetErrorReporter();
  return reporter != nullptr ? reporter->ReportInvalidValue(method, parameter, value, kNoExtra)
                             : E_UNEXPECTED;
}

HRESULT CNode::ReportIOError() {
  CErrorReporter* reporter = GetErrorReporter();
  return reporter != nullptr ? reporter->ReportIOError(kNoExtra) : E_UNEXPECTED;
}

HRESULT CNode::ReportIOTimeout() {
  CErrorReporter* reporter = GetErrorReporter();
  return reporter != nullptr ? reporter->ReportIOTimeout(kNoExtra) : E_UNEXPECTED;
}

void CNode::SetRepeatedCapability(std::string name, std::size_t index) {
  capabilityName_ = std::move(name);
  capabilityIndex_ = index;
}

}  // namespace qarn::framework
