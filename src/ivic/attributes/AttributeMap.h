#pragma once
// The attribute table by id, and the typed Get and Set over it: an unknown
// id, the wrong type and a missing accessor are refused, in that order,
// before any session is looked up.

#include <span>
#include <type_traits>
#include <unordered_map>

#include "ivic/attributes/AttributeEntry.h"
#include "ivic/errors/IviCError.h"

namespace qarn::ivic {

class CIviCAttributeManager {
 public:
  // Records the status with its text on the session; returns it.
  virtual ViStatus ReportStatus(ViSession vi, ViStatus status) noexcept = 0;

 protected:
  ~CIviCAttributeManager() = default;
};

class CIviCAttributeMap final : public CIviCAttributeManager {
 public:
  explicit CIviCAttributeMap(std::span<const AttributeEntry> rows);

  ViStatus ReportStatus(ViSession vi, ViStatus status) noexcept override;

  // The row of an id, or null.
  const AttributeEntry* Find(ViAttr id) const noexcept;

  template <class T, class... Rest>
  [[nodiscard]] ViStatus Get(ViSession vi, ViConstString channelName, ViAttr id, Rest... rest) noexcept {
    if constexpr (std::is_same_v<T, ViSession>) {
      return SessionRefusal(vi, id);
    } else {
      const Accessors<T>* accessors = nullptr;
      const ViStatus refused = Refusal(vi, id, &accessors, kStatusAttributeWriteOnly, true);
      return refused != VI_SUCCESS ? refused : accessors->get(vi, channelName, rest...);
    }
  }

  template <class T, class Value>
  [[nodiscard]] ViStatus Set(ViSession vi, ViConstString channelName, ViAttr id, Value value) noexcept {
    if constexpr (std::is_same_v<T, ViSession>) {
      return SessionRefusal(vi, id);
    } else {
      const Accessors<T>* accessors = nullptr;
      const ViStatus refused = Refusal(vi, id, &accessors, kStatusAttributeReadOnly, false);
      return refused != VI_SUCCESS ? refused : accessors->set(vi, channelName, value);
    }
  }

 private:
  // No attribute has the session type.
  ViStatus SessionRefusal(ViSession vi, ViAttr id) noexcept {
    return ReportStatus(vi, Find(id) == nullptr ? kStatusAttributeNotRecognized : kStatusWrongAttributeType);
  }

  template <class T>
  ViStatus Refusal(ViSession vi, ViAttr id, const Accessors<T>** out, ViStatus missing, bool getter) noexcept {
    const AttributeEntry* entry = Find(id);
    if (entry == nullptr) {
      return ReportStatus(vi, kStatusAttributeNotRecognized);
    }
    const auto* accessors = std::get_if<Accessors<T>>(&entry->accessors);
    if (accessors == nullptr) {
      return ReportStatus(vi, kStatusWrongAttributeType);
    }
    if ((getter ? accessors->get == nullptr : accessors->set == nullptr)) {
      return ReportStatus(vi, missing);
    }
    *out = accessors;
    return VI_SUCCESS;
  }

  std::unordered_map<ViAttr, AttributeEntry> rows_;
};

// The driver's rows, and its table built from them on first use.
std::span<const AttributeEntry> DriverAttributeRows() noexcept;
CIviCAttributeMap& DriverAttributes();

}  // namespace qarn::ivic
