#pragma once
// Runs one request through a function table: unknown ids, payloads that do not
// match the request format and handler failures all end in a well-formed reply.
#include <cstdint>
#include <exception>
#include <span>
#include <string>

#include "emulator/dispatch/FunctionTable.h"
#include "emulator/wire/Protocol.h"
#include "emulator/wire/Status.h"

namespace qarn::emu {

enum class DispatchProblem {
  kNone,
  kBadRequest,  // the payload did not match the request format
  kHandler,     // a handler threw or returned items of the wrong shape
};

struct DispatchResult {
  Format replyFormat{"%4"};
  EncodedPayload payload;  // with kReplyHeadroom in front
  DispatchProblem problem = DispatchProblem::kNone;
  std::string detail;
};

namespace detail {
DispatchResult Finish(const Format& replyFormat, Items items, DispatchProblem problem, std::string detail);
}  // namespace detail

template <class State>
DispatchResult Dispatch(const FunctionTable<State>& table, State& state, std::uint32_t functionId,
                        std::span<const std::uint8_t> payload, ConnectionId connection, std::uint8_t channel) {
  const FunctionEntry<State>* entry = table.Find(functionId);
  if (entry == nullptr) {
    return detail::Finish(Format("%4"), {Item::Int32(status::kNotSupported)}, DispatchProblem::kNone, {});
  }
  Items args;
  std::string error;
  if (!entry->request.Decode(payload, args, error, entry->arrays)) {
    return detail::Finish(entry->reply, {Item::Int32(status::kBadFormat)}, DispatchProblem::kBadRequest, error);
  }
  try {
    return detail::Finish(entry->reply, entry->handler(state, Call{args, connection, channel}), DispatchProblem::kNone,
                          {});
  } catch (const std::exception& e) {
    return detail::Finish(entry->reply, {Item::Int32(status::kInternalError)}, DispatchProblem::kHandler, e.what());
  }
}

}  // namespace qarn::emu
