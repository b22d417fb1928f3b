#pragma once
// Every row of the driver class: the inherent members, then the members of
// the thirteen capability interfaces.

#include <tuple>
#include <utility>

#include "driver/class/InstrumentMembers.h"
#include "driver/inherent/InherentMembers.h"

namespace qarn::driver {

using DriverMemberTable =
    decltype(std::tuple_cat(std::declval<inherent::MemberTable>(), std::declval<InstrumentMemberTable>()));

}  // namespace qarn::driver
