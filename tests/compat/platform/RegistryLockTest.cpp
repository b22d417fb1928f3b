// Writers of one hive in several processes take turns at its lock file,
// and a waiter waits for as long as the holder shows progress.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "compat/base/HResults.h"
#include "compat/platform/ChildProcess.h"
#include "compat/platform/HeldLockFile.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/TempRegistry.h"
#include "compat/registrar/RegistrationTurn.h"
#include "compat/registry/HiveFormat.h"
#include "compat/registry/LockWait.h"
#include "compat/registry/Registry.h"

namespace {

using namespace std::chrono_literals;
using qarn::test::ChildProcess;
using qarn::test::GetString;
using qarn::test::HeldLockFile;
using qarn::test::SetString;
using qarn::test::StartGate;
using qarn::test::TempRegistry;

// Holds a lock that this process's writers or registrations wait for.
class LockHolder {
 public:
  virtual ~LockHolder() = default;
  virtual bool IsHeld() const = 0;
  // Shows those waiting one sign of the holder at work.
  virtual void ShowProgress() = 0;
  virtual void Release() = 0;
};

// Holds a hive's lock file the way a writer in another process does (see
// HeldLockFile). Meanwhile it can finish writes of its own, replacing the
// hive file as such a writer does.
class HiveLockHolder final : public LockHolder {
 public:
  explicit HiveLockHolder(std::filesystem::path hive)
      : hive_(std::move(hive)), lock_(std::filesystem::path(hive_).concat(".lock")) {}

  bool IsHeld() const override { return lock_.IsHeld(); }
  void ShowProgress() override { Write("theirs-" + std::to_string(writes_++)); }
  void Release() override { lock_.Release(); }

  // Adds the value `name` (its own name as text) to the key "Busy".
  void Write(const std::string& name) const {
    qarn::compat::RegistryKey root =
        qarn::compat::ParseHive(TempRegistry::ReadFile(hive_)).value_or(qarn::compat::RegistryKey());
    qarn::compat::CreateKey(root, {"Busy"}).values[name] = qarn::compat::RegistryValue{REG_SZ, name};
    const std::filesystem::path temp = hive_.parent_path() / "holder.tmp";
    TempRegistry::WriteFile(temp, qarn::compat::FormatHive(root));
    std::filesystem::rename(temp, hive_);
  }

 private:
  std::filesystem::path hive_;
  HeldLockFile lock_;
  int writes_ = 0;
};

// A write that waits on the holder; the holder is let go if the write is
// still waiting after the limit, so a write that never gives up fails the
// test instead of hanging it.
LONG Outcome(std::future<LONG>& write, LockHolder& holder, std::chrono::seconds limit = 30s) {
  if (write.wait_for(limit) != std::future_status::ready) {
    ADD_FAILURE() << "the write still waits after " << limit.count() << " s";
    holder.Release();
  }
  return write.get();
}

// The stall bound of this process, shortened for one test.
class StallBound {
 public:
  explicit StallBound(std::chrono::milliseconds bound) { qarn::compat::debug::SetLockStallBound(bound); }
  StallBound(const StallBound&) = delete;
  StallBound& operator=(const StallBound&) = delete;
  ~StallBound() { qarn::compat::debug::SetLockStallBound(qarn::compat::kLockStallBound); }
};

class RegistryLock : public ::testing::Test {
 protected:
  TempRegistry registry_;
};

// Another writer keeps the hive busy for longer than a write once waited in
// all (2 s), finishing writes of its own meanwhile: the write waits its turn,
// and nothing that either of them wrote is lost.
TEST_F(RegistryLock, WriteWaitsForAHolderThatKeepsWriting) {
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "Busy", "before", "before"), ERROR_SUCCESS);
  HiveLockHolder holder(registry_.UserHive());
  ASSERT_TRUE(holder.IsHeld());

  std::promise<void> started;
  auto write = std::async(std::launch::async, [&started] {
    started.set_value();
    return SetString(HKEY_CURRENT_USER, "Busy", "mine", "mine");
  });
  started.get_future().wait();
  std::vector<std::string> names{"before", "mine"};
  for (int i = 0; i < 25; ++i) {
    std::this_thread::sleep_for(100ms);
    names.push_back("theirs-" + std::to_string(i));
    holder.Write(names.back());
  }
  holder.Release();

  EXPECT_EQ(Outcome(write, holder), ERROR_SUCCESS);
  for (const std::string& name : names) {
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Busy", name.c_str()).text, name);
  }
}

