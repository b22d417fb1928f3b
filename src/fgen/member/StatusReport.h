#pragma once
// Reporting a host-side failure through the session's error manager, which
// records, logs and throws it.

#include <string_view>

#include "link/status/LinkStatus.h"

namespace qarn::link {
class LinkSession;
}

namespace qarn::fgen {

// CheckStatus of a negative code: throws its QARNException.
[[noreturn]] void ThrowStatus(link::LinkSession& session, link::LinkStatus code);

// SetError with the argument texts, then CheckStatus: throws the record.
[[noreturn]] void ThrowError(link::LinkSession& session, link::LinkStatus code, std::string_view a1 = {},
                             std::string_view a2 = {});

}  // namespace qarn::fgen
