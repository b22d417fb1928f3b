/*
 * Wraps one IVI-C session around a fake driver object made in-process, with no module
 * registration. The constructor starts COM on the thread, creates and holds the object and
 * registers it as a session. The destructor closes the session before releasing the object.
 * ErrorOf and PlantError read and set the recorded error of any session.
 */
#pragma once
// A session of the IVI-C face whose driver object is a fake.

#include <gtest/gtest.h>

#include "compat/ivi/IviSession.h"
#include "compat/object/ComObject.h"
#include "ivic/session/ComStart.h"
#include "ivic/session/Session.h"
#include "ivic/support/FakeDriver.h"

namespace qarn::test {

class FakeSession {
 public:
  FakeSession() {
    EXPECT_EQ(qarn::ivic::EnsureComInitialized(), S_OK);
    compat::CComObjectNoLock<FakeDriver>* made = nullptr;
    EXPECT_EQ(compat::CComObjectNoLock<FakeDriver>::CreateInstance(&made), S_OK);
    // Held by this instance until the destructor releases it.
    made->AddRef();
    driver_ = made;
    EXPECT_EQ(qarn::ivic::CreateSession(static_cast<IFakeMembers*>(driver_), &vi), VI_SUCCESS);
  }
  ~FakeSession() {
    // A session that failed to be created stays 0 and is not closed.
    if (vi != 0) {
      (void)qarn::ivic::CloseSession(vi);
    }
    driver_->Release();
  }
  FakeSession(const FakeSession&) = delete;
  FakeSession& operator=(const FakeSession&) = delete;

  FakeDriver& Driver() { return *driver_; }

  // The recorded error of a session.
  static std::pair<ViStatus, std::string> ErrorOf(ViSession session) {
    // The status of the query is ignored. If nothing is written, the pair is 0 and an empty
    // string.
    ViStatus code = 0;
    char text[512] = {};
    (void)IviSession_GetError(session, sizeof text, &code, text);
    return {code, text};
  }
  std::pair<ViStatus, std::string> Error() const { return ErrorOf(vi); }
  void PlantError() const { (void)IviSession_SetError(vi, 0x12345, "planted"); }

  ViSession vi = 0;

 private:
  compat::CComObjectNoLock<FakeDriver>* driver_ = nullptr;
};

}  // namespace qarn::test