// Another writer holds the machine hive's lock file: a write there waits
// without holding up the user hive, which is read and written meanwhile from
// another thread, and goes through once the lock is let go.
TEST_F(RegistryLock, HeldLockFileBlocksNoOtherHive) {
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "Software\\Qarn", "kept", "yes"), ERROR_SUCCESS);
  HiveLockHolder holder(registry_.MachineHive());
  ASSERT_TRUE(holder.IsHeld());

  auto write = std::async(std::launch::async, [] { return SetString(HKEY_LOCAL_MACHINE, "A", "v", "x"); });
  std::this_thread::sleep_for(100ms);  // lets the write meet the held lock first
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Qarn", "kept").text, "yes");
  EXPECT_EQ(SetString(HKEY_CURRENT_USER, "Software\\Qarn", "meanwhile", "yes"), ERROR_SUCCESS);
  // Had the user hive waited for the write, the write would have given up first.
  EXPECT_EQ(write.wait_for(0s), std::future_status::timeout);

  holder.Release();
  EXPECT_EQ(Outcome(write, holder), ERROR_SUCCESS);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "A", "v").text, "x");
}

// A holder that keeps finishing writes is waited for, while one that
// finishes none (stopped, say) gets the write refused once the bound, here
// shortened, has passed with nothing written. The bound is shortened only
// where the write waits for its refusal: a loaded machine can hold a busy
// holder between two writes for longer than a short bound.
TEST_F(RegistryLock, OnlyAStalledHolderRefusesTheWrite) {
  constexpr auto kBound = 400ms;
  const struct {
    const char* holder;
    int writes;  // 10 ms apart, then the lock is let go; none: it is kept
    LONG status;
  } cases[] = {{"keeps writing", 100, ERROR_SUCCESS}, {"stalls", 0, ERROR_LOCK_VIOLATION}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.holder);
    std::optional<StallBound> bound;
    if (test.status != ERROR_SUCCESS) {
      bound.emplace(kBound);
    }
    HiveLockHolder holder(registry_.UserHive());
    ASSERT_TRUE(holder.IsHeld());
    const auto start = std::chrono::steady_clock::now();
    const std::string mine = std::string("while the holder ") + test.holder;
    auto write =
        std::async(std::launch::async, [&mine] { return SetString(HKEY_CURRENT_USER, "Busy", mine.c_str(), mine); });
    for (int i = 0; i < test.writes; ++i) {
      std::this_thread::sleep_for(10ms);
      holder.Write("theirs-" + std::to_string(i));
    }
    if (test.writes > 0) {
      holder.Release();
    }

    EXPECT_EQ(Outcome(write, holder), test.status);
    if (test.status == ERROR_LOCK_VIOLATION) {
      EXPECT_GE(std::chrono::steady_clock::now() - start, kBound);
    }
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Busy", mine.c_str()).status,
              test.status == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
  }
}

// Once the gate opens, rewrites the value "Busy\same" with what it holds,
// back to back for `duration`, with the usual stall bound; 0 when every
// write succeeded.
int WriteUnchanged(const StartGate& gate, std::chrono::milliseconds duration, const std::function<void()>& started) {
  qarn::compat::debug::SetLockStallBound(qarn::compat::kLockStallBound);
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Busy", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    return 1;
  }
  const std::string same = "same";
  const auto write = [&] {
    return RegSetValueExA(key, "same", 0, REG_SZ, reinterpret_cast<const BYTE*>(same.c_str()),
                          static_cast<DWORD>(same.size() + 1)) == ERROR_SUCCESS;
  };
  // A few writes first: a process forked from a large one copies its
  // memory page by page as it first writes there, which slows its first
  // writes far more than the ones that count here.
  for (int i = 0; i < 3; ++i) {
    if (!write()) {
      return 1;
    }
  }
  started();
  if (!gate.Wait()) {
    return 1;
  }
  const auto end = std::chrono::steady_clock::now() + duration;
  do {
    if (!write()) {
      return 1;
    }
  } while (std::chrono::steady_clock::now() < end);
  RegCloseKey(key);
  return 0;
}

// Holds the hive's lock file and finishes nothing until it is killed.
int HoldAndStop(const std::filesystem::path& hive, const std::function<void()>& started) {
  const HiveLockHolder holder(hive);
  if (!holder.IsHeld()) {
    return 1;
  }
  started();
  for (;;) {
    ::pause();
  }
}

// A user hive large enough that each write there holds its lock far longer
// than a writer takes between two writes, yet well inside the stall bound
// on either build, with "Busy\same" = "same".
void FillHive(const std::filesystem::path& hive) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kValues = 2000;  // each costs several times more there
#else
  constexpr int kValues = 20000;
#endif
  qarn::compat::RegistryKey root;
  qarn::compat::RegistryKey& filler = qarn::compat::CreateKey(root, {"Filler"});
  for (int i = 0; i < kValues; ++i) {
    filler.values["value " + std::to_string(i)] = qarn::compat::RegistryValue{REG_SZ, std::string(32, 'x')};
  }
  qarn::compat::CreateKey(root, {"Busy"}).values["same"] = qarn::compat::RegistryValue{REG_SZ, "same"};
  TempRegistry::WriteFile(hive, qarn::compat::FormatHive(root));
}

