/*
 * Exercises the registry layer through its Win32-style calls, with each test given a fresh folder
 * by the fixture's TempRegistry member. Values are written and read through SetString and
 * GetString, or through raw Reg* calls where sizes, handles or return codes are under test.
 * ReloadRegistry and direct edits of the hive files show what survives on disk and how a replaced
 * or damaged file is handled. Other tests cover case-insensitive names, the merged classes view,
 * where the folder comes from in the environment, and concurrent writers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/TempRegistry.h"
#include "compat/registry/HiveFormat.h"
#include "compat/registry/Registry.h"
#include "support/FifoGuard.h"
#include "support/ScopedEnv.h"

namespace {

using qarn::test::GetString;
using qarn::test::SetString;
using qarn::test::TempRegistry;

// Each test gets its own TempRegistry, so hives start absent and one test's keys never reach
// another.
class Registry : public ::testing::Test {
 protected:
  // Wraps a key that the test opens and closes it at the end.
  struct Key {
    HKEY handle = nullptr;
    // Closes on scope exit even when an ASSERT returns early; a handle still null because the open
    // failed is passed to RegCloseKey as well.
    ~Key() { RegCloseKey(handle); }
  };

  // Returns the immediate subkey names of root\path in enumeration order, or an empty list when
  // the key cannot be opened.
  static std::vector<std::string> Subkeys(HKEY root, const char* path) {
    Key key;
    std::vector<std::string> names;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key.handle) != ERROR_SUCCESS) {
      return names;
    }
    char name[256];
    // RegEnumKeyExA treats size as the buffer's capacity on input and overwrites it with the
    // name's length, so the loop resets it before every index.
    DWORD size = sizeof name;
    for (DWORD i = 0; RegEnumKeyExA(key.handle, i, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, size = sizeof name) {
      // size now holds the length without the terminator, so it builds the string directly without
      // scanning for NUL.
      names.emplace_back(name, size);
    }
    return names;
  }

  TempRegistry registry_;
};

// Spellings differ between writing and reading on purpose, which shows that key and value names
// match in any case.
TEST_F(Registry, ValuesAreReadBackAfterAReload) {
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", "IviStandardRootDir", "/opt/ivi", REG_EXPAND_SZ),
            ERROR_SUCCESS);
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "Software\\Qarn", nullptr, "default text"), ERROR_SUCCESS);
  qarn::compat::ReloadRegistry();

  const auto root = GetString(HKEY_LOCAL_MACHINE, "software\\ivi", "ivistandardrootdir");
  EXPECT_EQ(root.status, ERROR_SUCCESS);
  EXPECT_EQ(root.text, "/opt/ivi");
  // The REG_EXPAND_SZ type survives the reload, and the text comes back unexpanded.
  EXPECT_EQ(root.type, REG_EXPAND_SZ);
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Qarn", "").text, "default text");
  // A key written under the user hive is absent from the machine hive.
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "Software\\Qarn", "").status, ERROR_FILE_NOT_FOUND);

  // Parses the machine hive file itself to show the key reached the disk under the spelling it was
  // written with.
  const auto machine = qarn::compat::ParseHive(TempRegistry::ReadFile(registry_.MachineHive()));
  ASSERT_TRUE(machine.has_value());
  EXPECT_NE(qarn::compat::FindKey(*machine, {"SOFTWARE", "IVI"}), nullptr);
}

TEST_F(Registry, QueryReportsTheSizeItNeeds) {
  // "abc" is stored with its terminator, so every case below reports a size of 4.
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "K", "v", "abc"), ERROR_SUCCESS);
  Key key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "K", 0, KEY_READ, &key.handle), ERROR_SUCCESS);
  const struct {
    DWORD size;
    bool withBuffer;
    LONG status;
  } cases[] = {
      {0, false, ERROR_SUCCESS}, {3, true, ERROR_MORE_DATA}, {4, true, ERROR_SUCCESS}, {100, true, ERROR_SUCCESS}};
  for (const auto& test : cases) {
    char buffer[100] = "untouched";
    DWORD size = test.size;
    EXPECT_EQ(RegQueryValueExA(key.handle, "v", nullptr, nullptr,
                               test.withBuffer ? reinterpret_cast<BYTE*>(buffer) : nullptr, &size),
              test.status)
        << test.size;
    EXPECT_EQ(size, 4u);
    EXPECT_STREQ(buffer, test.status == ERROR_SUCCESS && test.withBuffer ? "abc" : "untouched");
  }
  // A data buffer with no size pointer is refused outright.
  EXPECT_EQ(RegQueryValueExA(key.handle, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&key), nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, NonStringValuesKeepTheirBytes) {
  Key key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "K", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key.handle, nullptr),
            ERROR_SUCCESS);
  // Any fixed 32-bit pattern would do; the test only needs the same bytes back.
  const DWORD number = 0x00C0FFEE;
  ASSERT_EQ(RegSetValueExA(key.handle, "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
            ERROR_SUCCESS);
  // A reload between write and read shows binary data goes through the hive format unchanged,
  // while the open handle stays usable.
  qarn::compat::ReloadRegistry();
  DWORD read = 0;
  DWORD type = 0;
  DWORD size = sizeof read;
  ASSERT_EQ(RegQueryValueExA(key.handle, "n", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
  EXPECT_EQ(read, number);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(size, sizeof number);
}

TEST_F(Registry, ValueWithoutDataIsEmpty) {
  Key key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "K", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key.handle, nullptr),
            ERROR_SUCCESS);
  const struct {
    DWORD type;
    DWORD size;  // read back: a string keeps its terminator
  } cases[] = {{REG_SZ, 1}, {REG_BINARY, 0}};
  for (const auto& test : cases) {
    ASSERT_EQ(RegSetValueExA(key.handle, "empty", 0, test.type, nullptr, 0), ERROR_SUCCESS) << test.type;
    DWORD type = REG_NONE;
    // Starts at 99 so the check shows the query really wrote the size.
    DWORD size = 99;
    EXPECT_EQ(RegQueryValueExA(key.handle, "empty", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, test.type);
    EXPECT_EQ(size, test.size);
  }
}

TEST_F(Registry, SubkeysAreListedInOrderAndFoundInAnyCase) {
  // "root\\ALPHA" names the same key as "Root\\Alpha", and "gamma" is created as an intermediate
  // of "deeper", so Root ends up with exactly three subkeys.
  for (const char* path : {"Root\\beta", "Root\\Alpha", "ROOT\\gamma\\deeper", "root\\ALPHA"}) {
    ASSERT_EQ(SetString(HKEY_CURRENT_USER, path, nullptr, "x"), ERROR_SUCCESS) << path;
  }
  // Sorted without regard to case, and the spelling used when the key was first created is kept.
  EXPECT_EQ(Subkeys(HKEY_CURRENT_USER, "root"), (std::vector<std::string>{"Alpha", "beta", "gamma"}));

  Key key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Root", 0, KEY_READ, &key.handle), ERROR_SUCCESS);
  char name[5];
  DWORD size = sizeof name;
  // "Alpha" needs 6 bytes with its terminator, so a 5-byte buffer gives ERROR_MORE_DATA.
  EXPECT_EQ(RegEnumKeyExA(key.handle, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  size = 6;
  char wide[6];
  EXPECT_EQ(RegEnumKeyExA(key.handle, 0, wide, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // On success the reported size excludes the terminator: 5 for "Alpha".
  EXPECT_EQ(size, 5u);
  // Indexes 0 to 2 exist, so index 3 is past the end.
  EXPECT_EQ(RegEnumKeyExA(key.handle, 3, wide, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

TEST_F(Registry, DeletesValuesKeysAndTrees) {
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "T\\A\\B", "v", "1"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "T\\C", "v", "2"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "T", "v", "3"), ERROR_SUCCESS);
  Key t;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "T", 0, KEY_ALL_ACCESS, &t.handle), ERROR_SUCCESS);

  EXPECT_EQ(RegDeleteValueA(t.handle, "missing"), ERROR_FILE_NOT_FOUND);
  // RegDeleteKeyA only removes a key without subkeys; A still holds B.
  EXPECT_EQ(RegDeleteKeyA(t.handle, "A"), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteKeyA(t.handle, "C"), ERROR_SUCCESS);
  // The tree delete takes A and B together; a second call finds nothing.
  EXPECT_EQ(RegDeleteTreeA(t.handle, "A"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTreeA(t.handle, "A"), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(Subkeys(HKEY_CURRENT_USER, "T").empty());
  // Deleting subtrees leaves T's own values in place.
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "T", "v").text, "3");

  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "T\\D", "v", "4"), ERROR_SUCCESS);
  // With a null subkey name the tree delete clears T's values as well as its subkeys.
  EXPECT_EQ(RegDeleteTreeA(t.handle, nullptr), ERROR_SUCCESS);  // empties T, keeps it
  EXPECT_TRUE(Subkeys(HKEY_CURRENT_USER, "T").empty());
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "T", "v").status, ERROR_FILE_NOT_FOUND);

  qarn::compat::ReloadRegistry();
  // An empty path lists the hive's top-level keys; T is still there after the reload, empty.
  EXPECT_EQ(Subkeys(HKEY_CURRENT_USER, ""), std::vector<std::string>{"T"});
  ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "T"), ERROR_SUCCESS);
  const BYTE data[] = "x";
  // The handle t outlives its key, and every later use of it reports ERROR_KEY_DELETED instead of
  // recreating the key.
  EXPECT_EQ(RegSetValueExA(t.handle, "v", 0, REG_SZ, data, sizeof data), ERROR_KEY_DELETED);
  EXPECT_EQ(RegQueryValueExA(t.handle, "v", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
}

TEST_F(Registry, RefusesBadHandlesRightsAndNames) {
  Key readOnly;
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", "x", "1"), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", 0, KEY_READ, &readOnly.handle), ERROR_SUCCESS);
  HKEY closed = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &closed), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  const BYTE data[] = "x";
  HKEY result = HKEY_CLASSES_ROOT;

  EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE);
  // A handle closed once, a null handle and a made-up value are all refused the same way by every
  // call.
  for (HKEY bad : {closed, static_cast<HKEY>(nullptr), reinterpret_cast<HKEY>(0x12345678)}) {
    EXPECT_EQ(RegOpenKeyExA(bad, "x", 0, KEY_READ, &result), ERROR_INVALID_HANDLE);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(RegSetValueExA(bad, "x", 0, REG_SZ, data, sizeof data), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(bad, "x", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteTreeA(bad, "x"), ERROR_INVALID_HANDLE);
  }

  // A key opened with KEY_READ refuses writes, deletes and subkey creation, and the value stays as
  // it was.
  EXPECT_EQ(RegSetValueExA(readOnly.handle, "x", 0, REG_SZ, data, sizeof data), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(readOnly.handle, "x"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyExA(readOnly.handle, "sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &result, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", "x").text, "1");

  const std::string tooLong(256, 'k');
  // Empty middle component, leading separator, trailing separator, and a 256-character name are
  // each rejected as a path.
  for (const char* path : {"A\\\\B", "\\A", "A\\", tooLong.c_str()}) {
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &result, nullptr),
              ERROR_INVALID_PARAMETER)
        << path;
  }
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "A", 0, nullptr, 1, KEY_ALL_ACCESS, nullptr, &result, nullptr),
            ERROR_INVALID_PARAMETER);  // volatile keys are not kept
  // Null data with a non-zero length is refused.
  EXPECT_EQ(RegSetValueExA(HKEY_CURRENT_USER, "x", 0, REG_SZ, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "missing", 0, KEY_READ, &result), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, CreateReportsWhetherTheKeyIsNew) {
  Key first;
  Key second;
  DWORD disposition = 0;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, "A\\B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &first.handle, &disposition),
      ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // Different case, same key: the second create reports it opened the existing key, yet hands back
  // a handle of its own.
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, "a\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &second.handle, &disposition),
      ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_NE(first.handle, second.handle);
}

TEST_F(Registry, UserClassesShadowMachineClasses) {
  const char* server = "SOFTWARE\\Classes\\CLSID\\{1}\\InprocServer32";
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, server, nullptr, "/machine.so"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{2}", nullptr, "machine only"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{1}\\InprocServer32", nullptr, "/user.so"),
            ERROR_SUCCESS);
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{3}", nullptr, "user only"), ERROR_SUCCESS);

  // Where both hives hold the key, the user's value wins.
  EXPECT_EQ(GetString(HKEY_CLASSES_ROOT, "CLSID\\{1}\\InprocServer32", nullptr).text, "/user.so");
  // The listing merges both hives' subkeys and shows each name once.
  EXPECT_EQ(Subkeys(HKEY_CLASSES_ROOT, "CLSID"), (std::vector<std::string>{"{1}", "{2}", "{3}"}));

  // New keys go where the key they are created under was found; from the
  // root, to the machine.
  Key user;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{3}", 0, KEY_ALL_ACCESS, &user.handle), ERROR_SUCCESS);
  // A key opened through the merged view that exists only for the user takes its new subkeys in
  // the user hive.
  ASSERT_EQ(SetString(user.handle, "ProgID", nullptr, "User.Prog"), ERROR_SUCCESS);
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{3}\\ProgID", nullptr).text, "User.Prog");
  ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, "Some.Prog", nullptr, "Some Class"), ERROR_SUCCESS);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Some.Prog", nullptr).text, "Some Class");

  // Deleting through the view removes the user's key and uncovers the machine's.
  ASSERT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID\\{1}"), ERROR_SUCCESS);
  EXPECT_EQ(GetString(HKEY_CLASSES_ROOT, "CLSID\\{1}\\InprocServer32", nullptr).text, "/machine.so");
}

TEST_F(Registry, OverriddenClassesRootWritesToTheUserHive) {
  Key userClasses;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Classes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &userClasses.handle, nullptr),
            ERROR_SUCCESS);
  // While overridden, HKEY_CLASSES_ROOT stands for the given user key, so writes go straight to
  // the user hive.
  ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, userClasses.handle), ERROR_SUCCESS);
  EXPECT_EQ(SetString(HKEY_CLASSES_ROOT, "Per.User", nullptr, "mine"), ERROR_SUCCESS);
  // Passing null restores the normal merged view.
  ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr), ERROR_SUCCESS);

  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Classes\\Per.User", nullptr).text, "mine");
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Per.User", nullptr).status, ERROR_FILE_NOT_FOUND);
  // Only predefined keys can be overridden; an ordinary opened key is refused.
  EXPECT_EQ(RegOverridePredefKey(userClasses.handle, nullptr), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, SeesAFileThatAnotherProcessReplaced) {
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "K", "v", "mine"), ERROR_SUCCESS);
  qarn::compat::RegistryKey other;
  // Builds a hive in memory and writes it to a temporary file, then renames it over user.hive so
  // it replaces the file in one step.
  qarn::compat::CreateKey(other, {"K"}).values["v"] = qarn::compat::RegistryValue{REG_SZ, "theirs"};
  const auto temp = registry_.Dir() / "other.tmp";
  TempRegistry::WriteFile(temp, qarn::compat::FormatHive(other));
  std::filesystem::rename(temp, registry_.UserHive());

  // No reload is called, so the read must notice on its own that the file changed.
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "K", "v").text, "theirs");
}

TEST_F(Registry, CorruptFileIsRefusedAndItsPreviousContentKept) {
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "K", "v", "kept"), ERROR_SUCCESS);
  const std::string whole = TempRegistry::ReadFile(registry_.UserHive());
  // Cutting the file in half is enough to make it unparseable.
  const std::string half = whole.substr(0, whole.size() / 2);
  TempRegistry::WriteFile(registry_.UserHive(), half);

  // Reads keep the last content that parsed; writes and deletes give ERROR_BADDB and leave the
  // damaged file byte for byte as it was.
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "K", "v").text, "kept");
  EXPECT_EQ(SetString(HKEY_CURRENT_USER, "K", "w", "new"), ERROR_BADDB);
  EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "K"), ERROR_BADDB);
  EXPECT_EQ(TempRegistry::ReadFile(registry_.UserHive()), half);
  // The machine hive is a file of its own and goes on working.
  EXPECT_EQ(SetString(HKEY_LOCAL_MACHINE, "K", "v", "fine"), ERROR_SUCCESS);

  // Once the whole file is back, writing works again and the earlier value is still there.
  TempRegistry::WriteFile(registry_.UserHive(), whole);
  EXPECT_EQ(SetString(HKEY_CURRENT_USER, "K", "w", "new"), ERROR_SUCCESS);
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "K", "v").text, "kept");
}

TEST_F(Registry, CorruptFileFoundFirstReadsAsEmptyAndIsNotOverwritten) {
  const std::string garbage = "QARN-REGISTRY 1\nK\tA\n";  // no END: cut off
  TempRegistry::WriteFile(registry_.MachineHive(), garbage);
  qarn::compat::ReloadRegistry();

  // A hive that never parsed behaves as empty for reads, is refused for writes, and is not
  // replaced on disk.
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "A", nullptr).status, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SetString(HKEY_LOCAL_MACHINE, "B", nullptr, "x"), ERROR_BADDB);
  EXPECT_EQ(TempRegistry::ReadFile(registry_.MachineHive()), garbage);
}

TEST_F(Registry, HiveThatIsNoFileIsRefusedWithoutWaiting) {
  // A FIFO at the hive path stands for any path that is not a regular file.
  ASSERT_EQ(::mkfifo(registry_.MachineHive().c_str(), 0600), 0);
  qarn::compat::ReloadRegistry();
  const auto calls = qarn::test::WithoutWaitingOn(registry_.MachineHive(), [] {
    return std::pair(GetString(HKEY_LOCAL_MACHINE, "A", nullptr).status,
                     SetString(HKEY_LOCAL_MACHINE, "B", nullptr, "x"));
  });
  // Reads find nothing and writes are refused, and the FIFO stays in place.
  EXPECT_EQ(calls, std::pair(ERROR_FILE_NOT_FOUND, ERROR_BADDB));
  EXPECT_TRUE(std::filesystem::is_fifo(registry_.MachineHive()));
}

TEST_F(Registry, FolderComesFromTheEnvironment) {
  const qarn::test::ScopedEnv home("HOME", "/home/tester");
  {
    const qarn::test::ScopedEnv config("XDG_CONFIG_HOME", "/etc/xdg-test");
    // QARN_REGISTRY_DIR, set here by TempRegistry, wins over XDG_CONFIG_HOME.
    EXPECT_EQ(qarn::compat::RegistryDirectory(), registry_.Dir());
    const qarn::test::ScopedEnv relative("QARN_REGISTRY_DIR", "reg");
    // A relative QARN_REGISTRY_DIR is resolved against the current directory.
    EXPECT_EQ(qarn::compat::RegistryDirectory(), std::filesystem::current_path() / "reg");
    const qarn::test::ScopedEnv unset("QARN_REGISTRY_DIR", nullptr);
    // A null value unsets the variable, which lets XDG_CONFIG_HOME decide: its path followed by
    // qarn/registry.
    EXPECT_EQ(qarn::compat::RegistryDirectory(), "/etc/xdg-test/qarn/registry");
  }
  const qarn::test::ScopedEnv unset("QARN_REGISTRY_DIR", nullptr);
  const qarn::test::ScopedEnv relativeConfig("XDG_CONFIG_HOME", "config");  // not absolute: ignored
  // With the XDG value relative, the folder falls back to HOME/.config/qarn/registry.
  EXPECT_EQ(qarn::compat::RegistryDirectory(), "/home/tester/.config/qarn/registry");
}

TEST_F(Registry, ConcurrentWritersLoseNothing) {
  // Writers 0 to 3 run as forked processes and 4 to 7 as threads, 20 values each; all 160 values
  // must be present at the end.
  constexpr int kWriters = 4;
  constexpr int kValues = 20;
  const auto write = [](int writer) {
    for (int i = 0; i < kValues; ++i) {
      const std::string name = std::to_string(writer) + "-" + std::to_string(i);
      if (SetString(HKEY_CURRENT_USER, "Race", name.c_str(), name) != ERROR_SUCCESS) {
        return false;
      }
    }
    return true;
  };
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::_exit(write(writer) ? 0 : 1);
    }
    children.push_back(child);
  }
  std::vector<std::thread> threads;
  for (int writer = kWriters; writer < 2 * kWriters; ++writer) {
    // Each thread captures its own writer number by value.
    threads.emplace_back([&, writer] { EXPECT_TRUE(write(writer)); });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (const pid_t child : children) {
    int status = 0;
    // Every child is reaped, and each must have exited normally with code 0.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int writer = 0; writer < 2 * kWriters; ++writer) {
    for (int i = 0; i < kValues; ++i) {
      const std::string name = std::to_string(writer) + "-" + std::to_string(i);
      EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Race", name.c_str()).text, name);
    }
  }
}

}  // namespace
