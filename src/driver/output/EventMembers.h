#pragma once
// IQARNFgenEvent: the member table rows. The backplane event output. get_SourceChannel is the one member whose returned status is its result.

#include "driver/members/MemberRow.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

// clang-format off
template <> struct MemberRow<interfaces::members::IQARNFgenEvent_get_Source>
    : Row<Shape::Get, Group::Event, &fgen::LibFgenEvent::get_Source> {};
template <> struct MemberRow<interfaces::members::IQARNFgenEvent_put_Source>
    : Row<Shape::Put, Group::Event, &fgen::LibFgenEvent::put_Source> {};
template <> struct MemberRow<interfaces::members::IQARNFgenEvent_get_Destination>
    : Row<Shape::Get, Group::Event, &fgen::LibFgenEvent::get_Destination> {};
template <> struct MemberRow<interfaces::members::IQARNFgenEvent_put_Destination>
    : Row<Shape::Put, Group::Event, &fgen::LibFgenEvent::put_Destination> {};
template <> struct MemberRow<interfaces::members::IQARNFgenEvent_get_SourceChannel>
    : Row<Shape::StatusStored, Group::Event, &fgen::LibFgenEvent::get_SourceChannel> {};
template <> struct MemberRow<interfaces::members::IQARNFgenEvent_put_SourceChannel>
    : Row<Shape::Put, Group::Event, &fgen::LibFgenEvent::put_SourceChannel> {};
template <> struct MemberRow<interfaces::members::IQARNFgenEvent_get_Slope>
    : Row<Shape::Get, Group::Event, &fgen::LibFgenEvent::get_Slope> {};
template <> struct MemberRow<interfaces::members::IQARNFgenEvent_put_Slope>
    : Row<Shape::Put, Group::Event, &fgen::LibFgenEvent::put_Slope> {};
// clang-format on

}  // namespace qarn::driver
