#include "fgen/modulation/ModulationRefusal.h"

#include <string>

namespace qarn::fgen {

void RefuseModulation(const LinkAccess& group, const ModulationNames& names, std::string_view member,
                      link::LinkStatus code, link::LogArgText a1, link::LogArgText a2, link::LogArgText a3) {
  std::string traceName(names.group);
  traceName.append("::").append(member);
  // The call log stops at the first missing text, so unused arguments add nothing.
  if (names.tracesArguments) Refuse(group, traceName, code, a1, a2, a3);
  Refuse(group, traceName, code);
}

}  // namespace qarn::fgen