// Other processes keep the hive's lock busy with writes that change nothing
// (so the hive file never changes): each of them finishing is progress, and
// the write waits its turn. A holder that finishes nothing gets the write
// refused after the bound, shortened for that case alone (see
// OnlyAStalledHolderRefusesTheWrite). A lock file with odd content (of
// another tool, say) counts from 0.
TEST_F(RegistryLock, HoldersThatFinishWritesOfNoChangeAreWaitedFor) {
  constexpr auto kBound = 200ms;
  const struct {
    const char* holders;
    int unchangedWriters;
    const char* lockFileText;
    LONG status;
  } cases[] = {
      {"write nothing new", 3, "", ERROR_SUCCESS},
      {"write nothing new into an odd lock file", 3, "odd\n", ERROR_SUCCESS},
      {"hold the lock and stop", 0, "", ERROR_LOCK_VIOLATION},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.holders);
    const TempRegistry registry;
    FillHive(registry.UserHive());
    TempRegistry::WriteFile(std::filesystem::path(registry.UserHive()).concat(".lock"), test.lockFileText);
    const StartGate gate;
    std::vector<std::unique_ptr<ChildProcess>> holders;
    for (int i = 0; i < test.unchangedWriters; ++i) {
      holders.push_back(std::make_unique<ChildProcess>(
          [&](const std::function<void()>& started) { return WriteUnchanged(gate, 5 * kBound, started); }));
    }
    if (test.unchangedWriters == 0) {
      holders.push_back(std::make_unique<ChildProcess>(
          [&](const std::function<void()>& started) { return HoldAndStop(registry.UserHive(), started); }));
    }
    for (const auto& holder : holders) {
      ASSERT_TRUE(holder->WaitStarted());
    }

    std::optional<StallBound> bound;
    if (test.status != ERROR_SUCCESS) {
      bound.emplace(kBound);
    }
    gate.Open(holders.size());
    auto write = std::async(std::launch::async, [] { return SetString(HKEY_CURRENT_USER, "Busy", "mine", "mine"); });
    if (write.wait_for(60s) != std::future_status::ready) {
      ADD_FAILURE() << "the write still waits after 60 s";
      for (const auto& holder : holders) {
        holder->Kill();
      }
    }
    const LONG status = write.get();
    for (const auto& holder : holders) {
      if (test.unchangedWriters == 0) {
        holder->Kill();
      } else {
        EXPECT_EQ(holder->Wait(), 0);
      }
    }
    EXPECT_EQ(status, test.status);
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Busy", "mine").status,
              test.status == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
  }
}

// Holds a hive's lock file and shows progress only by raising its count, as
// a holder of this build does (FileLock::RaiseFinishCount): the hive file
// never changes.
class CountingHolder final : public LockHolder {
 public:
  explicit CountingHolder(const std::filesystem::path& hive) : lock_(std::filesystem::path(hive).concat(".lock")) {}

  bool IsHeld() const override { return lock_.IsHeld(); }
  void ShowProgress() override { EXPECT_TRUE(lock_.RaiseFinishCount()); }
  void Release() override { lock_.Release(); }

 private:
  HeldLockFile lock_;
};

