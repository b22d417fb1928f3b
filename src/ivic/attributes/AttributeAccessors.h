#pragma once
// The accessors of the attribute table, made by templates from a row's
// members: a getter and a setter call one COM property of the session's
// driver object through the export template, ChannelName passed only for
// rows that name a channel.

#include "ivic/attributes/AttributeEntry.h"
#include "ivic/exports/ExportCall.h"
#include "ivic/output/CopyOut.h"

namespace qarn::ivic::attributes {

using exports::CallMember;
using exports::CallMemberOfNewObject;

enum class Channel { Ignored, Used };

// The adapter that hands a getter's value to the caller.
template <class T>
auto ValueOut(T* value) {
  if constexpr (std::is_same_v<T, ViBoolean>) {
    return exports::BoolOut(value, "AttributeValue");
  } else {
    return exports::NumberOut(value, "AttributeValue");
  }
}

// The adapter that gives a setter's value to the member.
template <class T>
auto ValueIn(T value) {
  if constexpr (std::is_same_v<T, ViBoolean>) {
    return exports::Bool(value);
  } else if constexpr (std::is_same_v<T, ViConstString>) {
    return exports::Text(value);
  } else {
    return exports::Number(value);
  }
}

// The call of one member with the channel adapter in front where it is used.
template <auto Member, class Interface, Channel UsesChannel, class... Adapters>
ViStatus CallProperty(ViSession vi, ViConstString channelName, const Adapters&... adapters) {
  if constexpr (UsesChannel == Channel::Used) {
    return CallMember<Member, Interface>(vi, exports::Text(channelName), adapters...);
  } else {
    return CallMember<Member, Interface>(vi, adapters...);
  }
}

template <class T, auto Getter, class Interface, Channel UsesChannel>
ViStatus GetValue(ViSession vi, ViConstString channelName, T* value) {
  return CallProperty<Getter, Interface, UsesChannel>(vi, channelName, ValueOut(value));
}

template <auto Getter, class Interface, Channel UsesChannel>
ViStatus GetText(ViSession vi, ViConstString channelName, ViInt32 size, ViChar* buffer) {
  return CallProperty<Getter, Interface, UsesChannel>(vi, channelName, exports::TextOut(size, buffer));
}

template <class T, auto Setter, class Interface, Channel UsesChannel>
ViStatus SetValue(ViSession vi, ViConstString channelName, T value) {
  return CallProperty<Setter, Interface, UsesChannel>(vi, channelName, ValueIn(value));
}

// A read-and-write or read-only row of a property. T is the C type
// (StringValue for texts); Interface defaults to the getter's own.
template <ViAttr Id, class T, auto Getter, auto Setter = nullptr, Channel UsesChannel = Channel::Ignored,
          class Interface = typename exports::MemberTraits<decltype(Getter)>::Class>
constexpr AttributeEntry Property() {
  Accessors<T> accessors;
  if constexpr (std::is_same_v<T, StringValue>) {
    accessors.get = &GetText<Getter, Interface, UsesChannel>;
    if constexpr (Setter != nullptr) {
      accessors.set = &SetValue<ViConstString, Setter, Interface, UsesChannel>;
    }
  } else {
    accessors.get = &GetValue<T, Getter, Interface, UsesChannel>;
    if constexpr (Setter != nullptr) {
      accessors.set = &SetValue<T, Setter, Interface, UsesChannel>;
    }
  }
  return {Id, accessors};
}

template <ViAttr Id, class T, auto Getter, Channel UsesChannel = Channel::Ignored>
constexpr AttributeEntry ReadOnly() {
  return Property<Id, T, Getter, nullptr, UsesChannel>();
}

// Identity rows that also answer on session 0, from a new object of the
// driver class made for the one call.
template <auto Getter, class Interface, const CLSID& ClassId, class T>
ViStatus GetWithoutSession(ViSession vi, ViConstString channelName, T* value) {
  if (vi != 0) {
    return GetValue<T, Getter, Interface, Channel::Ignored>(vi, channelName, value);
  }
  return CallMemberOfNewObject<Getter, Interface>(vi, ClassId, ValueOut(value));
}

template <auto Getter, class Interface, const CLSID& ClassId>
ViStatus GetTextWithoutSession(ViSession vi, ViConstString channelName, ViInt32 size, ViChar* buffer) {
  if (vi != 0) {
    return GetText<Getter, Interface, Channel::Ignored>(vi, channelName, size, buffer);
  }
  return CallMemberOfNewObject<Getter, Interface>(vi, ClassId, exports::TextOut(size, buffer));
}

template <ViAttr Id, class T, auto Getter, class Interface, const CLSID& ClassId>
constexpr AttributeEntry AlsoWithoutSession() {
  Accessors<T> accessors;
  if constexpr (std::is_same_v<T, StringValue>) {
    accessors.get = &GetTextWithoutSession<Getter, Interface, ClassId>;
  } else {
    accessors.get = &GetWithoutSession<Getter, Interface, ClassId, T>;
  }
  return {Id, accessors};
}

// A text row with a fixed value; neither the session nor COM is used.
template <const char* Text>
ViStatus GetFixedText(ViSession, ViConstString, ViInt32 size, ViChar* buffer) {
  return CopyStringOut(std::string_view(Text), buffer, size);
}

template <ViAttr Id, const char* Text>
constexpr AttributeEntry Fixed() {
  return {Id, Accessors<StringValue>{&GetFixedText<Text>, nullptr}};
}

// A class attribute the driver does not support: Get and Set refuse it.
template <class T>
ViStatus GetUnsupported(ViSession vi, ViConstString, T*) {
  return ReportStatus(vi, kStatusPropertyNotSupported);
}
template <class T>
ViStatus SetUnsupported(ViSession vi, ViConstString, T) {
  return ReportStatus(vi, kStatusPropertyNotSupported);
}

template <ViAttr Id, class T>
constexpr AttributeEntry Unsupported() {
  return {Id, Accessors<T>{&GetUnsupported<T>, &SetUnsupported<T>}};
}

}  // namespace qarn::ivic::attributes
