/*
 * Tests the thread's COM initialisation. Repeated calls are counted and answered S_FALSE, and a
 * change of model is refused with RPC_E_CHANGED_MODE. State belongs to each thread, and bad
 * arguments are refused. Each test runs on a new thread, so it starts uninitialised.
 */
#include <gtest/gtest.h>

#include <thread>

#include "compat/Com.h"

namespace {

using qarn::compat::ApartmentKind;

// Each case runs on a fresh thread so that the test thread's state does not
// leak between cases.
template <class Body>
void OnNewThread(Body body) {
  // Joins before returning, so the body has finished before the test goes on or ends.
  std::thread(body).join();
}

TEST(Apartment, RepeatIsCountedAndModelChangeRefused) {
  OnNewThread([] {
    EXPECT_FALSE(qarn::compat::IsComInitialized());
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    // The refused call is not counted: the count checked next is 2, from the two calls that
    // succeeded.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(qarn::compat::ComInitializeCount(), 2u);
    EXPECT_EQ(qarn::compat::CurrentApartment(), ApartmentKind::MultiThreaded);
    CoUninitialize();
    // One uninitialise takes the count from 2 to 1, so the thread stays initialised until the
    // second.
    EXPECT_TRUE(qarn::compat::IsComInitialized());
    CoUninitialize();
    EXPECT_FALSE(qarn::compat::IsComInitialized());
    EXPECT_EQ(qarn::compat::CurrentApartment(), ApartmentKind::None);
    CoUninitialize();  // unbalanced: no effect
    // Once the count is back to zero, a different model may be chosen; CoInitialize asks for the
    // single-threaded one.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(qarn::compat::CurrentApartment(), ApartmentKind::SingleThreaded);
    CoUninitialize();
  });
}

TEST(Apartment, StateIsPerThread) {
  OnNewThread([] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    OnNewThread([] {
      // The inner thread sees none of the outer thread's apartment, so it may choose the other
      // model.
      EXPECT_FALSE(qarn::compat::IsComInitialized());
      EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
      CoUninitialize();
    });
    EXPECT_TRUE(qarn::compat::IsComInitialized());
    CoUninitialize();
  });
}

TEST(Apartment, RefusesBadArguments) {
  OnNewThread([] {
    int reserved = 0;
    // A non-null reserved pointer is refused, and refused calls leave the thread uninitialised, as
    // checked below.
    EXPECT_EQ(CoInitializeEx(&reserved, COINIT_MULTITHREADED), E_INVALIDARG);
    EXPECT_EQ(CoInitializeEx(nullptr, 0x100), E_INVALIDARG);
    EXPECT_FALSE(qarn::compat::IsComInitialized());
  });
}

}  // namespace
