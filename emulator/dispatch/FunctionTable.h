#pragma once
// Maps function ids to handlers with their request and reply formats. One
// table per kind of module (controller, card, empty slot); `State` is what the
// handlers of that kind work on.
//
// A handler returns the reply items, the status first. It may stop after the
// status when it fails: the remaining items are sent as zeros (empty arrays)
// so that the reply still matches its format.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "emulator/dispatch/Call.h"
#include "emulator/wire/Format.h"

namespace qarn::emu {

template <class State>
struct FunctionEntry {
  Format request;
  Format reply;
  std::function<Items(State&, const Call&)> handler;
  ArrayDecoding arrays = ArrayDecoding::kOwned;
};

template <class State>
class FunctionTable {
 public:
  using Handler = std::function<Items(State&, const Call&)>;

  // Throws std::logic_error when the id is already taken and
  // std::invalid_argument for a malformed format or a reply that does not
  // start with the "%4" status. With ArrayDecoding::kViewed the handler's
  // array arguments view the request payload (bulk transfers).
  void Add(std::uint32_t id, std::string_view request, std::string_view reply, Handler handler,
           ArrayDecoding arrays = ArrayDecoding::kOwned) {
    FunctionEntry<State> entry{Format(request), Format(reply), std::move(handler), arrays};
    if (entry.reply.Specs().empty() || entry.reply.Specs().front() != ItemSpec{}) {
      throw std::invalid_argument("reply format must start with the status: " + std::string(reply));
    }
    if (!entries_.emplace(id, std::move(entry)).second) {
      throw std::logic_error("function id registered twice: " + std::to_string(id));
    }
  }

  const FunctionEntry<State>* Find(std::uint32_t id) const {
    const auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : &found->second;
  }

 private:
  std::unordered_map<std::uint32_t, FunctionEntry<State>> entries_;
};

}  // namespace qarn::emu
