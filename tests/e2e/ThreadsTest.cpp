// Eight threads on one driver object through the COM face: the object's
// lock serialises them, so every call succeeds and every value read back is
// one that some thread wrote.

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "support/RegisteredDriver.h"

namespace qarn::test {
namespace {

using ThreadsTest = DriverTest;

TEST_F(ThreadsTest, EightThreadsOnOneObjectLoseNothing) {
  ASSERT_EQ(Open(), S_OK);
  constexpr int kThreads = 8;
  constexpr int kRounds = 25;
  const compat::ComPtr<IQARNFgenStandardWaveform> waveform = Get<IQARNFgenStandardWaveform>();
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      EnsureDriverRegistered();
      const compat::Bstr channel = compat::Bstr::FromUtf8("CH" + std::to_string(t + 1));
      for (int round = 0; round < kRounds; ++round) {
        const double written = 1000.0 * (t + 1) + round;
        double read = 0.0;
        if (waveform->put_Frequency(channel.Get(), written) != S_OK ||
            waveform->get_Frequency(channel.Get(), &read) != S_OK || read != written) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failures.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    const compat::Bstr channel = compat::Bstr::FromUtf8("CH" + std::to_string(t + 1));
    double read = 0.0;
    EXPECT_EQ(waveform->get_Frequency(channel.Get(), &read), S_OK);
    EXPECT_EQ(read, 1000.0 * (t + 1) + kRounds - 1);
  }
}

}  // namespace
}  // namespace qarn::test
