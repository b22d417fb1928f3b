#pragma once

// A fault in the description, reported as "file:line: message".

#include <stdexcept>
#include <string>

namespace qarn::idlgen {

class DescriptionError : public std::runtime_error {
 public:
  DescriptionError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int Line() const noexcept { return line_; }

 private:
  int line_;
};

}  // namespace qarn::idlgen
