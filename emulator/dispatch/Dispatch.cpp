#include "emulator/dispatch/Dispatch.h"

namespace qarn::emu::detail {

// Every reply format starts with the status, so a status alone can always be
// completed to a well-formed reply. Items that view stored entries are
// encoded here, while the modules' lock still holds.
DispatchResult Finish(const Format& replyFormat, Items items, DispatchProblem problem, std::string detail) {
  if (!replyFormat.Complete(items)) {
    items = {Item::Int32(status::kInternalError)};
    replyFormat.Complete(items);
    problem = DispatchProblem::kHandler;
    detail = "handler reply does not match \"" + replyFormat.Text() + "\"";
  }
  EncodedPayload payload = replyFormat.Encode(items, kReplyHeadroom);
  if (payload.PayloadSize() > kMaxPayload) {
    return Finish(replyFormat, {Item::Int32(status::kInternalError)}, DispatchProblem::kHandler,
                  "handler reply exceeds one frame");
  }
  return DispatchResult{replyFormat, std::move(payload), problem, std::move(detail)};
}

}  // namespace qarn::emu::detail
