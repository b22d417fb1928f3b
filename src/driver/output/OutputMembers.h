#pragma once
// IQARNFgenOutput: the member table rows. Output settings per channel and for the whole card.

#include "driver/members/MemberRow.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

// clang-format off
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_Enabled>
    : Row<Shape::Get, Group::Output, &fgen::LibFgenOutput::get_Enabled> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_put_Enabled>
    : Row<Shape::Put, Group::Output, &fgen::LibFgenOutput::put_Enabled> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_Impedance>
    : Row<Shape::Get, Group::Output, &fgen::LibFgenOutput::get_Impedance> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_put_Impedance>
    : Row<Shape::Put, Group::Output, &fgen::LibFgenOutput::put_Impedance> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_OutputMode>
    : Row<Shape::Get, Group::Output, &fgen::LibFgenOutput::get_OutputMode> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_put_OutputMode>
    : Row<Shape::Put, Group::Output, &fgen::LibFgenOutput::put_OutputMode> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_OperationMode>
    : Row<Shape::Get, Group::Output, &fgen::LibFgenOutput::get_OperationMode> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_put_OperationMode>
    : Row<Shape::Put, Group::Output, &fgen::LibFgenOutput::put_OperationMode> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_ReferenceClockSource>
    : Row<Shape::Get, Group::Output, &fgen::LibFgenOutput::get_ReferenceClockSource> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_put_ReferenceClockSource>
    : Row<Shape::Put, Group::Output, &fgen::LibFgenOutput::put_ReferenceClockSource> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_Count>
    : Row<Shape::Get, Group::Output, &fgen::LibFgenOutput::get_Count> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_Name>
    : Row<Shape::TextResult, Group::Output, &fgen::LibFgenOutput::get_Name> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_FilterEnabled>
    : Row<Shape::Get, Group::Output, &fgen::LibFgenOutput::get_FilterEnabled> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_put_FilterEnabled>
    : Row<Shape::Put, Group::Output, &fgen::LibFgenOutput::put_FilterEnabled> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_ChannelOutputMode>
    : Row<Shape::Get, Group::Output, &fgen::LibFgenOutput::get_ChannelOutputMode> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_put_ChannelOutputMode>
    : Row<Shape::Put, Group::Output, &fgen::LibFgenOutput::put_ChannelOutputMode> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_DriveMode>
    : Row<Shape::Get, Group::Output, &fgen::LibFgenOutput::get_DriveMode> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_put_DriveMode>
    : Row<Shape::Put, Group::Output, &fgen::LibFgenOutput::put_DriveMode> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_Range>
    : Row<Shape::Get, Group::Output, &fgen::LibFgenOutput::get_Range> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_put_Range>
    : Row<Shape::Put, Group::Output, &fgen::LibFgenOutput::put_Range> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_SenseEnabled>
    : Row<Shape::Get, Group::Output, &fgen::LibFgenOutput::get_SenseEnabled> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_put_SenseEnabled>
    : Row<Shape::Put, Group::Output, &fgen::LibFgenOutput::put_SenseEnabled> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_Value>
    : Row<Shape::Get, Group::Output, &fgen::LibFgenOutput::get_Value> {};
template <> struct MemberRow<interfaces::members::IQARNFgenOutput_get_ActualRange>
    : Row<Shape::Get, Group::Output, &fgen::LibFgenOutput::get_ActualRange> {};
// clang-format on

}  // namespace qarn::driver
