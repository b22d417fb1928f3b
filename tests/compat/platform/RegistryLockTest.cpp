// Writers of one hive in several processes take turns at its lock file.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "compat/platform/ChildProcess.h"
#include "compat/platform/HeldLockFile.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/TempRegistry.h"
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

// Holds a hive's lock file the way a writer in another process does (see
// HeldLockFile). Meanwhile it can finish writes of its own, replacing the
// hive file as such a writer does.
class HiveLockHolder {
 public:
  explicit HiveLockHolder(std::filesystem::path hive)
      : hive_(std::move(hive)), lock_(std::filesystem::path(hive_).concat(".lock")) {}

  bool IsHeld() const { return lock_.IsHeld(); }
  void Release() { lock_.Release(); }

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
};

// A write that waits on the holder; the holder is let go if the write is
// still waiting after the limit, so a write that never gives up fails the
// test instead of hanging it.
LONG Outcome(std::future<LONG>& write, HiveLockHolder& holder, std::chrono::seconds limit = 30s) {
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

}  // namespace
