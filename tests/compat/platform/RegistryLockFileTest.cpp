// The registry folder's lock files as files: never followed when they are
// links, never lost to a removal, and each writer's temporary file its own.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "compat/base/HResults.h"
#include "compat/platform/ChildProcess.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/TempRegistry.h"
#include "compat/registrar/RegistrationTurn.h"
#include "compat/registry/FolderMark.h"
#include "compat/registry/LockWait.h"
#include "compat/registry/Registry.h"
#include "support/ScopedEnv.h"

namespace qarn::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kVictimText = "the victim's own bytes\n";

// What a planted link at a lock file points at.
enum class LinkTarget { File, Nothing, DevNull };

struct LinkCase {
  const char* name;
  LinkTarget target;
};

constexpr LinkCase kLinkCases[] = {
    {"to a file", LinkTarget::File},
    {"to nothing", LinkTarget::Nothing},
    {"to /dev/null", LinkTarget::DevNull},
};

// A lock file of the folder and a call that takes it, with what the call
// gives for a lock file that is a link.
struct LockFileCase {
  const char* lockFile;
  std::function<int32_t()> take;
  int32_t refused;
};

// A planted link and what it points at, checked to be as it was.
class PlantedLink {
 public:
  PlantedLink(const std::filesystem::path& dir, const std::filesystem::path& lockFile, LinkTarget target)
      : lockFile_(lockFile) {
    switch (target) {
      case LinkTarget::File:
        target_ = dir / "victim.txt";
        TempRegistry::WriteFile(target_, kVictimText);
        break;
      case LinkTarget::Nothing: target_ = dir / "made-by-nobody"; break;
      case LinkTarget::DevNull: target_ = "/dev/null"; break;
    }
    kind_ = target;
    std::filesystem::create_symlink(target_, lockFile_);
  }

  void ExpectUntouched() const {
    EXPECT_TRUE(std::filesystem::is_symlink(lockFile_));
    if (kind_ == LinkTarget::File) {
      EXPECT_EQ(TempRegistry::ReadFile(target_), kVictimText);
    }
    if (kind_ == LinkTarget::Nothing) {
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target_)));
    }
  }

 private:
  std::filesystem::path lockFile_;
  std::filesystem::path target_;
  LinkTarget kind_ = LinkTarget::File;
};

class RegistryLockFile : public ::testing::Test {
 protected:
  TempRegistry registry_;
};

