// The order in which a save reaches the disk. This program puts its own
// fsync and renameat in front of the C library's (the save routine is linked
// into it statically), records each call, and passes it on.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/temp_folder.h"

namespace {
std::vector<std::string> g_calls;
bool g_recording = false;

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" int fsync(int fd) {
  if (g_recording) {
    struct stat st {};
    ::fstat(fd, &st);
    g_calls.push_back(S_ISDIR(st.st_mode) ? "flush folder" : S_ISREG(st.st_mode) ? "flush file" : "flush other");
  }
  static auto real = Next<int (*)(int)>("fsync");
  return real(fd);
}

extern "C" int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  if (g_recording) g_calls.push_back("rename");
  static auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
  return real(from_dir, from, to_dir, to);
}

extern "C" int rename(const char* from, const char* to) {
  if (g_recording) g_calls.push_back("rename");
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  return real(from, to);
}

namespace {

TEST(AtomicFileSync, FileIsFlushedBeforeTheRenameAndTheFolderAfterIt) {
  vs::TempFolder folder;
  g_calls.clear();
  g_recording = true;
  bool saved = vs::WriteFileAtomically(folder.File("project.vpj"), "contents");
  g_recording = false;
  ASSERT_TRUE(saved);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"flush file", "rename", "flush folder"}));
}

}  // namespace
