/*
 * Builds each descriptor's display name once, at construction, from the interface name and the
 * member name with its accessor prefix cut.
 */
#include "framework/context/MethodDescriptor.h"

#include <string_view>
#include <utility>

namespace qarn::framework {
namespace {

std::string_view WithoutAccessorPrefix(std::string_view member) {
  // Only these exact lower-case prefixes are cut: "get_Value" gives "Value", while "Get_Value" and
  // "getValue" stay whole.
  if (member.starts_with("get_") || member.starts_with("put_")) {
    member.remove_prefix(4);
  }
  return member;
}

}  // namespace

MethodDescriptor::MethodDescriptor(const IID& interfaceId, std::string interfaceName, std::string memberName)
    : interfaceId_(interfaceId), interfaceName_(std::move(interfaceName)), memberName_(std::move(memberName)) {
  // Reads the members, not the parameters, which the initializer list has already moved from.
  displayName_ = interfaceName_;
  displayName_ += '.';
  displayName_ += WithoutAccessorPrefix(memberName_);
}

}  // namespace qarn::framework
