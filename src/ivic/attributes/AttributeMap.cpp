/*
 * Copies the attribute rows into a table keyed by id, and serves lookups and status reports to the
 * header's typed Get and Set.
 */
#include "ivic/attributes/AttributeMap.h"

namespace qarn::ivic {

CIviCAttributeMap::CIviCAttributeMap(std::span<const AttributeEntry> rows) {
  for (const AttributeEntry& row : rows) {
    // A duplicate id keeps its first row; later rows with that id are dropped.
    rows_.emplace(row.id, row);
  }
}

ViStatus CIviCAttributeMap::ReportStatus(ViSession vi, ViStatus status) noexcept {
  return ivic::ReportStatus(vi, status);
}

const AttributeEntry* CIviCAttributeMap::Find(ViAttr id) const noexcept {
  const auto found = rows_.find(id);
  return found != rows_.end() ? &found->second : nullptr;
}

}  // namespace qarn::ivic
