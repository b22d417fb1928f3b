#include "fgen/member/StatusReport.h"

#include "link/session/LinkSession.h"
#include "link/status/QARNException.h"
#include "link/status/StatusText.h"

namespace qarn::fgen {

void ThrowStatus(link::LinkSession& session, link::LinkStatus code) {
  session.GetErrorManager().CheckStatus(code);
  // CheckStatus throws every negative code; this only guards a caller that
  // passed something else.
  throw link::QARNException(code, link::FormatStatusMessage(code));
}

void ThrowError(link::LinkSession& session, link::LinkStatus code, std::string_view a1, std::string_view a2) {
  session.GetErrorManager().SetError(code, a1, a2);
  ThrowStatus(session, code);
}

}  // namespace qarn::fgen
