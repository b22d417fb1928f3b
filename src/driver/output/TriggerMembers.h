#pragma once
// IQARNFgenTrigger: the member table rows. Trigger source, slope and burst count, and the software trigger.

#include "driver/members/MemberRow.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

// clang-format off
template <> struct MemberRow<interfaces::members::IQARNFgenTrigger_SendSoftwareTrigger>
    : Row<Shape::Put, Group::Trigger, &fgen::LibFgenTrigger::SendSoftwareTrigger> {};
template <> struct MemberRow<interfaces::members::IQARNFgenTrigger_get_BurstCount>
    : Row<Shape::Get, Group::Trigger, &fgen::LibFgenTrigger::get_BurstCount> {};
template <> struct MemberRow<interfaces::members::IQARNFgenTrigger_put_BurstCount>
    : Row<Shape::Put, Group::Trigger, &fgen::LibFgenTrigger::put_BurstCount> {};
template <> struct MemberRow<interfaces::members::IQARNFgenTrigger_get_InternalRate>
    : Row<Shape::Get, Group::Trigger, &fgen::LibFgenTrigger::get_InternalRate> {};
template <> struct MemberRow<interfaces::members::IQARNFgenTrigger_put_InternalRate>
    : Row<Shape::Put, Group::Trigger, &fgen::LibFgenTrigger::put_InternalRate> {};
template <> struct MemberRow<interfaces::members::IQARNFgenTrigger_get_Source>
    : Row<Shape::Get, Group::Trigger, &fgen::LibFgenTrigger::get_Source> {};
template <> struct MemberRow<interfaces::members::IQARNFgenTrigger_put_Source>
    : Row<Shape::Put, Group::Trigger, &fgen::LibFgenTrigger::put_Source> {};
template <> struct MemberRow<interfaces::members::IQARNFgenTrigger_get_Slope>
    : Row<Shape::Get, Group::Trigger, &fgen::LibFgenTrigger::get_Slope> {};
template <> struct MemberRow<interfaces::members::IQARNFgenTrigger_put_Slope>
    : Row<Shape::Put, Group::Trigger, &fgen::LibFgenTrigger::put_Slope> {};
template <> struct MemberRow<interfaces::members::IQARNFgenTrigger_get_BackplaneSource>
    : Row<Shape::Get, Group::Trigger, &fgen::LibFgenTrigger::get_BackplaneSource> {};
template <> struct MemberRow<interfaces::members::IQARNFgenTrigger_put_BackplaneSource>
    : Row<Shape::Put, Group::Trigger, &fgen::LibFgenTrigger::put_BackplaneSource> {};
// clang-format on

}  // namespace qarn::driver
