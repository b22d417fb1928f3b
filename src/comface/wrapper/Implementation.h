#pragma once
// Step 10 of the member wrapper: the member's implementation, as its row
// says: the driver class's operation, a class-compliant forwarder, or an
// operation of the face itself.

#include "comface/OperationDispatch.h"
#include "comface/forward/Forwarders.h"
#include "interfaces/MemberInfo.h"

namespace qarn::comface {

template <const interfaces::MemberInfo& Member, class D, class... Args>
HRESULT Implement(D* object, Args... args) {
  using interfaces::Implementation;
  if constexpr (Member.implementation == Implementation::DriverOperation) {
    return object->template CallOperation<Member>(args...);
  } else if constexpr (Member.implementation == Implementation::PlainForwarder) {
    return ForwardPlain<Member>(object, args...);
  } else if constexpr (Member.implementation == Implementation::MappingForwarder &&
                       Member.kind == interfaces::MemberKind::Get) {
    return ForwardEnumGetter<Member>(object, args...);
  } else if constexpr (Member.implementation == Implementation::MappingForwarder) {
    return ForwardEnumPutter<Member>(object, args...);
  } else {
    return object->template FaceOperation<Member>(args...);
  }
}

}  // namespace qarn::comface
