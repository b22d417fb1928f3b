/*
 * Each IFakeMembers member of FakeDriver first sets its outputs from the public fields, then
 * passes a FakeCall to Record. Record appends the call to calls under the object lock, leaves the
 * scripted description as error information and returns the scripted result. Tests set the fields
 * before a call and inspect calls afterwards. FakeDriverModule.cpp derives from FakeDriver to add
 * the IFakeRoot open and close.
 */
#pragma once
// A fake driver object for the IVI-C face's tests: one interface with a
// member of every parameter shape the exports use, scripted results and
// error descriptions, and a record of what each call received.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "compat/automation/ErrorInfo.h"
#include "compat/automation/SafeArray.h"
#include "compat/object/ComObject.h"
#include "compat/object/ComObjectRoot.h"
#include "compat/object/ComPtr.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "compat/text/TextConversion.h"
#include "ivic/session/DriverInterfaces.h"
#include "ivic/support/LeaveErrorInfo.h"

// FakeModeBackplane is the value get_Mode hands out by default.
enum FakeModeEnum : int32_t { FakeModeOff = 0, FakeModeOn = 1, FakeModeBackplane = 1000 };

// The member shapes: flag and real-number properties taking a channel name, an enum property, an
// indexed string getter, SAFEARRAY in and out parameters singly and in pairs, an in-out double, a
// call with no arguments and a string property.
struct IFakeMembers : IUnknown {
  virtual HRESULT put_Flag(BSTR ChannelName, VARIANT_BOOL val) = 0;
  virtual HRESULT get_Flag(BSTR ChannelName, VARIANT_BOOL* val) = 0;
  virtual HRESULT put_Level(BSTR ChannelName, double val) = 0;
  virtual HRESULT get_Level(BSTR ChannelName, double* val) = 0;
  virtual HRESULT put_Mode(FakeModeEnum val) = 0;
  virtual HRESULT get_Mode(FakeModeEnum* val) = 0;
  virtual HRESULT get_Count(LONG* val) = 0;
  virtual HRESULT get_Name(LONG Index, BSTR* val) = 0;
  virtual HRESULT Create(SAFEARRAY** Data, LONG* val) = 0;
  virtual HRESULT CreatePair(SAFEARRAY** First, SAFEARRAY** Second, LONG* val) = 0;
  virtual HRESULT Retrieve(LONG Handle, SAFEARRAY** Data) = 0;
  virtual HRESULT RetrievePair(LONG Handle, SAFEARRAY** First, SAFEARRAY** Second) = 0;
  virtual HRESULT Read(BSTR ChannelName, double* Value) = 0;
  virtual HRESULT Trigger() = 0;
  virtual HRESULT get_Description(BSTR* val) = 0;
  virtual HRESULT put_Description(BSTR val) = 0;
};

// The fake's root: what the open and the close call.
struct IFakeRoot : IUnknown {
  virtual HRESULT Initialize(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset, BSTR OptionString) = 0;
  virtual HRESULT Close() = 0;
};

// Never implemented by the fake: QueryInterface refuses it.
struct IFakeAbsent : IUnknown {
  virtual HRESULT Nothing() = 0;
};

inline constexpr IID IID_IFakeMembers = {0x5B0C7F10, 0x2A61, 0x4E0D, {0x8E, 0x3B, 0x7A, 0x10, 0x44, 0x21, 0x93, 0x01}};
inline constexpr IID IID_IFakeAbsent = {0x5B0C7F11, 0x2A61, 0x4E0D, {0x8E, 0x3B, 0x7A, 0x10, 0x44, 0x21, 0x93, 0x01}};
inline constexpr IID IID_IFakeRoot = {0x5B0C7F12, 0x2A61, 0x4E0D, {0x8E, 0x3B, 0x7A, 0x10, 0x44, 0x21, 0x93, 0x01}};
// The class of the fake driver module.
inline constexpr CLSID CLSID_FakeDriver = {
    0x5B0C7F13, 0x2A61, 0x4E0D, {0x8E, 0x3B, 0x7A, 0x10, 0x44, 0x21, 0x93, 0x01}};
