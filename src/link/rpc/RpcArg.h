#pragma once
// Typed pointers for RpcCall and RpcReply. Every argument is a pointer; the
// format walk checks each one against its item on entry, so a wrong type
// gives kRpcArgumentMismatch instead of reading or writing past a variable.
//
//   "%1" "%2" "%4" "%8" "%84"  a pointer to an integer or floating-point value
//                               of exactly that many bytes (no bool: use uint8_t)
//   "%aN"                       two arguments: std::int32_t* count, then E** elements
//                               with sizeof(E) == N, or an RpcElementCodec* whose
//                               wireSize is N

#include <cstdint>
#include <span>
#include <type_traits>

namespace qarn::link {

template <class T>
concept RpcScalar = (std::is_integral_v<T> ||
                     std::is_floating_point_v<T>)&&!std::is_same_v<std::remove_cv_t<T>, bool> &&
                    (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);

// Array elements that the caller converts itself, straight between its own
// values and the frame, so that no array of wire values exists in between.
struct RpcElementCodec {
  std::uint8_t wireSize = 0;  // bytes of one element on the wire: 1, 2, 4 or 8
  // Sending: writes elements [first, first + count) in wire order to `out`.
  void (*put)(const void* context, std::int32_t first, std::int32_t count, std::uint8_t* out) = nullptr;
  // Receiving: takes the next `count` elements, in wire order, from `wire`.
  void (*take)(void* context, const std::uint8_t* wire, std::int32_t count) = nullptr;
  void* context = nullptr;
};

struct RpcArg {
  enum class Kind : std::uint8_t { kValue, kElements };

  void* address = nullptr;   // the value, or the caller's element pointer
  void* elements = nullptr;  // the caller's element pointer as it was passed
  std::uint8_t size = 0;     // bytes of the value or of one element
  Kind kind = Kind::kValue;
  bool isCount = false;  // a std::int32_t value, usable as an array count
  bool writable = false;
  // Stores a new element pointer into the caller's element pointer.
  void (*storeElements)(void* address, void* elements) = nullptr;
  const RpcElementCodec* codec = nullptr;  // the elements convert themselves
};

using RpcArgList = std::span<const RpcArg>;

namespace detail {

template <class E>
void StoreElements(void* address, void* elements) {
  *static_cast<E**>(address) = static_cast<E*>(elements);
}

}  // namespace detail

template <class P>
constexpr bool RpcWritableArg() {
  if constexpr (std::is_pointer_v<std::remove_const_t<P>>) {
    return !std::is_const_v<P> && !std::is_const_v<std::remove_pointer_t<P>>;
  } else {
    return !std::is_const_v<P>;
  }
}

template <class P>
RpcArg RpcMakeArg(P* pointer) {
  using Pointee = std::remove_const_t<P>;
  RpcArg arg;
  arg.address = const_cast<Pointee*>(pointer);
  arg.writable = RpcWritableArg<P>();
  if constexpr (std::is_pointer_v<Pointee>) {
    using Element = std::remove_const_t<std::remove_pointer_t<Pointee>>;
    static_assert(RpcScalar<Element>, "an array argument points to a pointer to 1, 2, 4 or 8-byte numbers");
    arg.kind = RpcArg::Kind::kElements;
    arg.size = sizeof(Element);
    if (pointer != nullptr) arg.elements = const_cast<Element*>(*pointer);
    if constexpr (RpcWritableArg<P>()) arg.storeElements = &detail::StoreElements<Element>;
  } else {
    static_assert(RpcScalar<Pointee>, "a value argument points to a 1, 2, 4 or 8-byte number (no bool)");
    arg.size = sizeof(Pointee);
    arg.isCount = std::is_same_v<Pointee, std::int32_t>;
  }
  return arg;
}

inline RpcArg RpcMakeArg(const RpcElementCodec* codec) {
  RpcArg arg;
  arg.kind = RpcArg::Kind::kElements;
  arg.size = codec->wireSize;
  arg.codec = codec;
  return arg;
}

inline RpcArg RpcMakeArg(RpcElementCodec* codec) {
  RpcArg arg = RpcMakeArg(static_cast<const RpcElementCodec*>(codec));
  arg.writable = codec->take != nullptr;
  return arg;
}

}  // namespace qarn::link
