#pragma once
// IQARNFgenConfiguration: the member table rows. Settings stored on the card under a name.

#include "driver/members/MemberRow.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

// clang-format off
template <> struct MemberRow<interfaces::members::IQARNFgenConfiguration_Delete>
    : Row<Shape::Put, Group::Configuration, &fgen::LibFgenConfiguration::Delete> {};
template <> struct MemberRow<interfaces::members::IQARNFgenConfiguration_DeleteAll>
    : Row<Shape::Put, Group::Configuration, &fgen::LibFgenConfiguration::DeleteAll> {};
template <> struct MemberRow<interfaces::members::IQARNFgenConfiguration_Exists>
    : Row<Shape::Get, Group::Configuration, &fgen::LibFgenConfiguration::Exists> {};
template <> struct MemberRow<interfaces::members::IQARNFgenConfiguration_Load>
    : Row<Shape::Put, Group::Configuration, &fgen::LibFgenConfiguration::Load> {};
template <> struct MemberRow<interfaces::members::IQARNFgenConfiguration_Save>
    : Row<Shape::Put, Group::Configuration, &fgen::LibFgenConfiguration::Save> {};
template <> struct MemberRow<interfaces::members::IQARNFgenConfiguration_get_Count>
    : Row<Shape::Get, Group::Configuration, &fgen::LibFgenConfiguration::get_Count> {};
template <> struct MemberRow<interfaces::members::IQARNFgenConfiguration_get_List>
    : Row<Shape::PropertyText, Group::Configuration, &fgen::LibFgenConfiguration::List> {};
// clang-format on

}  // namespace qarn::driver
