#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "compat/base/HandleTable.h"
#include "compat/core/UseWhileClosed.h"
#include "compat/ivi/IviSession.h"

namespace {

using namespace std::chrono_literals;

// A session that is disposed at the end of the test unless the test did it.
struct Session {
  ViSession vi = 0;
  Session() { EXPECT_EQ(IviSession_New(&vi), VI_SUCCESS); }
  ~Session() { IviSession_Dispose(vi); }
};

std::string ErrorText(ViSession vi, ViStatus* code = nullptr) {
  char text[256] = {};
  IviSession_GetError(vi, sizeof text, code, text);
  return text;
}

TEST(IviSession, HandlesAreDistinctAndKeepTheirData) {
  Session a;
  Session b;
  EXPECT_NE(a.vi, 0u);
  EXPECT_NE(a.vi, b.vi);
  int cookieA = 0;
  ViAddr data = &data;
  EXPECT_EQ(IviSession_GetDataPtr(a.vi, &data), VI_SUCCESS);
  EXPECT_EQ(data, nullptr);
  ASSERT_EQ(IviSession_SetDataPtr(a.vi, &cookieA), VI_SUCCESS);
  ASSERT_EQ(IviSession_SetDataPtr(b.vi, reinterpret_cast<ViAddr>(uintptr_t{42})), VI_SUCCESS);
  EXPECT_EQ(IviSession_GetDataPtr(a.vi, &data), VI_SUCCESS);
  EXPECT_EQ(data, &cookieA);
  EXPECT_EQ(IviSession_GetDataPtr(b.vi, &data), VI_SUCCESS);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(data), 42u);
}

