#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/bounded_child.h"
#include "base/paths.h"
#include "base/temp_folder.h"

namespace {

std::string Read(const std::string& path) {
  std::string bytes;
  vs::ReadWholeFile(path, bytes);
  return bytes;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A pid that no process has: a child that has ended and been reaped.
pid_t DeadPid() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporary) {
  vs::TempFolder folder;
  const std::string path = folder.File("project.vpj");
  ASSERT_TRUE(vs::WriteFileAtomically(path, "first version"));
  ASSERT_TRUE(vs::WriteFileAtomically(path, std::string("second\0version", 14)));
  std::string bytes;
  ASSERT_TRUE(vs::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, std::string("second\0version", 14));
  EXPECT_EQ(vs::ListFolderSorted(folder.Path()), std::vector<std::string>{"project.vpj"});
}

TEST(AtomicFile, FailureKeepsTheOldFile) {
  vs::TempFolder folder;
  // The destination is a non-empty folder: the rename fails.
  std::filesystem::create_directories(folder.File("busy/inside"));
  EXPECT_FALSE(vs::WriteFileAtomically(folder.File("busy"), "data"));
  EXPECT_TRUE(vs::FolderExists(folder.File("busy/inside")));
  EXPECT_EQ(vs::ListFolderSorted(folder.Path()), std::vector<std::string>{"busy"});
  // A missing folder: nothing is created.
  EXPECT_FALSE(vs::WriteFileAtomically(folder.File("missing/file"), "data"));
  std::string bytes;
  EXPECT_FALSE(vs::ReadWholeFile(folder.File("missing/file"), bytes));
}

// Someone who can write to the folder plants links where a writer with a
// guessable temporary name would open its file; nothing is written through
// them and the links stay as they were.
TEST(AtomicFile, PlantedLinksAreNeverWrittenThrough) {
  vs::TempFolder folder;
  const std::string path = folder.File("option.ini");
  const std::string victim = folder.File("victim");
  ASSERT_TRUE(vs::WriteFileAtomically(victim, "precious"));
  ASSERT_TRUE(vs::WriteFileAtomically(path, "old"));
  const std::string pid = std::to_string(::getpid());
  const std::string planted[] = {path + ".tmp-" + pid, path + ".tmp", folder.File(".option.ini.tmp-" + pid),
                                 path + "~"};
  for (const auto& link : planted) ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0) << link;
  ASSERT_TRUE(vs::WriteFileAtomically(path, "new contents"));
  EXPECT_EQ(Read(path), "new contents");
  EXPECT_EQ(Read(victim), "precious");
  for (const auto& link : planted) EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
  // A link in place of the file itself is replaced, its target left alone.
  ASSERT_TRUE(std::filesystem::remove(path));
  ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
  ASSERT_TRUE(vs::WriteFileAtomically(path, "replaced"));
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(Read(path), "replaced");
  EXPECT_EQ(Read(victim), "precious");
}

TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces) {
  vs::TempFolder folder;
  for (mode_t mode : {0600, 0640, 0444, 0755}) {
    SCOPED_TRACE(mode);
    const std::string path = folder.File("file-" + std::to_string(mode));
    ASSERT_TRUE(vs::WriteFileAtomically(path, "first"));
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(vs::WriteFileAtomically(path, "second"));
    EXPECT_EQ(ModeOf(path), mode);
    EXPECT_EQ(Read(path), "second");
  }
  // A new file gets what any program's new file gets: 0666 less the umask.
  const mode_t mask = ::umask(027);
  ASSERT_TRUE(vs::WriteFileAtomically(folder.File("fresh"), "x"));
  ::umask(mask);
  EXPECT_EQ(ModeOf(folder.File("fresh")), 0640u);
}

// Saved through a symbolic link: the link gives way to the new file (its
// target is left as it was) and the new file takes the target's mode, which
// is what the user set on the file they see.
TEST(AtomicFile, ASaveOverALinkKeepsTheModeOfItsTarget) {
  vs::TempFolder folder;
  std::filesystem::create_directories(folder.File("elsewhere"));
  const std::string target = folder.File("elsewhere/project.vpj"), link = folder.File("project.vpj");
  for (mode_t mode : {0600, 0640, 0604}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(vs::WriteFileAtomically(target, "target"));
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    std::filesystem::remove(link);
    ASSERT_EQ(::symlink("elsewhere/project.vpj", link.c_str()), 0);
    const mode_t mask = ::umask(0);  // a new file would get 0666
    const bool saved = vs::WriteFileAtomically(link, "saved");
    ::umask(mask);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(link), "saved");
    EXPECT_EQ(ModeOf(link), mode);
    EXPECT_EQ(Read(target), "target");
    EXPECT_EQ(ModeOf(target), mode);
  }
}

