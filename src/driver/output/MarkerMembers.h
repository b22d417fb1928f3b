#pragma once
// IQARNFgenMarker: the member table rows. The card's marker output; no member takes a channel name.

#include "driver/members/MemberRow.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

// clang-format off
template <> struct MemberRow<interfaces::members::IQARNFgenMarker_get_Enabled>
    : Row<Shape::Get, Group::Marker, &fgen::LibFgenMarker::get_Enabled> {};
template <> struct MemberRow<interfaces::members::IQARNFgenMarker_put_Enabled>
    : Row<Shape::Put, Group::Marker, &fgen::LibFgenMarker::put_Enabled> {};
template <> struct MemberRow<interfaces::members::IQARNFgenMarker_get_Slope>
    : Row<Shape::Get, Group::Marker, &fgen::LibFgenMarker::get_Slope> {};
template <> struct MemberRow<interfaces::members::IQARNFgenMarker_put_Slope>
    : Row<Shape::Put, Group::Marker, &fgen::LibFgenMarker::put_Slope> {};
template <> struct MemberRow<interfaces::members::IQARNFgenMarker_get_Source>
    : Row<Shape::Get, Group::Marker, &fgen::LibFgenMarker::get_Source> {};
template <> struct MemberRow<interfaces::members::IQARNFgenMarker_put_Source>
    : Row<Shape::Put, Group::Marker, &fgen::LibFgenMarker::put_Source> {};
template <> struct MemberRow<interfaces::members::IQARNFgenMarker_get_Width>
    : Row<Shape::Get, Group::Marker, &fgen::LibFgenMarker::get_Width> {};
template <> struct MemberRow<interfaces::members::IQARNFgenMarker_put_Width>
    : Row<Shape::Put, Group::Marker, &fgen::LibFgenMarker::put_Width> {};
template <> struct MemberRow<interfaces::members::IQARNFgenMarker_get_Position>
    : Row<Shape::Get, Group::Marker, &fgen::LibFgenMarker::get_Position> {};
template <> struct MemberRow<interfaces::members::IQARNFgenMarker_put_Position>
    : Row<Shape::Put, Group::Marker, &fgen::LibFgenMarker::put_Position> {};
// clang-format on

}  // namespace qarn::driver
