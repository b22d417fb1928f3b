#pragma once
// Push and pop of a driver's call context, and a scope that pops on every
// path out of a member call.

namespace qarn::framework {

class CallContextStack;
class MethodDescriptor;

// Adds the descriptor as the innermost entry (the push takes the stack's
// lock itself). Raises std::bad_alloc when it cannot be stored.
void PushCallContext(CallContextStack& contexts, const MethodDescriptor* descriptor);
// Removes the innermost entry; raises E_FAIL as a ComException when empty.
void PopCallContext(CallContextStack& contexts);

class CallContextScope {
 public:
  CallContextScope(CallContextStack& contexts, const MethodDescriptor* descriptor);
  ~CallContextScope();
  CallContextScope(const CallContextScope&) = delete;
  CallContextScope& operator=(const CallContextScope&) = delete;

 private:
  CallContextStack& contexts_;
};

}  // namespace qarn::framework
