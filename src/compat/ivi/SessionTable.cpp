/*
 * Add takes a free place and opens its entry under that place's handle, giving 0 when none is
 * free. Remove closes the entry before giving the place back.
 */
#include "compat/ivi/SessionTable.h"

namespace qarn::compat {

ViSession SessionTable::Add() {
  const auto taken = entries_.Take();
  if (!taken) {
    return 0;
  }
  taken->entry.Open(taken->handle);
  return taken->handle;
}

bool SessionTable::Remove(ViSession vi) {
  SessionEntry* entry = vi != 0 ? entries_.Find(vi) : nullptr;
  if (entry == nullptr || !entry->Close(vi)) {
    return false;
  }
  entries_.GiveBack(vi);
  return true;
}

}  // namespace qarn::compat
