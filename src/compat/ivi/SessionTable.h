#pragma once
// The open sessions by handle. A call on a session takes only that
// session's own guard (SessionEntry); opening and disposing also take the
// table's lock.

#include "compat/base/HandleTable.h"
#include "compat/ivi/IviTypes.h"
#include "compat/ivi/SessionEntry.h"

namespace qarn::compat {

class SessionTable {
 public:
  // A new open session; 0 when as many are open as the table holds.
  // Throws std::bad_alloc.
  ViSession Add();
  // False for a handle that is not open.
  bool Remove(ViSession vi);

  // Applies `call` to the entry that the handle leads to, which checks that
  // it still serves the handle; IVI_ERROR_INVALID_SESSION_HANDLE when there
  // is none. Takes no lock of the table.
  template <typename Call>
  ViStatus On(ViSession vi, Call&& call) {
    SessionEntry* entry = vi != 0 ? entries_.Find(vi) : nullptr;
    return entry != nullptr ? call(*entry) : IVI_ERROR_INVALID_SESSION_HANDLE;
  }

 private:
  HandleTable<SessionEntry> entries_;
};

}  // namespace qarn::compat
