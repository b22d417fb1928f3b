#pragma once
// Whoever can say which COM member of the object is running now.

namespace qarn::framework {

class MethodDescriptor;

class ICallContextProvider {
 public:
  // The innermost call context; raises E_FAIL as a ComException when no
  // member is running.
  virtual const MethodDescriptor* GetCallContext() = 0;

 protected:
  ~ICallContextProvider() = default;
};

}  // namespace qarn::framework