// Holds the registration turn in a thread of its own, as a registration at
// work does: each sign of progress is one hive write made in the turn.
class TurnHolder final : public LockHolder {
 public:
  TurnHolder() : thread_([this] { Hold(); }) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return entered_; });
  }
  ~TurnHolder() override { Release(); }
  TurnHolder(const TurnHolder&) = delete;
  TurnHolder& operator=(const TurnHolder&) = delete;

  bool IsHeld() const override {
    const std::lock_guard lock(mutex_);
    return held_;
  }

  void ShowProgress() override {
    std::unique_lock lock(mutex_);
    const int asked = ++asked_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return done_ == asked || !held_; });
  }

  void Release() override {
    {
      const std::lock_guard lock(mutex_);
      letGo_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
      thread_.join();
    }
  }

 private:
  void Hold() {
    qarn::compat::InRegistrationTurn([this] {
      std::unique_lock lock(mutex_);
      entered_ = held_ = true;
      changed_.notify_all();
      for (;;) {
        changed_.wait(lock, [this] { return letGo_ || done_ < asked_; });
        if (done_ == asked_) {
          held_ = false;
          return S_OK;
        }
        const std::string name = "theirs-" + std::to_string(done_);
        lock.unlock();
        EXPECT_EQ(SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Holder", name.c_str(), name), ERROR_SUCCESS);
        lock.lock();
        ++done_;
        changed_.notify_all();
      }
    });
    const std::lock_guard lock(mutex_);
    entered_ = true;  // also when the turn was refused: then it was never held
    changed_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool held_ = false;
  bool letGo_ = false;
  int asked_ = 0;
  int done_ = 0;
  std::thread thread_;  // last, so that it starts with the rest made
};

constexpr unsigned kBoundLooks = 24;                          // the stall bound
constexpr unsigned kLooksPerStep = 3;                         // between two signs of progress
constexpr unsigned kSteps = 3 * kBoundLooks / kLooksPerStep;  // three bounds' worth

// Moves a holder in lockstep with the one waiter of this process: between
// two of its looks (in place of the lock's pause), the holder shows
// progress after every kLooksPerStep-th look for kSteps steps, then lets go
// or stops. The stall bound counts looks meanwhile, so no clock decides.
class Lockstep {
 public:
  Lockstep(LockHolder& holder, bool letsGo) : holder_(holder), letsGo_(letsGo) {
    qarn::compat::debug::SetLockStallLooks(kBoundLooks);
    qarn::compat::debug::SetLockPause([this] { Step(); });
  }
  Lockstep(const Lockstep&) = delete;
  Lockstep& operator=(const Lockstep&) = delete;
  ~Lockstep() {
    qarn::compat::debug::SetLockPause({});
    qarn::compat::debug::SetLockStallLooks(0);
  }

  // Read once the waiter is done.
  unsigned Steps() const { return steps_; }
  unsigned LooksSinceProgress() const { return looksSinceProgress_; }

 private:
  void Step() {
    ++looks_;
    ++looksSinceProgress_;
    if (steps_ < kSteps && looks_ % kLooksPerStep == 0) {
      holder_.ShowProgress();
      ++steps_;
      looksSinceProgress_ = 0;
    } else if (steps_ == kSteps && letsGo_) {
      holder_.Release();
    }
  }

  LockHolder& holder_;
  bool letsGo_;
  unsigned looks_ = 0;
  unsigned steps_ = 0;
  unsigned looksSinceProgress_ = 0;  // looks made after the last sign
};

// A holder that other writers or registrations of this process wait for,
// the way they wait for it, and what such a waiter gets when refused.
struct WaitCase {
  const char* holder;
  std::function<std::unique_ptr<LockHolder>(const TempRegistry&)> hold;
  std::function<int32_t()> wait;
  int32_t refused;
};

int32_t WriteMine() { return SetString(HKEY_CURRENT_USER, "Busy", "mine", "mine"); }

const WaitCase kWaitCases[] = {
    {"finishes writes",
     [](const TempRegistry& registry) { return std::make_unique<HiveLockHolder>(registry.UserHive()); }, WriteMine,
     ERROR_LOCK_VIOLATION},
    {"only raises its count",
     [](const TempRegistry& registry) { return std::make_unique<CountingHolder>(registry.UserHive()); }, WriteMine,
     ERROR_LOCK_VIOLATION},
    {"holds the registration turn and writes", [](const TempRegistry&) { return std::make_unique<TurnHolder>(); },
     [] { return qarn::compat::InRegistrationTurn([] { return WriteMine() == ERROR_SUCCESS ? S_OK : E_FAIL; }); },
     HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION)},
};

// The stall bound counts from the holder's last sign of progress: while the
// holder shows one every few looks, the waiter waits through three bounds'
// worth of looks and is served once the holder lets go; once the holder
// stops, the waiter is refused a whole bound after the last sign, with
// nothing written. Signs are finished writes (a new hive file), a raised
// count alone (the hive file as it was), or a turn holder's hive writes,
// the only thing that waiters for the turn watch.
TEST_F(RegistryLock, WaitLastsAsLongAsTheHolderShowsProgress) {
  for (const WaitCase& test : kWaitCases) {
    for (const bool letsGo : {true, false}) {
      SCOPED_TRACE(std::string("a holder that ") + test.holder + (letsGo ? ", then lets go" : ", then stops"));
      const TempRegistry registry;
      const std::unique_ptr<LockHolder> holder = test.hold(registry);
      ASSERT_TRUE(holder->IsHeld());
      const Lockstep lockstep(*holder, letsGo);
      std::future<int32_t> waiter = std::async(std::launch::async, test.wait);
      const int32_t status = Outcome(waiter, *holder);

      EXPECT_EQ(lockstep.Steps(), kSteps) << "the waiter gave up while its holder showed progress";
      if (!letsGo) {
        EXPECT_EQ(lockstep.LooksSinceProgress(), kBoundLooks);
      }
      EXPECT_EQ(status, letsGo ? ERROR_SUCCESS : test.refused);
      EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Busy", "mine").status, letsGo ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    }
  }
}

}  // namespace
