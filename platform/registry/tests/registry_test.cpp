/*
 * Exercises the registry through its public calls and checks the file left on disk. Each test
 * starts with its own registry file from the fixture, and several read the file's bytes or point
 * VISTREL_REGISTRY at a copy, to tell what was written from what was held in memory. The later
 * tests add contention and limits: forked processes and threads that write together, transactions,
 * a path of the greatest depth, a very full key and a writer killed midway.
 */
#include "registry/registry.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/atomic_file.h"
#include "base/utf.h"
#include "registry/registry_tree.h"
#include "registry/scoped_registry.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::string bytes;
  vs::ReadWholeFile(path, bytes);
  return bytes;
}

std::string Repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

class RegistryTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no test sees another's keys. The destructor
  // puts VISTREL_REGISTRY back, which lets a test body set the variable without restoring it.
  vs::ScopedRegistry registry_;
};

TEST_F(RegistryTest, FileFollowsTheEnvironment) {
  EXPECT_EQ(vs::RegistryFilePath(), registry_.File());
  // A folder named by the variable holds a file called "registry".
  ::setenv("VISTREL_REGISTRY", registry_.Folder().Path().c_str(), 1);
  EXPECT_EQ(vs::RegistryFilePath(), registry_.Folder().File("registry"));
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile) {
  // The length is given because the first byte is zero, where a plain C string would end. The
  // quote, backslash and line feed are bytes that matter to the file format.
  const std::string binary("\x00\x01\xff\"\\\n", 6);
  // Covers each escape of the text form: the line feed is written as \x0a, the quotes and the
  // backslash get a backslash, and the non-ASCII letters stay as UTF-8.
  const std::u16string odd_text = u"line\nwith \"quotes\" \\ and \u00e9\u4e2d";
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(vs::RegCreateKey(HKEY_CURRENT_USER, "Software\\Vistrel\\Test", &key, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  ASSERT_EQ(vs::RegSetValue(key, "", REG_SZ, vs::RegStringBytes("default")), ERROR_SUCCESS);
  ASSERT_EQ(vs::RegSetValue(key, "Binary", REG_BINARY, binary), ERROR_SUCCESS);
  std::uint32_t number = 0xDEADBEEF;
  ASSERT_EQ(vs::RegSetValue(key, "Number", REG_DWORD, std::string(reinterpret_cast<char*>(&number), 4)), ERROR_SUCCESS);
  ASSERT_EQ(vs::RegSetValue(key, "Text", REG_SZ, vs::RegStringBytes(vs::Utf16ToUtf8(odd_text))), ERROR_SUCCESS);
  ASSERT_EQ(vs::RegSetValue(key, "Empty", REG_BINARY, ""), ERROR_SUCCESS);
  // A string without terminator and a lone surrogate cannot be written as text.
  std::string raw_string("a\0b", 3);
  // Three bytes are no whole number of UTF-16 units, so this value is written as hex(1):61,00,62
  // although its type is a string.
  ASSERT_EQ(vs::RegSetValue(key, "Raw", REG_SZ, raw_string), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // Read back from a copy of the file, so nothing comes from memory.
  const std::string copy = registry_.Folder().File("copy");
  std::filesystem::copy_file(registry_.File(), copy);
  ::setenv("VISTREL_REGISTRY", copy.c_str(), 1);

  // The path differs in case from the one that created the key, and so do some value names in the
  // table below.
  ASSERT_EQ(vs::RegOpenKey(HKEY_CURRENT_USER, "software\\VISTREL\\test", &key), ERROR_SUCCESS);
  struct Expected {
    const char* name;
    DWORD type;
    std::string bytes;
  } expected[] = {
      {"", REG_SZ, vs::RegStringBytes("default")},
      {"binary", REG_BINARY, binary},
      {"NUMBER", REG_DWORD, std::string(reinterpret_cast<char*>(&number), 4)},
      {"Text", REG_SZ, vs::RegStringBytes(vs::Utf16ToUtf8(odd_text))},
      {"Empty", REG_BINARY, ""},
      {"Raw", REG_SZ, raw_string},
  };
  for (const auto& e : expected) {
    DWORD type = 0;
    std::string bytes;
    ASSERT_EQ(vs::RegQueryValue(key, e.name, &type, &bytes), ERROR_SUCCESS) << e.name;
    EXPECT_EQ(type, e.type) << e.name;
    EXPECT_EQ(bytes, e.bytes) << e.name;
  }
  // Enumeration keeps the creation order and the original case.
  std::string name;
  // The unnamed value was set first and sits at 0, so Binary is at 1. Six values fill 0 to 5,
  // which makes 6 the first index past the end.
  ASSERT_EQ(vs::RegEnumValue(key, 1, &name), ERROR_SUCCESS);
  EXPECT_EQ(name, "Binary");
  EXPECT_EQ(vs::RegEnumValue(key, 6, &name), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheirSpelling) {
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Vidrune.TimelineEditor\\CLSID", "", "{X}"), ERROR_SUCCESS);
  std::string value;
  EXPECT_EQ(vs::RegGetString(HKEY_CLASSES_ROOT, "VIDRUNE.timelineeditor\\clsid", "", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, "{X}");
  // Creating the key again in other case opens the existing one.
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(vs::RegCreateKey(HKEY_CLASSES_ROOT, "VIDRUNE.TIMELINEEDITOR", &key, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);
  // One name, in its first spelling: the second create call neither added a key nor renamed the
  // first.
  EXPECT_EQ(vs::RegSubkeyNames(HKEY_CLASSES_ROOT, ""), std::vector<std::string>{"Vidrune.TimelineEditor"});
  // The roots are separate trees.
  EXPECT_FALSE(vs::RegKeyExists(HKEY_LOCAL_MACHINE, "Vidrune.TimelineEditor"));
}

TEST_F(RegistryTest, SubtreesAreDeletedWhole) {
  // Each path is also stored as its own value, and the keys in between, such as A and A\B, come
  // into being on the way.
  for (const char* path : {"A\\B\\C", "A\\B\\D", "A\\E", "F"})
    ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, path, "v", path), ERROR_SUCCESS);
  // A key with subkeys is not deleted by the single-key form.
  EXPECT_EQ(vs::RegDeleteKey(HKEY_CLASSES_ROOT, "A\\B"), ERROR_ACCESS_DENIED);
  // C has no subkeys, so the single-key form removes it. D remains under A\B for the tree deletion
  // to take away.
  EXPECT_EQ(vs::RegDeleteKey(HKEY_CLASSES_ROOT, "A\\B\\C"), ERROR_SUCCESS);
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "A\\B\\C"));
  // Lower case here, so deletion too has to find the key without regard to case.
  EXPECT_EQ(vs::RegDeleteTree(HKEY_CLASSES_ROOT, "a"), ERROR_SUCCESS);
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "A"));
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "A\\B\\D"));
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "F"));
  // The tree went with the call above, so a second deletion reports a missing key instead of
  // success.
  EXPECT_EQ(vs::RegDeleteTree(HKEY_CLASSES_ROOT, "A"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(vs::RegDeleteKey(HKEY_CLASSES_ROOT, "Missing"), ERROR_FILE_NOT_FOUND);
  // The file no longer mentions the deleted keys.
  EXPECT_EQ(ReadFile(registry_.File()).find("\\A"), std::string::npos);
}

TEST_F(RegistryTest, DeleteTreeWithoutSubkeyEmptiesTheKey) {
  // K gets both a subkey and a value, since the call under test has to clear both kinds.
  ASSERT_EQ(vs::RegSetString(HKEY_CURRENT_USER, "K\\Sub", "x", "1"), ERROR_SUCCESS);
  ASSERT_EQ(vs::RegSetString(HKEY_CURRENT_USER, "K", "y", "2"), ERROR_SUCCESS);
  HKEY key = nullptr;
  ASSERT_EQ(vs::RegOpenKey(HKEY_CURRENT_USER, "K", &key), ERROR_SUCCESS);
  EXPECT_EQ(vs::RegDeleteTree(key, ""), ERROR_SUCCESS);
  // The key itself outlives the call, and the handle opened before it still works for the
  // enumerations below.
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CURRENT_USER, "K"));
  std::string name;
  EXPECT_EQ(vs::RegEnumKey(key, 0, &name), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(vs::RegEnumValue(key, 0, &name), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
  // The roots themselves cannot be deleted.
  EXPECT_EQ(vs::RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, HandleOfADeletedKeyFailsCleanly) {
  HKEY key = nullptr;
  ASSERT_EQ(vs::RegCreateKey(HKEY_CLASSES_ROOT, "Gone", &key), ERROR_SUCCESS);
  ASSERT_EQ(vs::RegDeleteKey(HKEY_CLASSES_ROOT, "Gone"), ERROR_SUCCESS);
  // The handle is still open, so the answer is that the key is deleted, not that the handle is
  // invalid. The write must not bring the key back.
  EXPECT_EQ(vs::RegSetValue(key, "x", REG_SZ, vs::RegStringBytes("1")), ERROR_KEY_DELETED);
  HKEY child = nullptr;
  EXPECT_EQ(vs::RegCreateKey(key, "Child", &child), ERROR_KEY_DELETED);
  EXPECT_EQ(child, nullptr);
  // Closing works even though the key is gone. The second close fails because the first one ended
  // the handle.
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(vs::RegSetValue(reinterpret_cast<HKEY>(std::uintptr_t{0x7777}), "x", REG_SZ, ""), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, WideFunctionsFollowThePlatformBufferRules) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{1}\\InprocServer32", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Fifteen characters and the terminator make 16 units, so sizeof path is 32 bytes. The registry
  // counts the terminator as part of the data.
  const char16_t path[] = u"/opt/Vidrune.so";
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path), ERROR_SUCCESS);
  // Nine letters and the terminator are 10 units, which gives the 20 bytes passed.
  ASSERT_EQ(RegSetValueExW(key, u"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"Apartment"), 20),
            ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // A null data pointer asks for the type and size alone. The value was set under a null name and
  // is read under an empty one; both mean the unnamed value.
  ASSERT_EQ(RegQueryValueExW(key, u"", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, sizeof path);
  char16_t small[4];
  size = sizeof small;
  // The buffer holds 8 bytes and the data needs 32. The call must fail yet still report 32, so
  // that a caller can allocate and try again.
  EXPECT_EQ(RegQueryValueExW(key, u"", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof path);
  char16_t buffer[64];
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExW(key, u"", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buffer), path);
  EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"clsid", 0, KEY_READ, &key), ERROR_SUCCESS);
  char16_t name[8];
  // Key names are measured in characters, not bytes. "{1}" needs 3 and a terminator, so room for 2
  // is too little.
  DWORD chars = 2;
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  chars = 8;
  ASSERT_EQ(RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // On success the count leaves out the terminator, unlike the byte size of a value.
  EXPECT_EQ(chars, 3u);
  EXPECT_EQ(std::u16string(name), u"{1}");
  chars = 8;
  EXPECT_EQ(RegEnumKeyExW(key, 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"NoSuchKey", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, EveryWriteLeavesACompleteFileAndNoTemporaries) {
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(vs::RegSetString(HKEY_CURRENT_USER, "Loop\\" + std::to_string(i), "", "v"), ERROR_SUCCESS);
  // Besides the registry file only its lock file may remain, so a temporary file left by any of
  // the 20 writes fails the test.
  for (const auto& entry : std::filesystem::directory_iterator(registry_.Folder().Path()))
    EXPECT_TRUE(entry.path().filename() == "registry" || entry.path().filename() == "registry.lock")
        << entry.path();
}

// Several processes write their own keys at the same moment; none is lost.
TEST_F(RegistryTest, ConcurrentProcessesLoseNoWrites) {
  constexpr int kProcesses = 6;
  constexpr int kKeysEach = 25;
  std::vector<pid_t> children;
  // The pipe is a starting gate. Nothing is ever written to it; the children wait in read until
  // the last write end is closed.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child first closes its own copy of the write end, or its read would never see the end of
    // the pipe. It leaves through _exit, so neither the fixture's destructor nor the rest of the
    // test run happens in the child.
    if (pid == 0) {
      ::close(go[1]);
      char c;
      (void)!::read(go[0], &c, 1);  // start together
      // Failures are counted and passed on in the exit status, because a failed expectation in the
      // child would not reach the parent's results.
      int failures = 0;
      for (int k = 0; k < kKeysEach; ++k) {
        std::string key = "Proc" + std::to_string(p) + "\\Key" + std::to_string(k);
        if (vs::RegSetString(HKEY_CURRENT_USER, key, "n", std::to_string(k)) != ERROR_SUCCESS) ++failures;
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);  // releases every child at once
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // All 6 * 25 = 150 keys must be there. A process that wrote back a tree read before another's
  // write would have dropped some of them.
  for (int p = 0; p < kProcesses; ++p)
    for (int k = 0; k < kKeysEach; ++k) {
      std::string value;
      EXPECT_EQ(vs::RegGetString(HKEY_CURRENT_USER, "Proc" + std::to_string(p) + "\\Key" + std::to_string(k), "n",
                                 &value),
                ERROR_SUCCESS);
      EXPECT_EQ(value, std::to_string(k));
    }
}

TEST_F(RegistryTest, DamagedFileIsReportedAndNeverReplaced) {
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Good\\Key", "name", "value"), ERROR_SUCCESS);
  // Serves twice: most cases below are cut or altered from it, and it repairs the file at the end.
  const std::string good = ReadFile(registry_.File());
  // Each text breaks a different rule of the format. The good file has five key lines (three
  // roots, Good and Good\Key) and one value, so keys=1 values=0 cannot match. In the garbage case
  // the literal is split after \x7f because the E would otherwise be read as another hex digit.
  struct Damage {
    const char* what;
    std::string text;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"garbage", "\x7f" "ELF\x02\x01 not a registry"},
      {"bad header", "vistrel-registry 9\n" + good.substr(good.find('\n') + 1)},
      {"wrong counts", good.substr(0, good.rfind("end ")) + "end keys=1 values=0\n"},
      {"unknown root", "vistrel-registry 1\n[HKEY_NOWHERE\\X]\nend keys=1 values=0\n"},
      {"bad value", "vistrel-registry 1\n[HKEY_CLASSES_ROOT]\n\"x\"=hex(3):zz\nend keys=1 values=1\n"},
      {"unterminated string", "vistrel-registry 1\n[HKEY_CLASSES_ROOT]\n\"x=sz:\"a\nend keys=1 values=1\n"},
      {"key nested too deep", "vistrel-registry 1\n[HKEY_CLASSES_ROOT" + Repeat("\\k", 513) + "]\nend keys=1 values=0\n"},
  };
  for (const auto& c : cases) {
    // Puts the damage in place directly, past the registry's own calls.
    ASSERT_TRUE(vs::WriteFileAtomically(registry_.File(), c.text));
    std::string value;
    EXPECT_EQ(vs::RegGetString(HKEY_CLASSES_ROOT, "Good\\Key", "name", &value), ERROR_BADDB) << c.what;
    // The message has to say what is wrong and name the file, so that a user can find it.
    EXPECT_NE(vs::RegistryLastError().find("damaged"), std::string::npos) << c.what;
    EXPECT_NE(vs::RegistryLastError().find(registry_.File()), std::string::npos) << c.what;
    // A change must be refused as well as a read: writing a fresh tree here would destroy what
    // could still be rescued.
    EXPECT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Other", "", "x"), ERROR_BADDB) << c.what;
    HKEY key = nullptr;
    EXPECT_EQ(vs::RegCreateKey(HKEY_CLASSES_ROOT, "Other", &key), ERROR_BADDB) << c.what;
    EXPECT_EQ(vs::RegDeleteTree(HKEY_CLASSES_ROOT, "Good"), ERROR_BADDB) << c.what;
    // Compared byte for byte after all three refused changes.
    EXPECT_EQ(ReadFile(registry_.File()), c.text) << c.what;
  }
  // Once repaired, the registry works again.
  ASSERT_TRUE(vs::WriteFileAtomically(registry_.File(), good));
  std::string value;
  EXPECT_EQ(vs::RegGetString(HKEY_CLASSES_ROOT, "Good\\Key", "name", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, "value");
  // A success clears the reason that the failures before it left on this thread.
  EXPECT_TRUE(vs::RegistryLastError().empty());
}

TEST_F(RegistryTest, MissingOrEmptyFileIsAnEmptyRegistry) {
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "Anything"));
  // An empty path names the root itself, which exists even when there is no file.
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CLASSES_ROOT, ""));
  { std::ofstream(registry_.File()) << "\n"; }
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "Anything"));
  // A file holding just a blank line must also be accepted as the starting point of a change.
  EXPECT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Anything", "", "x"), ERROR_SUCCESS);
  // The registry's folder is created on first write.
  ::setenv("VISTREL_REGISTRY", registry_.Folder().File("deep/er/registry").c_str(), 1);
  EXPECT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Anything", "", "x"), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::exists(registry_.Folder().File("deep/er/registry")));
}

}  // namespace

