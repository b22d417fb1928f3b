#pragma once
// IVI utility for any card type: the error query and the refused lock
// operations. Reset, self-test and disable belong to the card's own class.

#include "fgen/interfaces/LibInherentCapabilityUtility.h"
#include "fgen/member/LinkAccess.h"

namespace qarn::fgen {

class ImpInherentCapabilityUtility : public LibInherentCapabilityUtility, protected LinkAccess {
 public:
  ImpInherentCapabilityUtility(link::LinkSession& session, const State& state) : LinkAccess(session, state) {}

  LinkStatus ErrorQuery(std::int32_t* errorCode, std::string* errorMessage) override;
  LinkStatus LockObject() override;
  LinkStatus UnlockObject() override;

 private:
  [[noreturn]] void Refuse(const char* traceName);
};

}  // namespace qarn::fgen
