/*
 * Holds the out-of-line parts of the test class: a guard that counts operations in progress and
 * keeps the highest count, a factory for test objects, and the one instantiation of their COM
 * object type.
 */
#include "comface/support/TestFace.h"

#include <gtest/gtest.h>

namespace qarn::test {

TestFace::Running::Running(TestFace& face) : face_(face) {
  const int now = ++face_.atOnce_;
  int most = face_.mostAtOnce_.load();
  // Raises mostAtOnce_ unless another thread stored a higher value; a failed exchange reloads
  // most, so with now 3 and most 2 the loop retries until 3 is stored.
  while (now > most && !face_.mostAtOnce_.compare_exchange_weak(most, now)) {
  }
  if (face_.during_) {
    face_.during_();
  }
}

TestFace::Running::~Running() { --face_.atOnce_; }

compat::ComPtr<TestFaceObject> CreateTestFace(std::shared_ptr<TestDriverHarness> harness) {
  TestFaceObject* made = nullptr;
  const HRESULT hr = TestFaceObject::CreateInstance(&made, std::move(harness));
  EXPECT_EQ(hr, S_OK);
  return compat::ComPtr<TestFaceObject>(made);
}

}  // namespace qarn::test

template class qarn::compat::ComObject<qarn::test::TestFace, qarn::compat::ObjectPolicy::LocksModule>;
