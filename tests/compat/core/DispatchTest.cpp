/*
 * Tests calling an object by method name through IDispatch. The listener exposes one method
 * through DispatchByName and records the kind and text it is given. InvokeMethodByName calls it
 * with arguments passed in their declared order. The fixture builds the listener and its
 * IDispatch, and Arguments lays out the four VARIANTs the method expects. The second test checks
 * what is refused, and that none of it reaches the method.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LiveCountCheck.h"
#include "compat/Com.h"

namespace {

using qarn::compat::Bstr;
using qarn::compat::ComPtr;
using qarn::compat::DispatchMethod;

// A listener that records what it was called with.
class Listener : public qarn::compat::CComObjectRoot, public qarn::compat::DispatchByName<Listener> {
 public:
  static std::span<const qarn::compat::InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr qarn::compat::InterfaceMapEntry map[] = {
        qarn::compat::InterfaceEntry<Listener, IDispatch>(),
    };
    return map;
  }
  static std::span<const DispatchMethod<Listener>> DispatchMethods() noexcept {
    static constexpr DispatchMethod<Listener> methods[] = {
        {u"OnEvent", &Listener::OnEvent},
    };
    return methods;
  }

  HRESULT OnEvent(const DISPPARAMS& params, VARIANT* /*result*/) {
    qarn::compat::ComVariant kind;
    qarn::compat::ComVariant text;
    // Indices 2 and 3 follow the declared order that Arguments uses: the kind and the text. The
    // process id and session name are not read.
    HRESULT hr = qarn::compat::GetDispatchArgument(params, 2, VT_I4, kind.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr)) {
      hr = qarn::compat::GetDispatchArgument(params, 3, VT_BSTR, text.ReleaseAndGetAddressOf());
    }
    // Records only when both arguments were read, so a failed call leaves kinds and texts
    // unchanged; the refusal test relies on this.
    if (SUCCEEDED(hr)) {
      kinds.push_back(kind.Get().lVal);
      texts.push_back(qarn::compat::Utf8FromBstr(text.Get().bstrVal));
    }
    return hr;
  }

  std::vector<LONG> kinds;
  std::vector<std::string> texts;
};

class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() {
    qarn::compat::CComObject<Listener>::CreateInstance(&listener_);
    dispatch_ = ComPtr<IDispatch>(listener_);
  }

  // Process id, session name, kind, text: in their declared order.
  std::vector<VARIANT> Arguments(LONG kind, const char16_t* text) {
    std::vector<VARIANT> arguments(4);
    for (VARIANT& argument : arguments) {
      VariantInit(&argument);
    }
    arguments[0].vt = VT_UI4;
    arguments[0].ulVal = 1234;
    arguments[1].vt = VT_BSTR;
    // The VARIANTs only borrow these strings and are never cleared, so session_ and the caller's
    // text must outlive the call.
    arguments[1].bstrVal = session_.Get();
    arguments[2].vt = VT_I4;
    arguments[2].lVal = kind;
    arguments[3].vt = VT_BSTR;
    // The text may be nullptr, which the refusal test passes as a null BSTR.
    arguments[3].bstrVal = const_cast<BSTR>(text);
    return arguments;
  }

  LiveCountCheck check_;
  qarn::compat::CComObject<Listener>* listener_ = nullptr;
  ComPtr<IDispatch> dispatch_;
  Bstr session_{u"Session"};
};

TEST_F(DispatchTest, MethodIsCalledByNameWithArgumentsInDeclaredOrder) {
  Bstr text(u"<Method/>");
  const auto arguments = Arguments(1, text.Get());
  // The lower-case name still reaches OnEvent, so names are matched without regard to case.
  ASSERT_EQ(qarn::compat::InvokeMethodByName(dispatch_.Get(), u"onevent", arguments, nullptr), S_OK);
  EXPECT_EQ(listener_->kinds, std::vector<LONG>{1});
  EXPECT_EQ(listener_->texts, std::vector<std::string>{"<Method/>"});
}

TEST_F(DispatchTest, UnknownNamesAndBadCallsAreRefused) {
  const auto arguments = Arguments(1, nullptr);
  EXPECT_EQ(qarn::compat::InvokeMethodByName(dispatch_.Get(), u"OnOtherEvent", arguments, nullptr), DISP_E_UNKNOWNNAME);
  // Only the first two of the four arguments are passed, so the count is refused before the method
  // runs.
  EXPECT_EQ(qarn::compat::InvokeMethodByName(dispatch_.Get(), u"OnEvent", std::span(arguments).first(2), nullptr),
            DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(qarn::compat::InvokeMethodByName(nullptr, u"OnEvent", arguments, nullptr), E_POINTER);

  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  // Id 7 matches no method. Id 1 is refused below only for a property get and for named arguments.
  EXPECT_EQ(dispatch_->Invoke(7, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(dispatch_->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  DISPID named = 0;
  DISPPARAMS withNames = {nullptr, &named, 0, 1};
  EXPECT_EQ(dispatch_->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &withNames, nullptr, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
  // None of the refused calls reached OnEvent.
  EXPECT_TRUE(listener_->kinds.empty());
}

}  // namespace
