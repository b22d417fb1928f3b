#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "LiveCountCheck.h"
#include "TestInterfaces.h"
#include "UseWhileClosed.h"
#include "compat/Com.h"
#include "compat/base/HandleTable.h"

namespace {

using qarn::compat::CComObject;
using qarn::compat::ComPtr;

ComPtr<IGlobalInterfaceTable> Table() {
  ComPtr<IGlobalInterfaceTable> table;
  EXPECT_EQ(qarn::compat::GetStdGlobalInterfaceTable(IID_PPV_ARGS(table.ReleaseAndGetAddressOf())), S_OK);
  return table;
}

ComPtr<IWidget> NewWidget() {
  ComPtr<IWidget> widget;
  EXPECT_EQ(qarn::compat::CComCreator<Widget>::CreateInstance(nullptr, IID_PPV_ARGS(widget.ReleaseAndGetAddressOf())),
            S_OK);
  return widget;
}

TEST(GlobalInterfaceTable, RegisteredOnOneThreadFetchedOnAnother) {
  LiveCountCheck check;
  DWORD cookie = 0;
  {
    ComPtr<IWidget> widget = NewWidget();
    widget->SetValue(17);
    ASSERT_EQ(Table()->RegisterInterfaceInGlobal(widget.Get(), IID_IWidget, &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
  }  // the table's reference keeps the object alive
  std::thread([cookie] {
    ComPtr<IGadget> gadget;
    ASSERT_EQ(Table()->GetInterfaceFromGlobal(cookie, IID_PPV_ARGS(gadget.ReleaseAndGetAddressOf())), S_OK);
    ComPtr<IWidget> widget;
    ASSERT_EQ(gadget.As(&widget), S_OK);
    LONG value = 0;
    widget->GetValue(&value);
    EXPECT_EQ(value, 17);
  }).join();
  EXPECT_EQ(Table()->RevokeInterfaceFromGlobal(cookie), S_OK);
}

TEST(GlobalInterfaceTable, UnknownCookiesAndBadArguments) {
  LiveCountCheck check;
  ComPtr<IGlobalInterfaceTable> table = Table();
  ComPtr<IWidget> widget = NewWidget();
  DWORD cookie = 0;
  ASSERT_EQ(table->RegisterInterfaceInGlobal(widget.Get(), IID_IWidget, &cookie), S_OK);
  ASSERT_EQ(table->RevokeInterfaceFromGlobal(cookie), S_OK);
  EXPECT_EQ(table->RevokeInterfaceFromGlobal(cookie), E_INVALIDARG);
  void* out = &cookie;
  EXPECT_EQ(table->GetInterfaceFromGlobal(cookie, IID_IWidget, &out), E_INVALIDARG);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(table->RegisterInterfaceInGlobal(nullptr, IID_IWidget, &cookie), E_INVALIDARG);
  EXPECT_EQ(table->RegisterInterfaceInGlobal(widget.Get(), IID_IWidget, nullptr), E_INVALIDARG);

  ASSERT_EQ(table->RegisterInterfaceInGlobal(widget.Get(), IID_IWidget, &cookie), S_OK);
  EXPECT_EQ(table->GetInterfaceFromGlobal(cookie, IID_IDispatch, &out), E_NOINTERFACE);
  EXPECT_EQ(table->RevokeInterfaceFromGlobal(cookie), S_OK);
  EXPECT_EQ(qarn::compat::GetStdGlobalInterfaceTable(IID_IDispatch, &out), E_NOINTERFACE);
}

TEST(GlobalInterfaceTable, ConcurrentUseGivesDistinctCookies) {
  LiveCountCheck check;
  ComPtr<IWidget> widget = NewWidget();
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&widget] {
      ComPtr<IGlobalInterfaceTable> table = Table();
      for (int i = 0; i < kRounds; ++i) {
        DWORD cookie = 0;
        ASSERT_EQ(table->RegisterInterfaceInGlobal(widget.Get(), IID_IWidget, &cookie), S_OK);
        ComPtr<IWidget> fetched;
        ASSERT_EQ(table->GetInterfaceFromGlobal(cookie, IID_PPV_ARGS(fetched.ReleaseAndGetAddressOf())), S_OK);
        EXPECT_EQ(fetched.Get(), widget.Get());
        ASSERT_EQ(table->RevokeInterfaceFromGlobal(cookie), S_OK);
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
}

// A cookie names its place by its low 16 bits (HandleTable). Objects are
// registered and revoked one after another until one takes the place of a
// revoked registration, which happens once more than kResting were revoked
// after it: while that one is registered, the old cookie neither fetches
// nor revokes it.
TEST(GlobalInterfaceTable, AStaleCookieDoesNotReachTheRegistrationInItsPlace) {
  using Places = qarn::compat::HandleTable<int>;
  constexpr DWORD kPlace = Places::kCapacity - 1;
  LiveCountCheck check;
  const ComPtr<IGlobalInterfaceTable> table = Table();
  const ComPtr<IWidget> first = NewWidget();
  const ComPtr<IWidget> second = NewWidget();
  DWORD stale = 0;
  ASSERT_EQ(table->RegisterInterfaceInGlobal(first.Get(), IID_IWidget, &stale), S_OK);
  ASSERT_EQ(table->RevokeInterfaceFromGlobal(stale), S_OK);
  DWORD current = 0;
  ASSERT_EQ(table->RegisterInterfaceInGlobal(second.Get(), IID_IWidget, &current), S_OK);
  std::uint32_t revoked = 1;  // the stale one
  // Bounded by the places there are, should places never come round.
  while ((current & kPlace) != (stale & kPlace) && revoked < 2 * Places::kCapacity) {
    ASSERT_EQ(table->RevokeInterfaceFromGlobal(current), S_OK);
    ++revoked;
    ASSERT_EQ(table->RegisterInterfaceInGlobal(second.Get(), IID_IWidget, &current), S_OK);
  }
  ASSERT_EQ(current & kPlace, stale & kPlace) << "no registration took the place of " << stale;
  ASSERT_NE(current, stale);
  EXPECT_GT(revoked, Places::kResting);

  void* fetched = &stale;
  EXPECT_EQ(table->GetInterfaceFromGlobal(stale, IID_IWidget, &fetched), E_INVALIDARG);
  EXPECT_EQ(fetched, nullptr);
  EXPECT_EQ(table->RevokeInterfaceFromGlobal(stale), E_INVALIDARG);
  ComPtr<IWidget> widget;
  ASSERT_EQ(table->GetInterfaceFromGlobal(current, IID_PPV_ARGS(widget.ReleaseAndGetAddressOf())), S_OK);
  EXPECT_EQ(widget.Get(), second.Get());
  EXPECT_EQ(table->RevokeInterfaceFromGlobal(current), S_OK);
}

// A suite of its own, so that it runs in a process of its own: it holds as
// many registrations as the table takes. Then, many times over, one is
// revoked and another made: the new one never gets a revoked cookie, so a
// stale cookie never fetches it.
TEST(GlobalInterfaceTableFull, RevokedCookiesNeverNameANewRegistration) {
  LiveCountCheck check;
  constexpr std::size_t kMostHeld = 65'472;
  const ComPtr<IGlobalInterfaceTable> table = Table();
  const ComPtr<IWidget> widget = NewWidget();
  std::vector<DWORD> held;
  DWORD cookie = 0;
  HRESULT hr = S_OK;
  // Bounded by the 16-bit places of the cookies, should the limit fail.
  while (held.size() <= 65'536 && (hr = table->RegisterInterfaceInGlobal(widget.Get(), IID_IWidget, &cookie)) == S_OK) {
    held.push_back(cookie);
  }
  EXPECT_EQ(hr, E_OUTOFMEMORY);
  EXPECT_EQ(held.size(), kMostHeld);

  std::set<DWORD> revoked;
  for (std::size_t round = 0; round < 2 * 65'536; ++round) {
    const DWORD stale = held.back();
    held.pop_back();
    ASSERT_EQ(table->RevokeInterfaceFromGlobal(stale), S_OK) << round;
    revoked.insert(stale);
    ASSERT_EQ(table->RegisterInterfaceInGlobal(widget.Get(), IID_IWidget, &cookie), S_OK) << round;
    held.push_back(cookie);
    ASSERT_FALSE(revoked.contains(cookie)) << "cookie " << cookie << " again in round " << round;
    void* fetched = nullptr;
    ASSERT_EQ(table->GetInterfaceFromGlobal(stale, IID_IWidget, &fetched), E_INVALIDARG) << round;
    ASSERT_EQ(table->RegisterInterfaceInGlobal(widget.Get(), IID_IWidget, &cookie), E_OUTOFMEMORY) << round;
  }
  for (const DWORD registered : held) {
    ASSERT_EQ(table->RevokeInterfaceFromGlobal(registered), S_OK);
  }
}

// One fetch of a thread using a cookie: the object registered under it.
qarn::test::Use FetchWidget(DWORD cookie, LONG expected) {
  using qarn::test::Use;
  ComPtr<IWidget> fetched;
  const HRESULT hr = Table()->GetInterfaceFromGlobal(cookie, IID_PPV_ARGS(fetched.ReleaseAndGetAddressOf()));
  if (hr == E_INVALIDARG) {
    EXPECT_FALSE(fetched);
    return fetched ? Use::kFailed : Use::kGone;
  }
  LONG value = -2;
  if (hr == S_OK && fetched) {
    fetched->GetValue(&value);
  }
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(value, expected);
  return hr == S_OK && value == expected ? Use::kWorked : Use::kFailed;
}

// Threads fetch under a cookie while it is revoked, and while other
// registrations come and go so that its place soon serves another: each
// fetch either gives the registered object or fails, and every reference is
// given back.
TEST(GlobalInterfaceTable, RevokeWhileOtherThreadsFetch) {
  LiveCountCheck check;
  const std::jthread churn([](const std::stop_token& stop) {
    const ComPtr<IWidget> other = NewWidget();
    other->SetValue(-1);
    ComPtr<IGlobalInterfaceTable> table = Table();
    while (!stop.stop_requested()) {
      DWORD cookie = 0;
      ASSERT_EQ(table->RegisterInterfaceInGlobal(other.Get(), IID_IWidget, &cookie), S_OK);
      ASSERT_EQ(table->RevokeInterfaceFromGlobal(cookie), S_OK);
    }
  });
  for (int round = 0; round < 100; ++round) {
    DWORD cookie = 0;
    {
      const ComPtr<IWidget> widget = NewWidget();
      widget->SetValue(round);
      ASSERT_EQ(Table()->RegisterInterfaceInGlobal(widget.Get(), IID_IWidget, &cookie), S_OK);
    }
    if (!qarn::test::UseWhileClosed([&] { return FetchWidget(cookie, round); },
                                    [&] { return Table()->RevokeInterfaceFromGlobal(cookie) == S_OK; })) {
      FAIL() << "in round " << round;
    }
  }
}

}  // namespace
