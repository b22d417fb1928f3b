#pragma once
// Names one COM member: which interface declares it and how the member is
// called. Each member wrapper keeps one in a function-local static and pushes
// its address as the call context; descriptors are never copied.

#include <string>

#include "compat/base/Guid.h"

namespace qarn::framework {

class MethodDescriptor {
 public:
  MethodDescriptor(const IID& interfaceId, std::string interfaceName, std::string memberName);
  MethodDescriptor(const MethodDescriptor&) = delete;
  MethodDescriptor& operator=(const MethodDescriptor&) = delete;

  const IID& InterfaceId() const { return interfaceId_; }
  const std::string& InterfaceName() const { return interfaceName_; }
  // As the wrapper names it, accessor prefix included ("put_Enabled").
  const std::string& MemberName() const { return memberName_; }
  // "IIviFgenOutput.Enabled": the interface, a dot and the member without a
  // lower-case "get_" or "put_" prefix.
  const std::string& DisplayName() const { return displayName_; }

 private:
  IID interfaceId_;
  std::string interfaceName_;
  std::string memberName_;
  std::string displayName_;
};

}  // namespace qarn::framework