TEST(IviSession, UnknownHandlesAndNullPointersGetAClearStatus) {
  ViSession disposed = 0;
  ASSERT_EQ(IviSession_New(&disposed), VI_SUCCESS);
  ASSERT_EQ(IviSession_Dispose(disposed), VI_SUCCESS);
  ViAddr data = nullptr;
  ViBoolean hasLock = VI_FALSE;
  for (const ViSession vi : {disposed, ViSession{0x7FFFFFF0}}) {
    EXPECT_EQ(IviSession_Dispose(vi), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(IviSession_SetDataPtr(vi, &data), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(IviSession_GetDataPtr(vi, &data), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(IviSession_Lock(vi, &hasLock), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(hasLock, VI_FALSE);
    EXPECT_EQ(IviSession_Unlock(vi, nullptr), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(IviSession_SetError(vi, -1, "x"), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(IviSession_GetError(vi, 0, nullptr, nullptr), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(IviSession_ClearError(vi), IVI_ERROR_INVALID_SESSION_HANDLE);
  }
  // Session 0 holds errors only.
  EXPECT_EQ(IviSession_GetDataPtr(0, &data), IVI_ERROR_INVALID_SESSION_HANDLE);
  EXPECT_EQ(IviSession_Lock(0, nullptr), IVI_ERROR_INVALID_SESSION_HANDLE);
  EXPECT_EQ(IviSession_Dispose(0), IVI_ERROR_INVALID_SESSION_HANDLE);

  EXPECT_EQ(IviSession_New(nullptr), IVI_ERROR_NULL_POINTER);
  EXPECT_EQ(IviSession_GetDataPtr(disposed, nullptr), IVI_ERROR_NULL_POINTER);
}

TEST(IviSession, ErrorIsKeptUntilReplacedOrCleared) {
  Session s;
  ViStatus code = -1;
  EXPECT_EQ(ErrorText(s.vi, &code), "");
  EXPECT_EQ(code, VI_SUCCESS);

  ASSERT_EQ(IviSession_SetError(s.vi, static_cast<ViStatus>(0xBFFA001D), "Not connected."), VI_SUCCESS);
  EXPECT_EQ(ErrorText(s.vi, &code), "Not connected.");
  EXPECT_EQ(code, static_cast<ViStatus>(0xBFFA001D));
  EXPECT_EQ(ErrorText(s.vi), "Not connected.");  // reading does not clear

  ASSERT_EQ(IviSession_SetError(s.vi, 0x3FFA0066, nullptr), VI_SUCCESS);
  EXPECT_EQ(ErrorText(s.vi, &code), "");
  EXPECT_EQ(code, 0x3FFA0066);

  ASSERT_EQ(IviSession_ClearError(s.vi), VI_SUCCESS);
  EXPECT_EQ(ErrorText(s.vi, &code), "");
  EXPECT_EQ(code, VI_SUCCESS);
}

TEST(IviSession, DescriptionIsCopiedByTheIviRule) {
  Session s;
  ASSERT_EQ(IviSession_SetError(s.vi, -1, "ABC"), VI_SUCCESS);
  const struct {
    ViInt32 size;
    bool withBuffer;
    ViStatus result;
    const char* written;
  } cases[] = {
      {4, true, VI_SUCCESS, "ABC"}, {3, true, 4, "AB"},      {1, true, 4, ""},
      {0, true, 4, "zzzz"},         {10, false, 4, nullptr}, {-1, true, VI_SUCCESS, "ABC"},
  };
  for (const auto& test : cases) {
    char buffer[8] = "zzzz";
    ViStatus code = 0;
    EXPECT_EQ(IviSession_GetError(s.vi, test.size, &code, test.withBuffer ? buffer : nullptr), test.result)
        << test.size;
    EXPECT_EQ(code, -1);
    if (test.written != nullptr) {
      EXPECT_STREQ(buffer, test.written) << test.size;
    }
  }
}

TEST(IviSession, SessionZeroKeepsOneErrorPerThread) {
  ASSERT_EQ(IviSession_SetError(0, static_cast<ViStatus>(0xBFFA0060), "Unknown resource."), VI_SUCCESS);
  std::thread([] {
    ViStatus code = -1;
    EXPECT_EQ(ErrorText(0, &code), "");
    EXPECT_EQ(code, VI_SUCCESS);
    EXPECT_EQ(IviSession_SetError(0, -2, "other thread"), VI_SUCCESS);
  }).join();
  ViStatus code = 0;
  EXPECT_EQ(ErrorText(0, &code), "Unknown resource.");
  EXPECT_EQ(code, static_cast<ViStatus>(0xBFFA0060));
  EXPECT_EQ(IviSession_ClearError(0), VI_SUCCESS);
  EXPECT_EQ(ErrorText(0), "");
}

TEST(IviSession, LockIsRecursiveAndMakesOtherThreadsWait) {
  Session s;
  ViBoolean hasLock = VI_FALSE;
  ASSERT_EQ(IviSession_Lock(s.vi, &hasLock), VI_SUCCESS);
  EXPECT_EQ(hasLock, VI_TRUE);
  ASSERT_EQ(IviSession_Lock(s.vi, &hasLock), VI_SUCCESS);  // flag already set: not counted
  ASSERT_EQ(IviSession_Lock(s.vi, nullptr), VI_SUCCESS);   // counted

  auto other = std::async(std::launch::async, [&] {
    const ViStatus locked = IviSession_Lock(s.vi, nullptr);
    EXPECT_EQ(IviSession_Unlock(s.vi, nullptr), VI_SUCCESS);
    return locked;
  });
  EXPECT_EQ(other.wait_for(50ms), std::future_status::timeout);
  ASSERT_EQ(IviSession_Unlock(s.vi, nullptr), VI_SUCCESS);
  EXPECT_EQ(other.wait_for(50ms), std::future_status::timeout);
  ASSERT_EQ(IviSession_Unlock(s.vi, &hasLock), VI_SUCCESS);
  EXPECT_EQ(hasLock, VI_FALSE);
  EXPECT_EQ(IviSession_Unlock(s.vi, &hasLock), VI_SUCCESS);  // flag clear: nothing to do
  EXPECT_EQ(other.get(), VI_SUCCESS);

  EXPECT_EQ(IviSession_Unlock(s.vi, nullptr), VI_ERROR_SESN_NLOCKED);
}

TEST(IviSession, DisposeReleasesAThreadWaitingForTheLock) {
  ViSession vi = 0;
  ASSERT_EQ(IviSession_New(&vi), VI_SUCCESS);
  ASSERT_EQ(IviSession_Lock(vi, nullptr), VI_SUCCESS);
  auto waiter = std::async(std::launch::async, [vi] { return IviSession_Lock(vi, nullptr); });
  EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout);
  ASSERT_EQ(IviSession_Dispose(vi), VI_SUCCESS);
  EXPECT_EQ(waiter.get(), IVI_ERROR_INVALID_SESSION_HANDLE);
  EXPECT_EQ(IviSession_Unlock(vi, nullptr), IVI_ERROR_INVALID_SESSION_HANDLE);
}

TEST(IviSession, ManyThreadsShareAndOwnSessions) {
  Session shared;
  long counter = 0;  // guarded by the shared session's lock only
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        ViSession own = 0;
        ASSERT_EQ(IviSession_New(&own), VI_SUCCESS);
        const std::string text = std::to_string(t) + ":" + std::to_string(round);
        EXPECT_EQ(IviSession_SetDataPtr(own, &counter), VI_SUCCESS);
        EXPECT_EQ(IviSession_SetError(own, -t, text.c_str()), VI_SUCCESS);
        ViStatus code = 0;
        EXPECT_EQ(ErrorText(own, &code), text);
        EXPECT_EQ(code, -t);
        EXPECT_EQ(IviSession_Dispose(own), VI_SUCCESS);

        ASSERT_EQ(IviSession_Lock(shared.vi, nullptr), VI_SUCCESS);
        ++counter;
        ASSERT_EQ(IviSession_Unlock(shared.vi, nullptr), VI_SUCCESS);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(counter, kThreads * kRounds);
}

TEST(IviSession, HandlesOfDisposedSessionsStayInvalidWhileNewOnesAreMade) {
  ViSession first = 0;
  ASSERT_EQ(IviSession_New(&first), VI_SUCCESS);
  ASSERT_EQ(IviSession_SetDataPtr(first, &first), VI_SUCCESS);
  ASSERT_EQ(IviSession_SetError(first, -1, "first"), VI_SUCCESS);
  ASSERT_EQ(IviSession_Lock(first, nullptr), VI_SUCCESS);
  ASSERT_EQ(IviSession_Dispose(first), VI_SUCCESS);
  // Enough sessions, one after another, for the first one's place to be
  // taken many times over.
  std::set<ViSession> seen{first};
  for (int i = 0; i < 20000; ++i) {
    ViSession vi = 0;
    ASSERT_EQ(IviSession_New(&vi), VI_SUCCESS);
    ASSERT_TRUE(seen.insert(vi).second) << "handle " << vi << " given twice";
    // Each starts afresh: no data, no error, and a lock that nobody holds.
    ViAddr data = &data;
    ASSERT_EQ(IviSession_GetDataPtr(vi, &data), VI_SUCCESS);
    ASSERT_EQ(data, nullptr);
    ViStatus code = -1;
    ASSERT_EQ(IviSession_GetError(vi, 0, &code, nullptr), 1);
    ASSERT_EQ(code, VI_SUCCESS);
    ASSERT_EQ(IviSession_Unlock(vi, nullptr), VI_ERROR_SESN_NLOCKED);
    ASSERT_EQ(IviSession_Dispose(vi), VI_SUCCESS);
  }
  ViAddr data = nullptr;
  EXPECT_EQ(IviSession_GetDataPtr(first, &data), IVI_ERROR_INVALID_SESSION_HANDLE);
  EXPECT_EQ(IviSession_Unlock(first, nullptr), IVI_ERROR_INVALID_SESSION_HANDLE);
  EXPECT_EQ(IviSession_Lock(first, nullptr), IVI_ERROR_INVALID_SESSION_HANDLE);
}

// A handle names its place by its low 16 bits (HandleTable). Sessions are
// opened and disposed one after another until one takes the place of a
// disposed session, which happens once more than kResting were disposed
// after it: while that one is open, no call through the old handle reaches
// it, and it keeps its data, error and free lock.
TEST(IviSession, AStaleHandleDoesNotReachTheSessionInItsPlace) {
  using Table = qarn::compat::HandleTable<int>;
  constexpr ViSession kPlace = Table::kCapacity - 1;
  ViSession stale = 0;
  ASSERT_EQ(IviSession_New(&stale), VI_SUCCESS);
  ASSERT_EQ(IviSession_Dispose(stale), VI_SUCCESS);
  Session current;
  std::uint32_t disposed = 1;  // the stale one
  // Bounded by the places there are, should places never come round.
  while ((current.vi & kPlace) != (stale & kPlace) && disposed < 2 * Table::kCapacity) {
    ASSERT_EQ(IviSession_Dispose(current.vi), VI_SUCCESS);
    ++disposed;
    ASSERT_EQ(IviSession_New(&current.vi), VI_SUCCESS);
  }
  ASSERT_EQ(current.vi & kPlace, stale & kPlace) << "no session took the place of " << stale;
  ASSERT_NE(current.vi, stale);
  EXPECT_GT(disposed, Table::kResting);
  int data = 0;
  ASSERT_EQ(IviSession_SetDataPtr(current.vi, &data), VI_SUCCESS);
  ASSERT_EQ(IviSession_SetError(current.vi, 7, "current"), VI_SUCCESS);

  ViAddr read = nullptr;
  ViBoolean hasLock = VI_FALSE;
  const std::pair<const char*, std::function<ViStatus()>> calls[] = {
      {"SetDataPtr", [&] { return IviSession_SetDataPtr(stale, &read); }},
      {"GetDataPtr", [&] { return IviSession_GetDataPtr(stale, &read); }},
      {"Lock", [&] { return IviSession_Lock(stale, &hasLock); }},
      {"Unlock", [&] { return IviSession_Unlock(stale, nullptr); }},
      {"SetError", [&] { return IviSession_SetError(stale, -1, "stale"); }},
      {"GetError", [&] { return IviSession_GetError(stale, 0, nullptr, nullptr); }},
      {"ClearError", [&] { return IviSession_ClearError(stale); }},
      {"Dispose", [&] { return IviSession_Dispose(stale); }},
  };
  for (const auto& [name, call] : calls) {
    EXPECT_EQ(call(), IVI_ERROR_INVALID_SESSION_HANDLE) << name;
  }
  EXPECT_EQ(hasLock, VI_FALSE);
  ASSERT_EQ(IviSession_GetDataPtr(current.vi, &read), VI_SUCCESS);
  EXPECT_EQ(read, &data);
  ViStatus code = 0;
  EXPECT_EQ(ErrorText(current.vi, &code), "current");
  EXPECT_EQ(code, 7);
  EXPECT_EQ(IviSession_Unlock(current.vi, nullptr), VI_ERROR_SESN_NLOCKED);
}

// A suite of its own, so that it runs in a process of its own: it opens
// as many sessions as the library holds. Then, many times over, one is
// disposed and another opened: the new one never gets a disposed handle, so
// a call through a stale handle never reaches it.
TEST(IviSessionFullTable, DisposedHandlesNeverNameANewSession) {
  constexpr std::size_t kMostOpen = 65'472;
  std::vector<ViSession> open;
  ViSession vi = 0;
  ViStatus status = VI_SUCCESS;
  // Bounded by the 16-bit places of the handles, should the limit fail.
  while (open.size() <= 65'536 && (status = IviSession_New(&vi)) == VI_SUCCESS) {
    open.push_back(vi);
  }
  EXPECT_EQ(status, IVI_ERROR_OUT_OF_MEMORY);
  EXPECT_EQ(vi, 0u);
  EXPECT_EQ(open.size(), kMostOpen);

  std::set<ViSession> disposed;
  for (std::size_t round = 0; round < 2 * 65'536; ++round) {
    const ViSession stale = open.back();
    open.pop_back();
    ASSERT_EQ(IviSession_Dispose(stale), VI_SUCCESS) << round;
    disposed.insert(stale);
    ASSERT_EQ(IviSession_New(&vi), VI_SUCCESS) << round;
    open.push_back(vi);
    ASSERT_FALSE(disposed.contains(vi)) << "handle " << vi << " again in round " << round;
    ASSERT_EQ(IviSession_SetDataPtr(vi, &vi), VI_SUCCESS);
    ViAddr data = nullptr;
    ASSERT_EQ(IviSession_GetDataPtr(stale, &data), IVI_ERROR_INVALID_SESSION_HANDLE) << round;
    ViSession more = 0;
    ASSERT_EQ(IviSession_New(&more), IVI_ERROR_OUT_OF_MEMORY) << round;
  }
  for (const ViSession session : open) {
    ASSERT_EQ(IviSession_Dispose(session), VI_SUCCESS);
  }
}

// One call of a thread using a session: lock, read the data, unlock.
qarn::test::Use LockAndRead(ViSession vi, const int* value) {
  using qarn::test::Use;
  const ViStatus locked = IviSession_Lock(vi, nullptr);
  if (locked == IVI_ERROR_INVALID_SESSION_HANDLE) {
    return Use::kGone;
  }
  if (locked != VI_SUCCESS) {
    ADD_FAILURE() << "Lock gave " << locked;
    return Use::kFailed;
  }
  ViAddr data = nullptr;
  const ViStatus read = IviSession_GetDataPtr(vi, &data);
  const ViStatus unlocked = IviSession_Unlock(vi, nullptr);
  const bool readRight = read == VI_SUCCESS ? data == value : read == IVI_ERROR_INVALID_SESSION_HANDLE;
  const bool unlockedRight = unlocked == VI_SUCCESS || unlocked == IVI_ERROR_INVALID_SESSION_HANDLE;
  EXPECT_TRUE(readRight) << "GetDataPtr gave " << read << " and " << data;
  EXPECT_TRUE(unlockedRight) << "Unlock gave " << unlocked;
  return readRight && unlockedRight ? Use::kWorked : Use::kFailed;
}

// Threads lock, read and unlock a session while it is disposed, and while
// other sessions come and go, so that its place soon serves another: each
// call either works on the session or finds it gone, and none waits on.
TEST(IviSession, DisposeWhileOtherThreadsUseTheSession) {
  const std::jthread churn([](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      ViSession vi = 0;
      if (IviSession_New(&vi) == VI_SUCCESS) {
        IviSession_Dispose(vi);
      }
    }
  });
  for (int round = 0; round < 100; ++round) {
    ViSession vi = 0;
    ASSERT_EQ(IviSession_New(&vi), VI_SUCCESS);
    int value = round;
    ASSERT_EQ(IviSession_SetDataPtr(vi, &value), VI_SUCCESS);
    if (!qarn::test::UseWhileClosed([&] { return LockAndRead(vi, &value); },
                                    [&] { return IviSession_Dispose(vi) == VI_SUCCESS; })) {
      FAIL() << "in round " << round;
    }
  }
}

}  // namespace
