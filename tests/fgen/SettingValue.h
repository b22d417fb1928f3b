#pragma once
// A setting's value of any of the types the getters and putters take, and
// a getter's call made on it.

#include <cstdint>
#include <string>
#include <variant>

#include "link/status/LinkStatus.h"

namespace qarn::test {

using Value = std::variant<bool, std::int32_t, double, std::string>;

// Calls a getter with the Value's content as the output's starting value
// and puts what it wrote back into the Value.
template <class Out, class Call>
link::LinkStatus ReadInto(Value& value, Call&& call) {
  Out out = std::get<Out>(value);
  const link::LinkStatus status = call(&out);
  value = out;
  return status;
}

}  // namespace qarn::test
