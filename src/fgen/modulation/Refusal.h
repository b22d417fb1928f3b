#pragma once
// Operations of the groups this card does not offer (AM, FM): each writes its
// trace line, runs the initialised check and is then refused; nothing is
// sent, no cache and no output is touched.

#include <string_view>
#include <utility>

#include "fgen/member/LinkAccess.h"
#include "fgen/member/StatusReport.h"

namespace qarn::fgen {

// A refused method, and a refused attribute (its getters and setters).
inline constexpr link::LinkStatus kRefusedMethod = link::status::kIviNotClassCompliantMethod;
inline constexpr link::LinkStatus kRefusedAttribute = link::status::kIviAttributeNotSupported;

// Throws code with the member's bare name (the trace name after "::") as the
// record's argument, once the session is known to be initialised.
template <class... Texts>
[[noreturn]] void Refuse(const LinkAccess& group, std::string_view traceName, link::LinkStatus code,
                         Texts&&... traced) {
  group.Trace(traceName, std::forward<Texts>(traced)...);
  group.CheckInitialized();
  ThrowError(group.Session(), code, traceName.substr(traceName.rfind(':') + 1));
}

}  // namespace qarn::fgen
