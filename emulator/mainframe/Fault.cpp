/*
 * Holds the fault rules under a mutex, so connection threads can take faults while rules are being
 * added or cleared. Take collects the fault of every rule that matches the function id, counts
 * counted rules down, and removes those that are used up.
 */
#include "emulator/mainframe/Fault.h"

#include <algorithm>

namespace qarn::emu {

void FaultRules::Add(const FaultRule& rule) {
  if (rule.replies && *rule.replies < 1) return;
  std::lock_guard lock(mutex_);
  rules_.push_back(rule);
}

void FaultRules::Clear() {
  std::lock_guard lock(mutex_);
  rules_.clear();
}

std::vector<Fault> FaultRules::Take(std::uint32_t functionId) {
  std::lock_guard lock(mutex_);
  std::vector<Fault> faults;
  for (FaultRule& rule : rules_) {
    if (rule.functionId && *rule.functionId != functionId) continue;
    faults.push_back(rule.fault);
    if (rule.replies) --*rule.replies;
  }
  std::erase_if(rules_, [](const FaultRule& rule) { return rule.replies && *rule.replies <= 0; });
  return faults;
}

}  // namespace qarn::emu
