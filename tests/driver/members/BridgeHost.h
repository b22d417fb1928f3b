#pragma once
// The driver object as the capability members see it, over the recording
// implementation: a failing record comes back as its own code.

#include "driver/members/MockLib.h"
#include "driver/members/RunMember.h"
#include "framework/errors/MessageId.h"
#include "interfaces/MemberInfo.h"

namespace qarn::driver::testing {

// Stands in for the driver object: its implementation is the mock, and a
// failing record comes back as its own code.
class BridgeHost {
 public:
  MockLib lib;

  fgen::LibFgen* Implementation() { return &lib; }
  HRESULT ReportResult(const link::QARNException& record) { return record.code >= 0 ? S_OK : record.code; }
  // Message 20, the only report the array members make themselves.
  template <class... Inserts>
  HRESULT ReportError(framework::MessageId, Inserts&&...) {
    return static_cast<HRESULT>(0x80047056);
  }
  template <const interfaces::MemberInfo& M, class... Args>
  HRESULT Call(Args... args) {
    return RunMember<M>(*this, args...);
  }
};

}  // namespace qarn::driver::testing
