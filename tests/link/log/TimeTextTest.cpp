// TimeText, the asctime layout without its line end.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

#include "link/log/LogWriter.h"

namespace qarn::test {

using namespace link;
namespace {

// Saves TZ before each test and restores it afterwards, so a zone chosen with UseZone never
// carries over into later tests.
class TimeTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because the pointer that getenv returns need not stay valid once setenv
    // changes TZ.
    if (const char* tz = std::getenv("TZ")) saved_ = tz, hadTz_ = true;
  }
  void TearDown() override {
    if (hadTz_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    // tzset makes the new TZ take effect, because localtime_r is not required to read TZ again by
    // itself.
    tzset();
  }

 private:
  std::string saved_;
  bool hadTz_ = false;
};

TEST_F(TimeTextTest, FixedTimesInUtc) {
  UseZone("UTC0");
  EXPECT_EQ(TimeText(0), "Thu Jan  1 00:00:00 1970");
  EXPECT_EQ(TimeText(1000000000), "Sun Sep  9 01:46:40 2001");
  EXPECT_EQ(TimeText(1700000000), "Tue Nov 14 22:13:20 2023");
  EXPECT_EQ(TimeText(951782400), "Tue Feb 29 00:00:00 2000");
}

TEST_F(TimeTextTest, UsesTheLocalZone) {
  UseZone("XST-5");  // five hours east of UTC, no daylight saving
  EXPECT_EQ(TimeText(0), "Thu Jan  1 05:00:00 1970");
}

TEST_F(TimeTextTest, MatchesAsctimeWithoutLineEnd) {
  UseZone("EST5EDT,M3.2.0,M11.1.0");
  // Steps of 37 days and 3671 s give about 1250 sample times, each at a different time of day, and
  // they cross daylight-saving changes; the bound lies beyond the 32-bit time_t range.
  for (std::time_t t = 0; t < 4'000'000'000; t += 86'400 * 37 + 3'671) {
    std::tm tm{};
    ASSERT_NE(localtime_r(&t, &tm), nullptr);
    char buf[64];
    ASSERT_NE(asctime_r(&tm, buf), nullptr);
    std::string expected(buf);
    ASSERT_EQ(expected.back(), '\n');
    expected.pop_back();
    ASSERT_EQ(TimeText(t), expected) << t;
  }
}

TEST_F(TimeTextTest, NowHasTheAsctimeLength) {
  const std::string now = TimeText();
  // The current time cannot be predicted, so only the layout is checked: 24 characters, as in "Thu
  // Jan  1 00:00:00 1970", with colons at 13 and 16.
  EXPECT_EQ(now.size(), 24u) << now;
  EXPECT_EQ(now[3], ' ');
  EXPECT_EQ(now[13], ':');
  EXPECT_EQ(now[16], ':');
}

}  // namespace
}  // namespace qarn::test