namespace {

TEST_F(RegistryTest, TransactionsWriteOnceOrNotAtAll) {
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Before", "", "x"), ERROR_SUCCESS);
  const std::string before = ReadFile(registry_.File());
  {
    vs::RegistryTransaction transaction;
    ASSERT_EQ(transaction.Status(), ERROR_SUCCESS);
    ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Inside\\A", "", "1"), ERROR_SUCCESS);
    ASSERT_EQ(vs::RegDeleteTree(HKEY_CLASSES_ROOT, "Before"), ERROR_SUCCESS);
    EXPECT_TRUE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "Inside\\A"));  // seen by this thread
    EXPECT_EQ(ReadFile(registry_.File()), before);                   // not yet written
    {
      vs::RegistryTransaction joined;  // joins the outer one
      ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Inside\\B", "", "2"), ERROR_SUCCESS);
      // The inner commit succeeds without writing. The file has to stay as it was until the outer
      // transaction commits.
      EXPECT_EQ(joined.Commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(ReadFile(registry_.File()), before);
    ASSERT_EQ(transaction.Commit(), ERROR_SUCCESS);
  }
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "Inside\\B"));
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "Before"));
  const std::string committed = ReadFile(registry_.File());
  {
    // Goes out of scope without Commit, so its change is dropped and the file keeps the same
    // bytes.
    vs::RegistryTransaction dropped;
    ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Dropped", "", "x"), ERROR_SUCCESS);
  }
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "Dropped"));
  EXPECT_EQ(ReadFile(registry_.File()), committed);

  ASSERT_TRUE(vs::WriteFileAtomically(registry_.File(), "damaged"));
  vs::RegistryTransaction damaged;
  // The damage is noticed when the transaction opens. Each later call under it, Commit included,
  // gives the same error and leaves the file alone.
  EXPECT_EQ(damaged.Status(), ERROR_BADDB);
  EXPECT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "X", "", "x"), ERROR_BADDB);
  EXPECT_EQ(damaged.Commit(), ERROR_BADDB);
  EXPECT_EQ(ReadFile(registry_.File()), "damaged");
}

}  // namespace