QARN_INTERFACE_ID(IFakeMembers, IID_IFakeMembers)
QARN_INTERFACE_ID(IFakeRoot, IID_IFakeRoot)
QARN_INTERFACE_ID(IFakeAbsent, IID_IFakeAbsent)

// The exports may fetch the fake's interfaces as they fetch the driver's.
template <>
inline constexpr bool qarn::ivic::kIsDriverInterface<IFakeMembers> = true;
template <>
inline constexpr bool qarn::ivic::kIsDriverInterface<IFakeAbsent> = true;

namespace qarn::test {

// What one call received.
struct FakeCall {
  // Lets Record take a brace list: the member name, then optional text and a number. The number
  // carries the Index, Handle, flag or mode a member received.
  FakeCall(std::string m, std::string t = "", long long n = 0) : member(std::move(m)), text(std::move(t)), number(n) {}

  std::string member;
  std::string text;
  // A VARIANT_BOOL true is stored here as -1.
  long long number = 0;
  double real = 0.0;
  // Set only by Create, from whether the array it received was null.
  bool nullArray = false;
  std::vector<double> doubles;
  std::vector<int32_t> integers;
  std::vector<int32_t> integers2;
};

// The interface map lists only IFakeMembers, so a query for IFakeAbsent or IFakeRoot on this class
// fails.
class FakeDriver : public compat::CComObjectRoot, public IFakeMembers {
 public:
  static std::span<const compat::InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr compat::InterfaceMapEntry map[] = {compat::InterfaceEntry<FakeDriver, IFakeMembers>()};
    return map;
  }

  // Scripted outcome of the next calls: result and, when not empty, the
  // description left as the thread's error information.
  HRESULT result = S_OK;
  // Applies to every later call until it is cleared, and so does result.
  std::string description;
  // What the getters hand back.
  VARIANT_BOOL flag = VARIANT_TRUE;
  double level = 2.5;
  FakeModeEnum mode = FakeModeBackplane;
  LONG count = 8;
  std::u16string name = u"CH1";
  // When true, get_Name hands out a null string instead of name.
  bool nullName = false;
  std::vector<double> samples{1.0, 2.0, 3.0, 4.0, 5.0};
  std::vector<int32_t> handles{10, 11, 12};
  // Retrieve returns samples for VT_R8. For any other type it builds an array of that type from
  // handles.
  VARTYPE retrieveType = VT_R8;
  std::string descriptionValue = "Fake driver";
  // Runs inside Trigger, on the calling thread.
  std::function<void()> onTrigger;
  std::vector<FakeCall> calls;

