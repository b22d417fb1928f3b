#pragma once

// Faults in the description, each reported as "file:line: error: message".

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qarn::idlgen {

struct Fault {
  int line = 0;
  std::string message;
};

class DescriptionError : public std::runtime_error {
 public:
  DescriptionError(int line, const std::string& message) : DescriptionError(std::vector<Fault>{{line, message}}) {}
  // Several faults found in one pass (never none).
  explicit DescriptionError(std::vector<Fault> faults)
      : std::runtime_error(faults.front().message), faults_(std::move(faults)) {}

  int Line() const noexcept { return faults_.front().line; }
  const std::vector<Fault>& Faults() const noexcept { return faults_; }

 private:
  std::vector<Fault> faults_;
};

}  // namespace qarn::idlgen
