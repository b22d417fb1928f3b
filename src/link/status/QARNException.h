#pragma once
// The status record of the link library and the function generator
// implementation: a code, its finished message and the five
// argument texts that filled the "%s" places of the code's template.
// Copied, thrown and caught by value; no base class, no virtual operations.

#include <array>
#include <string>
#include <utility>

#include "link/status/LinkStatus.h"

namespace qarn::link {

// The five argument texts of a record, first to fifth.
using StatusArguments = std::array<std::string, 5>;

struct QARNException {
  LinkStatus code = 0;
  std::string message;
  StatusArguments arguments;

  // Code 0 and six empty texts.
  QARNException() = default;

  // Stores the code and the message; the five argument texts stay empty.
  QARNException(LinkStatus c, std::string msg) : code(c), message(std::move(msg)) {}

  QARNException(LinkStatus c, std::string msg, StatusArguments args)
      : code(c), message(std::move(msg)), arguments(std::move(args)) {}

  friend bool operator==(const QARNException&, const QARNException&) = default;
};

}  // namespace qarn::link