  // The flag lands in number, so true records -1.
  HRESULT put_Flag(BSTR ChannelName, VARIANT_BOOL val) override { return Record({"put_Flag", Text(ChannelName), val}); }
  HRESULT get_Flag(BSTR ChannelName, VARIANT_BOOL* val) override {
    *val = flag;
    return Record({"get_Flag", Text(ChannelName)});
  }
  HRESULT put_Level(BSTR ChannelName, double val) override {
    FakeCall call{"put_Level", Text(ChannelName)};
    call.real = val;
    return Record(call);
  }
  HRESULT get_Level(BSTR ChannelName, double* val) override {
    *val = level;
    return Record({"get_Level", Text(ChannelName)});
  }
  HRESULT put_Mode(FakeModeEnum val) override { return Record({"put_Mode", "", val}); }
  HRESULT get_Mode(FakeModeEnum* val) override {
    *val = mode;
    return Record({"get_Mode"});
  }
  HRESULT get_Count(LONG* val) override {
    *val = count;
    return Record({"get_Count"});
  }
  // Copies name with its explicit length, so embedded NULs reach the caller. The index is recorded
  // in number.
  HRESULT get_Name(LONG Index, BSTR* val) override {
    *val = nullName ? nullptr : SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
    return Record({"get_Name", "", Index});
  }
  // Reads the caller's array without taking it over, and hands back 42 as the new handle.
  HRESULT Create(SAFEARRAY** Data, LONG* val) override {
    FakeCall call{"Create"};
    call.nullArray = *Data == nullptr;
    call.doubles = Read<double>(*Data);
    *val = 42;
    return Record(call);
  }
  // Records both arrays as int32 values and hands back 7.
  HRESULT CreatePair(SAFEARRAY** First, SAFEARRAY** Second, LONG* val) override {
    FakeCall call{"CreatePair"};
    call.integers = Read<int32_t>(*First);
    call.integers2 = Read<int32_t>(*Second);
    *val = 7;
    return Record(call);
  }
  // Each call builds a new array and leaves it to the caller.
  HRESULT Retrieve(LONG Handle, SAFEARRAY** Data) override {
    *Data = retrieveType == VT_R8 ? Make(VT_R8, samples) : Make(retrieveType, handles);
    return Record({"Retrieve", "", Handle});
  }
  // The first array comes from handles; the second always holds 1 to 4.
  HRESULT RetrievePair(LONG Handle, SAFEARRAY** First, SAFEARRAY** Second) override {
    *First = Make(VT_I4, handles);
    *Second = Make(VT_I4, std::vector<int32_t>{1, 2, 3, 4});
    return Record({"RetrievePair", "", Handle});
  }
  // An in-out value: the incoming value is recorded in real, then replaced by level.
  HRESULT Read(BSTR ChannelName, double* Value) override {
    FakeCall call{"Read", Text(ChannelName)};
    call.real = *Value;
    *Value = level;
    return Record(call);
  }
  HRESULT Trigger() override {
    if (onTrigger) {
      onTrigger();
    }
    return Record({"Trigger"});
  }
  // A fresh string from descriptionValue on each call.
  HRESULT get_Description(BSTR* val) override {
    *val = compat::BstrFromUtf8(descriptionValue);
    return Record({"get_Description"});
  }
  // Stores the new text, so a later get_Description returns it.
  HRESULT put_Description(BSTR val) override {
    descriptionValue = Text(val);
    return Record({"put_Description", descriptionValue});
  }

 private:
  // A null string becomes "<null>", so tests can tell it apart from an empty one.
  static std::string Text(BSTR text) { return text == nullptr ? "<null>" : compat::Utf8FromBstr(text); }

  // Returns an empty vector for a null array or unreadable bounds. It walks from the array's own
  // lower bound to its upper bound, so any lower bound works. It stops at the first element that
  // cannot be read as T, so a mismatched element type yields fewer values than the array holds.
  template <class T>
  static std::vector<T> Read(SAFEARRAY* array) {
    std::vector<T> values;
    LONG lower = 0;
    LONG upper = -1;
    if (array == nullptr || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(array, 1, &upper))) {
      return values;
    }
    for (LONG i = lower; i <= upper; ++i) {
      T value{};
      if (FAILED(compat::SafeArrayGetElementOf(array, &i, &value))) {
        break;
      }
      values.push_back(value);
    }
    return values;
  }

  // Builds a zero-based vector of the given type. A failed put is ignored, so that element keeps
  // its zero value.
  template <class T>
  static SAFEARRAY* Make(VARTYPE type, const std::vector<T>& values) {
    SAFEARRAY* array = SafeArrayCreateVector(type, 0, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
      T value = values[static_cast<std::size_t>(i)];
      (void)SafeArrayPutElement(array, &i, &value);
    }
    return array;
  }

  // Calls on one object are serialised, as the driver's object lock does.
  HRESULT Record(FakeCall call) {
    const ObjectLock guard(this);
    calls.push_back(std::move(call));
    // The error information is left after the call is recorded, on the calling thread, just before
    // its result is returned.
    if (!description.empty()) {
      LeaveErrorInfo(description);
    }
    return result;
  }

 protected:
  // Static and protected, so FakeDriverObject's Fail can call it by its bare name.
  static void LeaveErrorInfo(const std::string& description) { qarn::test::LeaveErrorInfo(description); }
};

}  // namespace qarn::test
