#include "framework/context/CallContextScope.h"

#include "framework/context/CallContextStack.h"

namespace qarn::framework {

void PushCallContext(CallContextStack& contexts, const MethodDescriptor* descriptor) { contexts.Push(descriptor); }

void PopCallContext(CallContextStack& contexts) { contexts.Pop(); }

CallContextScope::CallContextScope(CallContextStack& contexts, const MethodDescriptor* descriptor)
    : contexts_(contexts) {
  PushCallContext(contexts_, descriptor);
}

CallContextScope::~CallContextScope() {
  // The scope pushed the entry, so the stack cannot be empty here.
  try {
    PopCallContext(contexts_);
  } catch (...) {
  }
}

}  // namespace qarn::framework
