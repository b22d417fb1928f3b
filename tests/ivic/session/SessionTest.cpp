/*
 * Drives the driver session layer end to end against the fake driver module. It opens through
 * OpenDriverSession with the fake's class, reads back what Initialize received through the fake's
 * Name member, and closes with CloseDriverSession. Before each test the fixture plants an error on
 * session 0, so a test can tell whether an open or close recorded anything there. Later tests
 * cover how COM is started on other threads, concurrent sessions, session locking and calls that
 * race a close.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "QarnFgen.h"
#include "compat/base/Apartment.h"
#include "compat/core/LiveCountCheck.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "ivic/exports/ExportCall.h"
#include "ivic/session/DriverObject.h"
#include "ivic/support/FakeSession.h"
#include "ivic/support/RegisteredFake.h"

namespace {

using namespace qarn::ivic;
using namespace qarn::ivic::exports;
using qarn::test::FakeSession;

// The status every test expects for a handle that is closed, unknown or zero.
constexpr ViStatus kInvalidSession = static_cast<ViStatus>(0xBFFA1190u);

// Always passes reset as VI_FALSE, so the fake's Name shows 0 in its reset field.
ViStatus Open(const char* resource, ViSession* vi, ViBoolean idQuery = VI_FALSE, const char* options = "") {
  return OpenDriverSession<IFakeRoot>(CLSID_FakeDriver, resource, idQuery, VI_FALSE, options, vi);
}

// The fake module's Initialize stores "resource|idQuery|reset|options" as its name, so this
// returns what the open handed over. A non-success status fails the EXPECT and yields an empty
// string.
std::string NameOf(ViSession vi) {
  char name[256] = {};
  EXPECT_EQ(CallMember<&IFakeMembers::get_Name>(vi, Number(ViInt32{1}), TextOut(sizeof name, name)), VI_SUCCESS);
  return name;
}

class Sessions : public qarn::test::RegisteredFakeSuite {
 protected:
  // The marker "planted" lets a test tell that an operation left session 0's error alone.
  void SetUp() override { (void)IviSession_SetError(0, 0x12345, "planted"); }

  LiveCountCheck counts_;
};

TEST_F(Sessions, ANullSessionPointerCreatesAndRecordsNothing) {
  // The error on session 0 is still the planted one, so nothing was recorded.
  EXPECT_EQ(Open("ok", nullptr), static_cast<ViStatus>(0xBFFA0058u));
  EXPECT_EQ(FakeSession::ErrorOf(0).second, "planted");
}

TEST_F(Sessions, AnOpenHandsTheArgumentsToInitializeAndACloseEndsTheSession) {
  ViSession vi = 77;
  // The ID query is passed as 2 yet arrives as -1. Any nonzero ViBoolean reaches Initialize as
  // true, which the fake prints as -1.
  ASSERT_EQ(Open("TCPIP::h::INSTR", &vi, 2, "Simulate=True"), VI_SUCCESS);
  EXPECT_NE(vi, 0u);
  EXPECT_EQ(NameOf(vi), "TCPIP::h::INSTR|-1|0|Simulate=True");
  EXPECT_EQ(CloseDriverSession<IFakeRoot>(vi), VI_SUCCESS);
  // Once closed, the same handle is unknown.
  EXPECT_EQ(CloseDriverSession<IFakeRoot>(vi), kInvalidSession);
  ViSession nulls = 0;
  // Null resource and option strings arrive as null COM strings, which the fake prints as
  // "<null>".
  ASSERT_EQ(OpenDriverSession<IFakeRoot>(CLSID_FakeDriver, nullptr, 0, 1, nullptr, &nulls), VI_SUCCESS);
  EXPECT_EQ(NameOf(nulls), "<null>|0|-1|<null>");
  EXPECT_EQ(CloseDriverSession<IFakeRoot>(nulls), VI_SUCCESS);
}

TEST_F(Sessions, AFailedInitializeLeavesNoSessionAndRecordsOnSessionZero) {
  ViSession vi = 77;
  // The fake's Initialize returns a failure for "fail". The open still writes 0 into the session,
  // and the fake's description lands on session 0.
  EXPECT_EQ(Open("fail", &vi), static_cast<ViStatus>(0xBFFA0060u));
  EXPECT_EQ(vi, 0u);
  EXPECT_EQ(FakeSession::ErrorOf(0),
            std::make_pair(static_cast<ViStatus>(0xBFFA0060u), std::string("QARNFgen: Unknown resource.")));
}

// A class that is not registered, one whose module does not load, and one
// whose module loads but does not serve it: each with the hint that fits
// its code, and the code alone where none does.
TEST_F(Sessions, AnUncreatableObjectIsNamedOnSessionZero) {
  constexpr CLSID kUnloadable = {0x5B0C7F1F, 0x2A61, 0x4E0D, {0x8E, 0x3B, 0x7A, 0x10, 0x44, 0x21, 0x93, 0x01}};
  constexpr CLSID kUnserved = {0x5B0C7F1F, 0x2A61, 0x4E0D, {0x8E, 0x3B, 0x7A, 0x10, 0x44, 0x21, 0x93, 0x02}};
  // Points the class's InprocServer32 key at a module path in the tests' registry.
  const auto serve = [](const CLSID& classId, const char* module) {
    const std::string server = "CLSID\\" + qarn::compat::FormatGuid(classId) + "\\InprocServer32";
    return qarn::test::SetString(HKEY_CLASSES_ROOT, server.c_str(), nullptr, module);
  };
  // This module path does not exist, so loading it fails.
  ASSERT_EQ(serve(kUnloadable, "/nonexistent/libqarn-never-built.so"), ERROR_SUCCESS);
  // The fake module loads but refuses any class other than its two, so this class is not served.
  ASSERT_EQ(serve(kUnserved, QARN_FAKE_DRIVER_MODULE), ERROR_SUCCESS);
  const struct {
    const CLSID& classId;
    const char* error;
  } cases[] = {
      {IID_IFakeAbsent, "Could not create the driver object (0x80040154); is the module registered?"},
      {kUnloadable, "Could not create the driver object (0x800401F8); the module could not be loaded."},
      {kUnserved, "Could not create the driver object (0x80040111)."},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.error);
    ViSession vi = 77;
    // Each failure returns the same generic status and leaves the session at 0. Only the recorded
    // message tells the three cases apart.
    EXPECT_EQ(OpenDriverSession<IFakeRoot>(test.classId, "ok", 0, 0, "", &vi), static_cast<ViStatus>(0x80000000u));
    EXPECT_EQ(vi, 0u);
    EXPECT_EQ(FakeSession::ErrorOf(0).second, test.error);
  }
}

TEST_F(Sessions, AWarningOpensAUsableSessionWithTheWarningRecorded) {
  ViSession vi = 0;
  // A success-class warning still yields a session. The warning is recorded on that new session,
  // not on session 0.
  ASSERT_EQ(Open("warn", &vi), static_cast<ViStatus>(0x3FFA0065u));
  EXPECT_EQ(FakeSession::ErrorOf(vi).second, "QARNFgen: ID query is not supported.");
  EXPECT_EQ(NameOf(vi), "warn|0|0|");
  EXPECT_EQ(CloseDriverSession<IFakeRoot>(vi), VI_SUCCESS);
}

TEST_F(Sessions, TwoOpensGiveTwoIndependentObjects) {
  ViSession a = 0;
  ViSession b = 0;
  ASSERT_EQ(Open("a", &a), VI_SUCCESS);
  ASSERT_EQ(Open("b", &b), VI_SUCCESS);
  EXPECT_NE(a, b);
  EXPECT_EQ(NameOf(a), "a|0|0|");
  EXPECT_EQ(NameOf(b), "b|0|0|");
  EXPECT_EQ(CloseDriverSession<IFakeRoot>(a), VI_SUCCESS);
  // Closing one session leaves the other's object working.
  EXPECT_EQ(NameOf(b), "b|0|0|");
  EXPECT_EQ(CloseDriverSession<IFakeRoot>(b), VI_SUCCESS);
}

TEST_F(Sessions, AFailedCloseIsReturnedYetTheSessionIsGoneAndItsErrorKept) {
  ViSession vi = 0;
  ASSERT_EQ(Open("closefail", &vi), VI_SUCCESS);
  // The fake refuses Close for "closefail". The status is returned, the handle is gone anyway, and
  // the description moves to session 0.
  EXPECT_EQ(CloseDriverSession<IFakeRoot>(vi), static_cast<ViStatus>(0xBFFA001Du));
  EXPECT_EQ(FakeSession::ErrorOf(0),
            std::make_pair(static_cast<ViStatus>(0xBFFA001Du), std::string("QARNFgen: close refused.")));
  EXPECT_EQ(CloseDriverSession<IFakeRoot>(vi), kInvalidSession);
}

TEST_F(Sessions, FetchesOnNoSessionFailWithTheSessionLibrarysStatus) {
  IUnknown* object = reinterpret_cast<IUnknown*>(1);
  // The out pointer starts non-null and is set to null on failure. The failure replaces session
  // 0's planted error.
  EXPECT_EQ(GetDriverUnknown(0, &object), kInvalidSession);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(FakeSession::ErrorOf(0), std::make_pair(kInvalidSession, std::string("Invalid session handle.")));
  EXPECT_EQ(CloseSession(12345), kInvalidSession);
}

TEST_F(Sessions, ASessionThatCannotRegisterItsObjectIsDiscardedWithItsErrorKept) {
  ASSERT_EQ(EnsureComInitialized(), S_OK);
  ViSession made = 0;
  // A null driver pointer cannot be registered. The session is still created and carries the
  // registration error.
  EXPECT_EQ(CreateSession(nullptr, &made), static_cast<ViStatus>(0xBFFA0000u));
  ASSERT_NE(made, 0u);
  EXPECT_EQ(FakeSession::ErrorOf(made).second, "Could not register IVI-COM driver pointer in global interface table.");
  // What the open does with such a session: its error moves to session 0,
  // the session goes.
  CopyRecordedError(made, 0);
  DiscardSession(made);
  EXPECT_EQ(FakeSession::ErrorOf(0), std::make_pair(static_cast<ViStatus>(0xBFFA0000u),
                                                    std::string("Could not register IVI-COM driver pointer in "
                                                                "global interface table.")));
  // After DiscardSession the handle is unknown to the session library.
  ViAddr data = nullptr;
  EXPECT_EQ(IviSession_GetDataPtr(made, &data), kInvalidSession);
}

TEST_F(Sessions, AThreadThatNeverStartedComGetsAMultithreadedStart) {
  ViSession vi = 0;
  ASSERT_EQ(Open("ok", &vi), VI_SUCCESS);
  std::thread([&] {
    // The thread has not started COM before its first call.
    EXPECT_FALSE(qarn::compat::IsComInitialized());
    EXPECT_EQ(NameOf(vi), "ok|0|0|");
    // The first call starts a multithreaded apartment and leaves it running after the call
    // returns.
    EXPECT_EQ(qarn::compat::CurrentApartment(), qarn::compat::ApartmentKind::MultiThreaded);
    EXPECT_EQ(NameOf(vi), "ok|0|0|");
    // The second call starts nothing more, so the count stays at one.
    EXPECT_EQ(qarn::compat::ComInitializeCount(), 1u);
    CoUninitialize();  // the thread's own clean-up; the driver never stops its start
  }).join();
  EXPECT_EQ(CloseDriverSession<IFakeRoot>(vi), VI_SUCCESS);
}

TEST_F(Sessions, ThreadsTheOwnerStartedAreLeftAsTheyWere) {
  ViSession vi = 0;
  ASSERT_EQ(Open("ok", &vi), VI_SUCCESS);
  // Runs once with each model, each time on a fresh thread that starts COM itself.
  for (const COINIT model : {COINIT_APARTMENTTHREADED, COINIT_MULTITHREADED}) {
    std::thread([&] {
      ASSERT_EQ(CoInitializeEx(nullptr, model), S_OK);
      const auto apartment = qarn::compat::CurrentApartment();
      EXPECT_EQ(NameOf(vi), "ok|0|0|");
      EXPECT_EQ(NameOf(vi), "ok|0|0|");
      // The calls do not change the thread's apartment or add a COM start, so the thread's own
      // CoUninitialize ends COM.
      EXPECT_EQ(qarn::compat::CurrentApartment(), apartment);
      EXPECT_EQ(qarn::compat::ComInitializeCount(), 1u);
      CoUninitialize();
      EXPECT_FALSE(qarn::compat::IsComInitialized());
    }).join();
  }
  EXPECT_EQ(CloseDriverSession<IFakeRoot>(vi), VI_SUCCESS);
}

TEST_F(Sessions, ThreadsOpenUseAndCloseSessionsOfTheirOwnAtOnce) {
  ViSession shared = 0;
  ASSERT_EQ(Open("shared", &shared), VI_SUCCESS);
  std::vector<std::thread> threads;
  // Six threads each open, use and close ten sessions of their own, while all of them also call
  // one shared session.
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 10; ++round) {
        const std::string name = std::string("t").append(std::to_string(t));
        ViSession own = 0;
        ASSERT_EQ(Open(name.c_str(), &own), VI_SUCCESS);
        EXPECT_EQ(NameOf(own), name + "|0|0|");
        EXPECT_EQ(NameOf(shared), "shared|0|0|");
        EXPECT_EQ(CloseDriverSession<IFakeRoot>(own), VI_SUCCESS);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(CloseDriverSession<IFakeRoot>(shared), VI_SUCCESS);
}

TEST_F(Sessions, ALockedSessionHoldsOnlyOtherThreadsCalls) {
  ViSession vi = 0;
  ASSERT_EQ(Open("ok", &vi), VI_SUCCESS);
  ViBoolean hasLock = VI_FALSE;
  ASSERT_EQ(QarnFgen_LockSession(vi, &hasLock), VI_SUCCESS);
  EXPECT_EQ(hasLock, VI_TRUE);
  EXPECT_EQ(NameOf(vi), "ok|0|0|");  // the holder's own calls go on
  std::atomic<bool> done{false};
  // Started while the lock is held, so its call on vi must wait.
  std::thread other([&] {
    EXPECT_EQ(NameOf(vi), "ok|0|0|");
    done = true;
  });
  ViSession second = 0;
  ASSERT_EQ(Open("second", &second), VI_SUCCESS);
  // A session with no lock is not held up by the other session's lock.
  std::thread([&] { EXPECT_EQ(NameOf(second), "second|0|0|"); }).join();  // another session goes on
  EXPECT_EQ(CloseDriverSession<IFakeRoot>(second), VI_SUCCESS);
  // Gives the blocked thread time to finish if the lock were not holding it. done must still be
  // false.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(done);
  EXPECT_EQ(QarnFgen_UnlockSession(vi, &hasLock), VI_SUCCESS);
  EXPECT_EQ(hasLock, VI_FALSE);
  // Unlocking releases the waiting call, so the join returns and done is true.
  other.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(CloseDriverSession<IFakeRoot>(vi), VI_SUCCESS);
}

// Calls on other threads while the session is closed: each reaches the
// object (which a fetched call keeps alive), finds the session gone, or
// (having read the cookie just before the close revoked it) fails to fetch.
TEST_F(Sessions, CallsDuringACloseReachTheObjectOrFindTheSessionGone) {
  // Repeated to give the close several chances to land between a caller's steps.
  for (int round = 0; round < 20; ++round) {
    ViSession vi = 0;
    ASSERT_EQ(Open("ok", &vi), VI_SUCCESS);
    std::atomic<int> calls{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t) {
      callers.emplace_back([&] {
        for (;;) {
          ++calls;
          char name[64] = {};
          const ViStatus status =
              CallMember<&IFakeMembers::get_Name>(vi, Number(ViInt32{1}), TextOut(sizeof name, name));
          // The session is gone, so this caller stops.
          if (status == kInvalidSession) {
            return;
          }
          // kStatusCannotRecover is accepted as the failed-fetch outcome described above. Any
          // other status must be success with the fake's name.
          if (status != kStatusCannotRecover) {
            ASSERT_EQ(status, VI_SUCCESS);
            EXPECT_STREQ(name, "ok|0|0|");
          }
        }
      });
    }
    // Waits until the callers are running before closing, so the close overlaps live calls.
    while (calls < 30) {
      std::this_thread::yield();
    }
    EXPECT_EQ(CloseDriverSession<IFakeRoot>(vi), VI_SUCCESS);
    for (std::thread& caller : callers) {
      caller.join();
    }
  }
}

}  // namespace
