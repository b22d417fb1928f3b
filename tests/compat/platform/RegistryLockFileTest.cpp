// The registry folder's lock files as files: never followed when they are
// links, never lost to a removal; each writer's temporary file its own, and
// those of dead writers removed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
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
#include "compat/registry/HiveTemp.h"
#include "compat/registry/LockWait.h"
#include "compat/registry/Registry.h"
#include "support/ScopedEnv.h"
#include "util/fd/UniqueFd.h"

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

// A registry folder with the temporary files of user-hive writers that died
// before their rename (one a link to a file that must keep its bytes), spread
// among `unrelated` other files, and files of names near theirs that are no
// strays of that hive: an earlier build's `.user.hive.tmp` among them.
class DeadWritersFolder {
 public:
  DeadWritersFolder(const std::filesystem::path& dir, int unrelated) : dir_(dir), unrelated_(unrelated) {
    TempRegistry::WriteFile(Victim(), kVictimText);
    for (const char* name : kKept) {
      TempRegistry::WriteFile(dir_ / name, "not a stray of this hive");
    }
    // Spread, so that any order of listing meets some of them late.
    for (int i = 0; i <= unrelated; ++i) {
      if (i % kStrayEvery == 0) {
        strays_.push_back(dir_ / (".user.hive." + std::to_string(4000 + i) + "-" + std::to_string(i % 7) + ".tmp"));
        if (strays_.size() % 2 == 1) {
          std::filesystem::create_symlink(Victim(), strays_.back());
        } else {
          TempRegistry::WriteFile(strays_.back(), "half a hive");
        }
      }
      if (i < unrelated) {
        TempRegistry::WriteFile(dir_ / ("unrelated-" + std::to_string(i)), "");
      }
    }
  }

  const std::vector<std::filesystem::path>& Strays() const { return strays_; }

  // Every stray gone (a link removed, not followed), all else kept, and
  // nothing added but the hive and its lock file.
  void ExpectOnlyStraysGone() const {
    for (const std::filesystem::path& stray : strays_) {
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(stray))) << stray;
    }
    for (const char* name : kKept) {
      EXPECT_TRUE(std::filesystem::exists(dir_ / name)) << name;
    }
    EXPECT_EQ(TempRegistry::ReadFile(Victim()), kVictimText);
    const auto entries = std::distance(std::filesystem::directory_iterator(dir_), {});
    EXPECT_EQ(static_cast<std::size_t>(entries), unrelated_ + std::size(kKept) + 3)
        << "besides the victim: user.hive and user.hive.lock";
  }

 private:
  static constexpr int kStrayEvery = 150;
  static constexpr const char* kKept[] = {".user.hive.tmp", ".machine.hive.1-1.tmp", ".user.hive.mine.tmp"};

  std::filesystem::path Victim() const { return dir_ / "victim.txt"; }

  std::filesystem::path dir_;
  std::size_t unrelated_;
  std::vector<std::filesystem::path> strays_;
};

// More files than a write ever looked at before (1,024).
constexpr int kCrowd = 2000;

// Whether a write makes its temporary file unnamed (O_TMPFILE), or named at
// once as where the file system has no unnamed files.
struct RouteCase {
  const char* name;
  bool unnamed;
};

constexpr RouteCase kRoutes[] = {
    {"unnamed temporary files", true},
    {"named temporary files", false},
};

// Runs `write` in a process of its own, whose first registry change it is;
// the child's exit code is the write's status.
int WriteInNewProcess(const std::function<LONG()>& write) {
  ChildProcess child([&](const std::function<void()>&) { return static_cast<int>(write()); });
  return child.Wait();
}

// Beside a crowd of other files, the strays of dead writers all go with the
// first change a new process makes to that hive, along either route, and
// the write leaves no temporary file of its own.
TEST_F(RegistryLockFile, StraysOfDeadWritersInACrowdedFolderGoWithANewProcessWrite) {
  for (const RouteCase& route : kRoutes) {
    SCOPED_TRACE(route.name);
    const TempRegistry registry;
    const DeadWritersFolder folder(registry.Dir(), kCrowd);
    ASSERT_GT(folder.Strays().size(), 10u);
    EXPECT_EQ(WriteInNewProcess([&] {
                compat::debug::SetUnnamedTemps(route.unnamed);
                return SetString(HKEY_CURRENT_USER, "Software\\Qarn", "v", "x");
              }),
              ERROR_SUCCESS);
    folder.ExpectOnlyStraysGone();
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Qarn", "v").text, "x");
  }
}

