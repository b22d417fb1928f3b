// The capability rows' cases, in a unit of their own: building them
// instantiates every row's call.

#include "driver/members/MemberCases.h"

namespace qarn::test {

const std::vector<MemberCase>& InstrumentRowCases() {
  static const std::vector<MemberCase> cases = RowCasesOf(static_cast<const driver::InstrumentMemberTable*>(nullptr));
  return cases;
}

}  // namespace qarn::test
