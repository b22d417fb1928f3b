#pragma once
// Property members of the Lib interfaces: a public data member that reads
// (and, for writable properties, writes) one property of its owner through
// the owner's own virtual get_/put_ operation, so the call reaches the
// implementing class.

#include <string>
#include <string_view>

#include "link/status/LinkStatus.h"

namespace qarn::fgen {

// What a put_ operation takes for a property of type T: the value itself,
// or a view for texts.
template <typename T>
struct PropertyInput {
  using type = T;
};
template <>
struct PropertyInput<std::string> {
  using type = std::string_view;
};
template <typename T>
using PropertyInputType = typename PropertyInput<T>::type;

template <typename Owner, typename T>
class LibPropertyGet {
 public:
  using Getter = link::LinkStatus (Owner::*)(T*);

  LibPropertyGet(Owner* owner, Getter getter) : owner_(owner), getter_(getter) {}
  // The owner's address is part of the member; a copy would name the wrong one.
  LibPropertyGet(const LibPropertyGet&) = delete;
  LibPropertyGet& operator=(const LibPropertyGet&) = delete;

  // Starts from the type's empty value and returns what the getter left in
  // it. The status is not examined: a failing getter has already thrown.
  T Get() const {
    T value{};
    (owner_->*getter_)(&value);
    return value;
  }

  link::LinkStatus Get(T* value) const { return (owner_->*getter_)(value); }

 protected:
  Owner* owner_;

 private:
  Getter getter_;
};

template <typename Owner, typename T>
class LibPropertyGetPut : public LibPropertyGet<Owner, T> {
 public:
  using Getter = typename LibPropertyGet<Owner, T>::Getter;
  using Setter = link::LinkStatus (Owner::*)(PropertyInputType<T>);

  LibPropertyGetPut(Owner* owner, Getter getter, Setter setter)
      : LibPropertyGet<Owner, T>(owner, getter), setter_(setter) {}

  link::LinkStatus Put(PropertyInputType<T> value) const { return (this->owner_->*setter_)(value); }

 private:
  Setter setter_;
};

}  // namespace qarn::fgen