// The folder is looked through once per process and hive: a stray that
// shows up after a process's first change stays through its later changes
// and goes with the next process that changes the hive.
TEST_F(RegistryLockFile, StraysGoOncePerProcess) {
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "Software\\Qarn", "v", "1"), ERROR_SUCCESS);
  const DeadWritersFolder folder(registry_.Dir(), 0);
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "Software\\Qarn", "v", "2"), ERROR_SUCCESS);
  for (const std::filesystem::path& stray : folder.Strays()) {
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(stray))) << stray;
  }
  EXPECT_EQ(WriteInNewProcess([] { return SetString(HKEY_CURRENT_USER, "Software\\Qarn", "v", "3"); }), ERROR_SUCCESS);
  folder.ExpectOnlyStraysGone();
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Qarn", "v").text, "3");
}

// A writer at work, as another process sees it: the user hive's lock file
// locked, the folder's mark set where the writer's build sets one, and its
// temporary file in the folder.
class WriterAtWork {
 public:
  WriterAtWork(const std::filesystem::path& dir, bool marks, const std::string& temp)
      : lockFile_(::open((dir / "user.hive.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)),
        folder_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
        temp_(dir / temp) {
    held_ = ::flock(lockFile_.Fd(), LOCK_EX | LOCK_NB) == 0;
    if (marks) {
      struct flock mark {};
      mark.l_type = F_RDLCK;
      mark.l_whence = SEEK_SET;
      mark.l_start = static_cast<off_t>(compat::FolderMarkOf("user.hive.lock"));
      mark.l_len = 1;
      held_ = held_ && ::fcntl(folder_.Fd(), F_OFD_SETLK, &mark) == 0;
    }
    TempRegistry::WriteFile(temp_, "a hive being written");
  }

  bool IsHeld() const { return held_; }
  bool TempIntact() const { return TempRegistry::ReadFile(temp_) == "a hive being written"; }

 private:
  util::UniqueFd lockFile_;
  util::UniqueFd folder_;
  std::filesystem::path temp_;
  bool held_ = false;
};

struct WriterAtWorkCase {
  const char* name;
  bool folderKeepsMarks;
  bool writerMarks;
  std::string temp;
  LONG newcomerGets;
};

// No writer's temporary file is taken by another, whoever writes beside it
// once its lock file is removed: a newcomer that meets the folder's mark
// gives up; one beside a build that sets no mark writes, and its look
// through the folder passes over that build's `.user.hive.tmp`; where the
// folder keeps no marks, the lock file alone excluded, so a newcomer writes
// beside the writer at work and looks through nothing.
TEST_F(RegistryLockFile, NoWriterAtWorkLosesItsTemporaryFile) {
  const std::string ownTemp = ".user.hive." + std::to_string(::getpid()) + "-999999.tmp";
  const WriterAtWorkCase cases[] = {
      {"a writer with the folder's mark", true, true, ownTemp, ERROR_LOCK_VIOLATION},
      {"a writer of a build before the mark", true, false, ".user.hive.tmp", ERROR_SUCCESS},
      {"where the folder keeps no marks", false, false, ownTemp, ERROR_SUCCESS},
  };
  for (const WriterAtWorkCase& test : cases) {
    SCOPED_TRACE(test.name);
    const TempRegistry registry;
    const WriterAtWork writer(registry.Dir(), test.writerMarks, test.temp);
    ASSERT_TRUE(writer.IsHeld());
    ASSERT_EQ(::unlink((registry.Dir() / "user.hive.lock").c_str()), 0);
    EXPECT_EQ(WriteInNewProcess([&] {
                compat::debug::SetFolderMarksKept(test.folderKeepsMarks);
                compat::debug::SetLockStallBound(std::chrono::milliseconds(50));
                return SetString(HKEY_CURRENT_USER, "Software\\Qarn", "v", "x");
              }),
              test.newcomerGets);
    EXPECT_TRUE(writer.TempIntact());
  }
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
