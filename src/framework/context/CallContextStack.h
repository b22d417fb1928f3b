#pragma once
// The per-object stack of running COM members, innermost last, with its own
// lock. The lock is recursive like the object lock, so a caller that already
// holds it (a wrapper taking it around its push) may push as well.

#include <mutex>
#include <vector>

namespace qarn::framework {

class MethodDescriptor;

class CallContextStack {
 public:
  // Takes the lock itself; raises std::bad_alloc when the entry cannot be
  // stored.
  void Push(const MethodDescriptor* descriptor);
  // Raise E_FAIL as a ComException on an empty stack.
  void Pop();
  const MethodDescriptor* Innermost() const;

  bool IsEmpty() const;
  // For callers that want to hold the lock around a push or a pop.
  std::recursive_mutex& Lock() const { return lock_; }

 private:
  mutable std::recursive_mutex lock_;
  std::vector<const MethodDescriptor*> entries_;
};

}  // namespace qarn::framework