// What is no regular file is refused before a byte is read, and a file
// larger than the reader's limit from its size: nothing blocks, nothing
// grows without bound. Each case runs in a child that a hang or a runaway
// read would get killed.
TEST(AtomicFile, ReadingRefusesFoldersDevicesPipesAndFilesPastTheLimit) {
  vs::TempFolder folder;
  const std::string pipe = folder.File("pipe"), big = folder.File("big"), small = folder.File("small");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  { std::ofstream(big) << ""; }
  ASSERT_EQ(::truncate(big.c_str(), 1LL << 30), 0);  // sparse: no disk taken
  ASSERT_TRUE(vs::WriteFileAtomically(small, "twelve bytes"));
  struct Case {
    const char* what;
    std::string path;
    std::size_t limit;
    int error;
  } cases[] = {
      {"a folder", folder.Path(), vs::kReadWholeFileLimit, EISDIR},
      {"an endless device", "/dev/zero", vs::kReadWholeFileLimit, EINVAL},
      {"a named pipe nobody writes", pipe, vs::kReadWholeFileLimit, EINVAL},
      {"1 GB past a 1 MB limit", big, 1u << 20, EFBIG},
      {"one byte past the limit", small, 11, EFBIG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int result = vs::RunInBoundedChild(
        [&] {
          std::string bytes = "old";
          if (vs::ReadWholeFile(c.path, bytes, c.limit)) return 1;
          if (!bytes.empty()) return 2;
          return errno == c.error ? 0 : 3;
        },
        10, 256u << 20);
    EXPECT_EQ(result, 0) << (result == vs::kChildTimedOut ? "hung" : "");
  }
  std::string bytes;
  ASSERT_TRUE(vs::ReadWholeFile(small, bytes, 12));
  EXPECT_EQ(bytes, "twelve bytes");
}

// Two threads saving one path at the same time: whatever the order, the file
// always holds one whole version, and every save reports success.
TEST(AtomicFile, TwoWritersOfOnePathNeverTearIt) {
  vs::TempFolder folder;
  const std::string path = folder.File("project.vpj");
  const std::string versions[2] = {std::string(256 * 1024, 'a'), std::string(192 * 1024, 'b')};
  ASSERT_TRUE(vs::WriteFileAtomically(path, versions[0]));
  std::atomic<int> failures{0}, torn{0};
  std::atomic<bool> done{false};
  auto writer = [&](int which) {
    for (int i = 0; i < 60; ++i)
      if (!vs::WriteFileAtomically(path, versions[which])) ++failures;
  };
  std::thread reader([&] {
    while (!done) {
      std::string now = Read(path);
      if (now != versions[0] && now != versions[1]) ++torn;
    }
  });
  std::thread first(writer, 0), second(writer, 1);
  first.join();
  second.join();
  done = true;
  reader.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(vs::ListFolderSorted(folder.Path()), std::vector<std::string>{"project.vpj"});
}

// What a write finds in the folder: temporary files of writers that died
// are removed, anything else stays. A temporary name tells which file it
// was written for.
TEST(AtomicFile, TemporariesOfDeadWritersAreRemovedByTheNextWrite) {
  vs::TempFolder folder;
  const std::string path = folder.File("registry");
  const std::string random = "0123456789abcdef";
  struct Planted {
    std::string name;
    bool removed;
    std::string target;  // of the temporary name; empty for another name
  } planted[] = {
      {".registry.tmp-" + std::to_string(DeadPid()) + "-" + random, true, "registry"},
      {".registry.tmp-1-" + random, false, "registry"},                      // a live process's write
      {".registry.tmp-" + std::to_string(DeadPid()) + "-short", false, ""},  // not a name of ours
      {".other.tmp-" + std::to_string(DeadPid()) + "-" + random, false, "other"},  // another file's
      {"registry.tmp-" + std::to_string(DeadPid()), false, ""},
      {".x.tmp-5.tmp-12-" + random, false, "x.tmp-5"},
      {".registry.tmp-12345678901-" + random, false, ""},  // a pid longer than any
      {".registry.tmp--" + random, false, ""},
      {".registry.tmp-12-" + random + "0", false, ""},
      {"..tmp-12-" + random, false, ""},
  };
  for (const auto& p : planted) std::ofstream(folder.File(p.name)) << "half";
  ASSERT_TRUE(vs::WriteFileAtomically(path, "whole"));
  for (const auto& p : planted) {
    EXPECT_EQ(std::filesystem::exists(folder.File(p.name)), !p.removed) << p.name;
    EXPECT_EQ(vs::TemporaryFileTarget(p.name), p.target) << p.name;
  }
  EXPECT_EQ(Read(path), "whole");
}

}  // namespace
