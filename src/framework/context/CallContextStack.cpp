/*
 * Keeps the call-context stack as a vector behind a recursive mutex. Each operation holds the lock
 * only for its own call, and Pop and Innermost raise E_FAIL as a ComException instead of touching
 * an empty vector.
 */
#include "framework/context/CallContextStack.h"

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"

namespace qarn::framework {

void CallContextStack::Push(const MethodDescriptor* descriptor) {
  const std::scoped_lock guard(lock_);
  entries_.push_back(descriptor);
}

void CallContextStack::Pop() {
  const std::scoped_lock guard(lock_);
  // The emptiness test runs under the same lock as pop_back, so no other thread can empty the
  // stack between the two.
  if (entries_.empty()) {
    throw compat::ComException(E_FAIL, "call-context stack is empty");
  }
  entries_.pop_back();
}

const MethodDescriptor* CallContextStack::Innermost() const {
  const std::scoped_lock guard(lock_);
  if (entries_.empty()) {
    throw compat::ComException(E_FAIL, "call-context stack is empty");
  }
  return entries_.back();
}

bool CallContextStack::IsEmpty() const {
  const std::scoped_lock guard(lock_);
  return entries_.empty();
}

}  // namespace qarn::framework
