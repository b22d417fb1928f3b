#pragma once
// COM on the calling thread, started by the driver at most once per thread.

#include "compat/base/Types.h"

namespace qarn::ivic {

// 0 once COM runs on the thread: started here in the multithreaded
// apartment, or already started by the thread's owner in any apartment
// (left as it was); otherwise the failure of the start.
[[nodiscard]] HRESULT EnsureComInitialized() noexcept;

}  // namespace qarn::ivic