namespace {

// Threads of one process share the registry and its open-key table.
TEST_F(RegistryTest, ThreadsOfOneProcessLoseNoWrites) {
  constexpr int kThreads = 4;
  constexpr int kKeysEach = 15;
  std::vector<std::thread> threads;
  // Atomic because all threads add to it; it is compared once, after they are joined.
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value, since the loop changes it while the thread may still be starting.
    threads.emplace_back([t, &failures] {
      for (int k = 0; k < kKeysEach; ++k) {
        HKEY key = nullptr;
        std::string path = "Thread" + std::to_string(t) + "\\Key" + std::to_string(k);
        if (vs::RegCreateKey(HKEY_CURRENT_USER, path, &key) != ERROR_SUCCESS ||
            vs::RegSetValue(key, "n", REG_SZ, vs::RegStringBytes(std::to_string(k))) != ERROR_SUCCESS)
          ++failures;
        RegCloseKey(key);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // Each thread wrote below a key of its own, so a lost write shows as a count under 15.
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(vs::RegSubkeyNames(HKEY_CURRENT_USER, "Thread" + std::to_string(t)).size(), std::size_t(kKeysEach));
}

}  // namespace

namespace {

// Fails the test (instead of hanging it) when the guarded code does not end
// within a limit far above anything a working run needs.
class Watchdog {
 public:
  Watchdog(std::chrono::seconds limit, const char* what)
      : thread_([this, limit, what] {
          std::unique_lock lock(mutex_);
          // The predicate is tested before waiting, so a destructor that ran before this thread
          // got here is not missed. A false result means the limit passed with done_ still unset.
          if (!done_changed_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "hang: %s did not finish within %lld s\n", what,
                         static_cast<long long>(limit.count()));
            // Ends the process at once, without destructors, which might wait for the very threads
            // that hang.
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      // done_ changes under the mutex, so the change cannot slip in between the thread's test of
      // it and its wait.
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_all();
    // Joining keeps the mutex, the condition and done_ alive until the thread has finished with
    // them.
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  // Declared last because members are built in this order: the thread starts at once and uses the
  // three members above.
  std::thread thread_;
};

// Waits (boundedly) until the thread sits in flock(), so that the other
// thread's next step meets it there.
void WaitUntilBlockedOnTheFileLock(pid_t tid) {
  // Linux shows here the number of the system call a thread is blocked in, or the word "running",
  // which fails to read as a number and leads to another round.
  const std::string file = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  // At most 5000 rounds of 1 ms, some five seconds or a little more. After that it returns all the
  // same, and the caller goes on without the guarantee.
  for (int i = 0; i < 5000; ++i) {
    // Opened anew each round to get the thread's present state.
    std::ifstream in(file);
    long number = -1;
    if (in >> number && number == SYS_flock) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// One thread holds a transaction while another thread of the process writes:
// the writer waits for the transaction, and both finish.
TEST_F(RegistryTest, TransactionAndAWriterOnAnotherThreadBothFinish) {
  // Declared first and so destroyed last, which keeps the whole test under the limit.
  Watchdog watchdog(std::chrono::seconds(60), "a transaction with a writer on another thread");
  std::atomic<pid_t> writer_tid{0};
  // These start as errors, so a step that never ran cannot pass for a success. They need no
  // atomics, being read only after both threads are joined.
  LSTATUS writer_status = ERROR_INVALID_PARAMETER, inside_status = ERROR_INVALID_PARAMETER,
          commit_status = ERROR_INVALID_PARAMETER;
  std::atomic<bool> in_transaction{false};
  std::thread holder([&] {
    vs::RegistryTransaction transaction;
    in_transaction = true;
    while (writer_tid == 0) std::this_thread::yield();
    // The order matters: the transaction is open and the writer is waiting for the file when the
    // holder makes its own change. A lock of the process held by the waiting writer and needed by
    // the holder would stop both here, and the watchdog would end the run.
    WaitUntilBlockedOnTheFileLock(writer_tid);
    inside_status = vs::RegSetString(HKEY_CURRENT_USER, "Inside", "", "transaction");
    commit_status = transaction.Commit();
  });
  while (!in_transaction) std::this_thread::yield();
  // Started only once the transaction is open, so the writer cannot get the file first. It
  // publishes its thread id before the write that blocks.
  std::thread writer([&] {
    writer_tid = static_cast<pid_t>(::syscall(SYS_gettid));
    writer_status = vs::RegSetString(HKEY_CURRENT_USER, "Outside", "", "writer");
  });
  holder.join();
  writer.join();
  EXPECT_EQ(inside_status, ERROR_SUCCESS);
  EXPECT_EQ(commit_status, ERROR_SUCCESS);
  EXPECT_EQ(writer_status, ERROR_SUCCESS);
  std::string value;
  EXPECT_EQ(vs::RegGetString(HKEY_CURRENT_USER, "Inside", "", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, "transaction");
  // The writer's tree must have been read after the commit; an older one would have wiped out
  // Inside.
  EXPECT_EQ(vs::RegGetString(HKEY_CURRENT_USER, "Outside", "", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, "writer");
}

// Keys nest as deep as on the platform and no deeper: a deeper path is
// refused before anything is built (no stack runs out copying or writing it).
TEST_F(RegistryTest, KeysNestAtMostFiveHundredTwelveLevels) {
  // Starts as a non-null value, so the null check below proves that the failed call cleared it.
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(vs::RegCreateKey(HKEY_CURRENT_USER, Repeat("k\\", 100000), &key), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(key, nullptr);
  EXPECT_NE(vs::RegistryLastError().find("deeper"), std::string::npos);
  // Not even the first level may be left behind by the refused path.
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CURRENT_USER, "k"));

  // 511 times "k\" and a last "k" make 512 levels, the deepest path allowed.
  const std::string deepest = Repeat("k\\", 511) + "k";
  ASSERT_EQ(vs::RegSetString(HKEY_CURRENT_USER, deepest, "n", "bottom"), ERROR_SUCCESS);
  ASSERT_EQ(vs::RegCreateKey(HKEY_CURRENT_USER, deepest, &key), ERROR_SUCCESS);
  HKEY below = nullptr;
  // The limit counts from the root, not from the handle: one level below this key is the 513th.
  EXPECT_EQ(vs::RegCreateKey(key, "one more", &below), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
  // Read back from a copy of the file, so the deep key is parsed afresh.
  const std::string copy = registry_.Folder().File("copy");
  std::filesystem::copy_file(registry_.File(), copy);
  ::setenv("VISTREL_REGISTRY", copy.c_str(), 1);
  std::string value;
  EXPECT_EQ(vs::RegGetString(HKEY_CURRENT_USER, deepest, "n", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, "bottom");
  EXPECT_EQ(vs::RegDeleteTree(HKEY_CURRENT_USER, "k"), ERROR_SUCCESS);
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CURRENT_USER, "k"));
}

// A key with 100,000 values is filled, written, read back and searched by
// name without scanning its values: the work stays linear in their number.
TEST_F(RegistryTest, KeyWithAHundredThousandValuesCostsLinearWork) {
  constexpr int kValues = 100000;
  HKEY key = nullptr;
  ASSERT_EQ(vs::RegCreateKey(HKEY_CURRENT_USER, "Many", &key), ERROR_SUCCESS);
  // Reset so that the bound below covers this block alone. The counter belongs to the thread, and
  // all the calls here run on this one.
  vs::reg::ValuesExamined() = 0;
  {
    // Keeps the changes in memory until Commit; without it each of the 100,000 calls would rewrite
    // the whole file.
    vs::RegistryTransaction transaction;
    for (std::uint32_t i = 0; i < kValues; ++i)
      ASSERT_EQ(vs::RegSetValue(key, "Value" + std::to_string(i), REG_DWORD,
                                std::string(reinterpret_cast<const char*>(&i), 4)),
                ERROR_SUCCESS);
    // Setting again finds each one by name.
    for (std::uint32_t i = 0; i < kValues; i += 1000)
      ASSERT_EQ(vs::RegSetValue(key, "VALUE" + std::to_string(i), REG_DWORD, "\x01\x02\x03\x04"), ERROR_SUCCESS);
    ASSERT_EQ(transaction.Commit(), ERROR_SUCCESS);
  }
  // Allows one examined value for each value stored. Scanning the key on every insertion would
  // examine about 100000 * 99999 / 2, close to five billion.
  EXPECT_LE(vs::reg::ValuesExamined(), std::uint64_t(kValues));
  RegCloseKey(key);

  const std::string copy = registry_.Folder().File("copy");
  std::filesystem::copy_file(registry_.File(), copy);
  ::setenv("VISTREL_REGISTRY", copy.c_str(), 1);
  vs::reg::ValuesExamined() = 0;
  ASSERT_EQ(vs::RegOpenKey(HKEY_CURRENT_USER, "many", &key), ERROR_SUCCESS);
  DWORD type = 0;
  std::string data;
  ASSERT_EQ(vs::RegQueryValue(key, "value99999", &type, &data), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  // 99999 is no multiple of 1000, so the second loop left this value's first number in place.
  std::uint32_t last = kValues - 1;
  EXPECT_EQ(data, std::string(reinterpret_cast<const char*>(&last), 4));
  EXPECT_EQ(vs::RegEnumValue(key, kValues - 1, &data), ERROR_SUCCESS);
  EXPECT_EQ(data, "Value99999");
  // Removing the first value moves all others down one place, so Value1 answers at 0 and the index
  // must still lead to Value50000.
  EXPECT_EQ(vs::RegDeleteValue(key, "Value0"), ERROR_SUCCESS);
  EXPECT_EQ(vs::RegEnumValue(key, 0, &data), ERROR_SUCCESS);
  EXPECT_EQ(data, "Value1");
  EXPECT_EQ(vs::RegQueryValue(key, "Value0", &type, &data), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(vs::RegQueryValue(key, "Value50000", &type, &data), ERROR_SUCCESS);
  EXPECT_LE(vs::reg::ValuesExamined(), std::uint64_t(kValues));
  RegCloseKey(key);
}

// A process killed while it writes the file leaves a partial temporary file;
// the next write removes it, and the registry holds no trace of the killed
// write.
TEST_F(RegistryTest, WriterKilledMidWriteLeavesNoTemporaryBehind) {
  ASSERT_EQ(vs::RegSetString(HKEY_CURRENT_USER, "Before", "", "kept"), ERROR_SUCCESS);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The limits are set in the child alone, so the parent's later write is not held back. Core
  // dumps are off, and SIGXFSZ gets its default action because an ignored signal would turn the
  // kill into a failed write.
  if (child == 0) {
    // Files may not grow past 1 KiB: the write of the registry file is
    // killed by SIGXFSZ halfway.
    rlimit no_core{0, 0}, small{1024, 1024};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::setrlimit(RLIMIT_FSIZE, &small);
    ::signal(SIGXFSZ, SIG_DFL);
    // The value of 64 KiB is far above the limit, so this call should not return. If it does, the
    // normal exit fails the signal check in the parent.
    vs::RegSetString(HKEY_CURRENT_USER, "Killed", "", std::string(64 * 1024, 'x'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(registry_.Folder().Path()))
      names.push_back(entry.path().filename().string());
    // Sorted, because directory iteration has no fixed order and the names are compared as a list.
    std::sort(names.begin(), names.end());
    return names;
  };
  // Three entries are the registry, its lock file and the partial temporary. Without the third,
  // the clean-up checked below would prove nothing.
  ASSERT_EQ(entries().size(), 3u) << "the killed write left its temporary file";

  // Succeeds only if the lock went away with the killed process.
  ASSERT_EQ(vs::RegSetString(HKEY_CURRENT_USER, "After", "", "written"), ERROR_SUCCESS);
  EXPECT_EQ(entries(), (std::vector<std::string>{"registry", "registry.lock"}));
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CURRENT_USER, "Before"));
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CURRENT_USER, "After"));
  std::string value;
  EXPECT_EQ(vs::RegGetString(HKEY_CURRENT_USER, "Killed", "", &value), ERROR_FILE_NOT_FOUND);
}

}  // namespace