// A lock file that is a symbolic link, whatever it points at, is refused
// with a status of its own before anything is written: the file it names
// keeps its bytes, a missing one is not made, and nothing is registered.
TEST_F(RegistryLockFile, LinkedLockFilesAreRefusedAndNeverWrittenThrough) {
  const LockFileCase lockFiles[] = {
      {"machine.hive.lock", [] { return SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Qarn", "v", "x"); },
       ERROR_STOPPED_ON_SYMLINK},
      {"user.hive.lock", [] { return SetString(HKEY_CURRENT_USER, "Software\\Qarn", "v", "x"); },
       ERROR_STOPPED_ON_SYMLINK},
      {"registration.lock",
       [] {
         return compat::InRegistrationTurn([] { return SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Qarn", "v", "x"); });
       },
       HRESULT_FROM_WIN32(ERROR_STOPPED_ON_SYMLINK)},
  };
  for (const LockFileCase& lockFile : lockFiles) {
    for (const LinkCase& link : kLinkCases) {
      SCOPED_TRACE(std::string(lockFile.lockFile) + " " + link.name);
      const TempRegistry registry;
      const PlantedLink planted(registry.Dir(), registry.Dir() / lockFile.lockFile, link.target);
      EXPECT_EQ(lockFile.take(), lockFile.refused);
      planted.ExpectUntouched();
      EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Qarn", "v").status, ERROR_FILE_NOT_FOUND);
      EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Qarn", "v").status, ERROR_FILE_NOT_FOUND);
    }
  }
}

// Only the lock file itself is never followed: a registry folder reached
// through a link (~/.config on another disk, say) works as before.
TEST_F(RegistryLockFile, FolderReachedThroughALinkWorks) {
  const std::filesystem::path real = registry_.Dir() / "real";
  const std::filesystem::path linked = registry_.Dir() / "linked";
  std::filesystem::create_directory(real);
  std::filesystem::create_directory_symlink(real, linked);
  const ScopedEnv folder("QARN_REGISTRY_DIR", linked.c_str());

  EXPECT_EQ(compat::InRegistrationTurn([] { return SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Qarn", "v", "x"); }),
            ERROR_SUCCESS);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Qarn", "v").text, "x");
  for (const char* lockFile : {"machine.hive.lock", "registration.lock"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(real / lockFile))) << lockFile;
  }
}

// The folder's marks of its three lock files are three bytes apart, so a
// registration's own hive writes never meet its turn's mark.
TEST(FolderMark, EachLockFileOfTheFolderHasAByteOfItsOwn) {
  EXPECT_NE(compat::FolderMarkOf("registration.lock"), compat::FolderMarkOf("machine.hive.lock"));
  EXPECT_NE(compat::FolderMarkOf("registration.lock"), compat::FolderMarkOf("user.hive.lock"));
  EXPECT_NE(compat::FolderMarkOf("machine.hive.lock"), compat::FolderMarkOf("user.hive.lock"));
}

// Temporary files of writers that died before their rename (a name of
// this hive's pattern, a link among them) go with the next write there;
// the link is removed, not followed. What is not of that pattern stays.
TEST_F(RegistryLockFile, StrayTemporaryFilesOfDeadWritersGo) {
  const std::filesystem::path victim = registry_.Dir() / "victim.txt";
  TempRegistry::WriteFile(victim, kVictimText);
  const std::filesystem::path strays[] = {registry_.Dir() / ".user.hive.4242-0.tmp",
                                          registry_.Dir() / ".user.hive.17-3.tmp"};
  TempRegistry::WriteFile(strays[0], "half a hive");
  std::filesystem::create_symlink(victim, strays[1]);
  const std::filesystem::path kept[] = {registry_.Dir() / ".user.hive.tmp", registry_.Dir() / ".machine.hive.1-1.tmp",
                                        registry_.Dir() / ".user.hive.mine.tmp"};
  for (const std::filesystem::path& file : kept) {
    TempRegistry::WriteFile(file, "not a stray of this hive");
  }

  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "Software\\Qarn", "v", "x"), ERROR_SUCCESS);

  for (const std::filesystem::path& stray : strays) {
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(stray))) << stray;
  }
  for (const std::filesystem::path& file : kept) {
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
  EXPECT_EQ(TempRegistry::ReadFile(victim), kVictimText);
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Qarn", "v").text, "x");
}

// One flag per write a child process makes, set when the write returned 0;
// shared with the children, so the test sees what each write gave.
class SharedFlags {
 public:
  explicit SharedFlags(std::size_t count)
      : size_(count),
        flags_(static_cast<std::atomic<char>*>(
            ::mmap(nullptr, count, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0))) {}
  SharedFlags(const SharedFlags&) = delete;
  SharedFlags& operator=(const SharedFlags&) = delete;
  ~SharedFlags() {
    if (IsMapped()) {
      ::munmap(flags_, size_);
    }
  }

  bool IsMapped() const { return flags_ != MAP_FAILED; }
  void Set(std::size_t i) { flags_[i].store(1); }
  bool Get(std::size_t i) const { return flags_[i].load() != 0; }

 private:
  std::size_t size_;
  std::atomic<char>* flags_;
};

constexpr int kWriters = 4;
constexpr int kWritesEach = 150;

std::string ValueName(int writer, int write) { return "w" + std::to_string(writer) + "-" + std::to_string(write); }

// Once the gate opens, writes values of its own into the user hive, each
// into the hive as it then is, flagging those that returned 0.
int WriteOwnValues(const StartGate& gate, int writer, SharedFlags& returned, const std::function<void()>& started) {
  compat::debug::SetLockStallBound(compat::kLockStallBound);
  started();
  if (!gate.Wait()) {
    return 1;
  }
  for (int i = 0; i < kWritesEach; ++i) {
    const std::string name = ValueName(writer, i);
    if (SetString(HKEY_CURRENT_USER, "Software\\Qarn", name.c_str(), name) == ERROR_SUCCESS) {
      returned.Set(static_cast<std::size_t>(writer * kWritesEach + i));
    }
  }
  return 0;
}

// Writers in processes of their own, beside a loop that removes the hive's
// lock file again and again (as `rm` of the files the folder keeps would):
// every write that returned 0 is in the hive at the end, and every write
// returns 0.
TEST_F(RegistryLockFile, WritersBesideARemovedLockFileLoseNoWrite) {
  SharedFlags returned(kWriters * kWritesEach);
  ASSERT_TRUE(returned.IsMapped());
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "Software\\Qarn", "before", "before"), ERROR_SUCCESS);
  const StartGate gate;
  std::vector<std::unique_ptr<ChildProcess>> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    writers.push_back(std::make_unique<ChildProcess>(
        [&, writer](const std::function<void()>& started) { return WriteOwnValues(gate, writer, returned, started); }));
  }
  for (const auto& writer : writers) {
    ASSERT_TRUE(writer->WaitStarted());
  }

  std::atomic<bool> writing{true};
  std::thread remover([&] {
    const std::filesystem::path lockFile = std::filesystem::path(registry_.UserHive()).concat(".lock");
    while (writing) {
      ::unlink(lockFile.c_str());
      std::this_thread::sleep_for(1ms);
    }
  });
  gate.Open(writers.size());
  for (const auto& writer : writers) {
    EXPECT_EQ(writer->Wait(), 0);
  }
  writing = false;
  remover.join();

  int lost = 0;
  int refused = 0;
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int i = 0; i < kWritesEach; ++i) {
      const std::string name = ValueName(writer, i);
      if (!returned.Get(static_cast<std::size_t>(writer * kWritesEach + i))) {
        ++refused;
      } else if (GetString(HKEY_CURRENT_USER, "Software\\Qarn", name.c_str()).text != name) {
        ++lost;
      }
    }
  }
  EXPECT_EQ(lost, 0) << "writes that returned 0 and are not in the hive";
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Qarn", "before").text, "before");
}

}  // namespace
}  // namespace qarn::test
