/*
 * The constructor starts COM, creates a ShimmedDriver, takes a reference to it and opens a session
 * on it as IIviDriver. The destructor closes that session before dropping the reference. Tests
 * script the driver and inspect its calls through Driver().
 */
#pragma once
// A session of the IVI-C face whose driver object is the stand-in with all
// the driver's interfaces.

#include <gtest/gtest.h>

#include <string>

#include "compat/object/ComObject.h"
#include "ivic/session/ComStart.h"
#include "ivic/session/Session.h"
#include "ivic/support/ShimmedDriver.h"

namespace qarn::test {

class ShimmedSession {
 public:
  ShimmedSession() {
    EXPECT_EQ(qarn::ivic::EnsureComInitialized(), S_OK);
    EXPECT_EQ(compat::CComObjectNoLock<ShimmedDriver>::CreateInstance(&driver_), S_OK);
    driver_->AddRef();
    // The cast goes through IQARNFgen, matching the interface map, which serves IIviDriver from
    // IQARNFgen.
    EXPECT_EQ(qarn::ivic::CreateSession(static_cast<IIviDriver*>(static_cast<IQARNFgen*>(driver_)), &vi), VI_SUCCESS);
  }
  ~ShimmedSession() {
    EXPECT_EQ(qarn::ivic::CloseSession(vi), VI_SUCCESS);
    driver_->Release();
  }
  ShimmedSession(const ShimmedSession&) = delete;
  ShimmedSession& operator=(const ShimmedSession&) = delete;

  ShimmedDriver& Driver() { return *driver_; }
  const ShimmedDriver& Driver() const { return *driver_; }
  // These return an empty string when no call has been recorded.
  std::string FirstCall() const { return driver_->calls.empty() ? "" : driver_->calls.front(); }
  std::string LastCall() const { return driver_->calls.empty() ? "" : driver_->calls.back(); }

  ViSession vi = 0;

 private:
  compat::CComObjectNoLock<ShimmedDriver>* driver_ = nullptr;
};

}  // namespace qarn::test
