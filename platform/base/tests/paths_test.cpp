/*
 * Checks the path helpers: converting Windows paths, finding files whatever their case, listing
 * and joining, and locating the XDG and program folders. The file cases work inside a TempFolder.
 * The folder cases change environment variables or the program folder, which belong to the whole
 * process and so can affect tests that run later.
 */
#include "base/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/temp_folder.h"

namespace {

TEST(Paths, NativePathsFromDataFiles) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\Output.wmv", "/Output.wmv"},
      {"skin\\skin01\\bg\\", "skin/skin01/bg/"},
      {"d:\\Effects\\Title\\a.tca", "/Effects/Title/a.tca"},
      {"/already/native", "/already/native"},
      {"1:\\not a drive", "1:/not a drive"},
      {"", ""},
  };
  // A drive is a letter and a colon, and it is dropped. "1:" stays because a digit is no drive,
  // yet its backslash still turns into a slash. A trailing separator is kept.
  for (const auto& c : cases) EXPECT_EQ(vs::ToNativePath(c.in), c.out) << c.in;
}

TEST(Paths, FilesAreFoundWithoutRegardToCase) {
  vs::TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  std::filesystem::create_directories(folder.File("Skin/Skin01/BG"));
  { std::ofstream(folder.File("Skin/Skin01/BG/Back.PNG")) << "x"; }
  const std::string exact = folder.File("Skin/Skin01/BG/Back.PNG");
  EXPECT_EQ(vs::ResolvePathIgnoreCase(exact), exact);
  // The folders on the way are matched without case too, not just the last name, and the answer
  // has the spelling found on disk.
  EXPECT_EQ(vs::ResolvePathIgnoreCase(folder.File("skin/SKIN01/bg/back.png")), exact);
  EXPECT_EQ(vs::ResolvePathIgnoreCase(folder.File("skin/skin01")), folder.File("Skin/Skin01"));
  // Nothing matches: the input comes back unchanged.
  const std::string missing = folder.File("skin/skin02/bg/back.png");
  // Skin would match but skin02 does not; the half-corrected "Skin/skin02/..." is not handed back.
  EXPECT_EQ(vs::ResolvePathIgnoreCase(missing), missing);
  EXPECT_EQ(vs::ResolvePathIgnoreCase(""), "");
}

TEST(Paths, ListingsAreSortedAndJoinsHaveOneSlash) {
  vs::TempFolder folder;
  for (const char* name : {"b.tca", "A.tca", "a.tca", "10", "9"}) std::ofstream(folder.File(name)) << "x";
  // The order is by character code: "10" comes before "9" because '1' < '9', and capitals come
  // before small letters.
  EXPECT_EQ(vs::ListFolderSorted(folder.Path()), (std::vector<std::string>{"10", "9", "A.tca", "a.tca", "b.tca"}));
  EXPECT_TRUE(vs::ListFolderSorted(folder.File("none")).empty());
  EXPECT_TRUE(vs::FileExists(folder.File("9")));
  EXPECT_FALSE(vs::FolderExists(folder.File("9")));
  EXPECT_TRUE(vs::FolderExists(folder.Path()));

  struct Case {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"/a", "b", "/a/b"}, {"/a/", "/b", "/a/b"}, {"/a//", "b/c", "/a/b/c"}, {"", "b", "b"}, {"/", "b", "/b"},
  };
  // Slashes on both sides of the joint shrink to one, so "/a/" and "/b" give "/a/b". An empty
  // folder adds no slash, which keeps the name relative, and the root stays the root.
  for (const auto& c : cases) EXPECT_EQ(vs::JoinPath(c.folder, c.name), c.joined);
}

TEST(Paths, XdgFoldersFollowTheEnvironment) {
  ::setenv("XDG_CONFIG_HOME", "/custom/config", 1);
  EXPECT_EQ(vs::XdgFolder("config"), "/custom/config");
  ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(vs::XdgFolder("config"), "/home/someone/.config");
  ::unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(vs::XdgFolder("cache"), "/home/someone/.cache");
}

// Without a home folder the user has no folder of their own: XdgFolder
// falls back to one under /tmp, which anyone can write, UserXdgFolder to none.
TEST(Paths, TheUsersOwnXdgFolderNeedsAHomeFolder) {
  struct Case {
    const char* variable;  // XDG_CACHE_HOME; null: unset
    const char* home;      // HOME; null: unset
    const char* own;
    const char* any;
  } cases[] = {
      {"/disk/cache", "/home/someone", "/disk/cache", "/disk/cache"},
      {"/disk/cache", nullptr, "/disk/cache", "/disk/cache"},
      {nullptr, "/home/someone", "/home/someone/.cache", "/home/someone/.cache"},
      {"relative", "/home/someone", "/home/someone/.cache", "/home/someone/.cache"},
      {nullptr, nullptr, "", "/tmp/.cache"},
      {"", "", "", "/tmp/.cache"},
      {"relative", nullptr, "", "/tmp/.cache"},
      {nullptr, "relative/home", "", "relative/home/.cache"},
  };
  // Copied into strings because a later setenv or unsetenv may invalidate the pointer getenv
  // returned.
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const std::string savedCache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
  // A null value has to go to unsetenv, since setenv needs a real string.
  auto set = [](const char* name, const char* value) {
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable ? c.variable : "(unset)") + ", HOME " + (c.home ? c.home : "(unset)"));
    set("XDG_CACHE_HOME", c.variable);
    set("HOME", c.home);
    // The two functions differ only when neither variable holds an absolute path. With HOME
    // "relative/home", this one answers nothing while XdgFolder still builds
    // "relative/home/.cache". An empty variable counts as unset.
    EXPECT_EQ(vs::UserXdgFolder("cache"), c.own);
    EXPECT_EQ(vs::XdgFolder("cache"), c.any);
  }
  set("HOME", savedHome.empty() ? nullptr : savedHome.c_str());
  set("XDG_CACHE_HOME", savedCache.empty() ? nullptr : savedCache.c_str());
}

TEST(Paths, ProgramFolderCanBeSet) {
  // Remembered so that the last line can put it back, as the setting outlasts this test. The
  // folder ends in a slash, and one is added when the caller leaves it out.
  const std::string real = vs::ProgramFolder();
  EXPECT_EQ(real.back(), '/');
  vs::SetProgramFolder("/opt/vistrel");
  EXPECT_EQ(vs::ProgramFolder(), "/opt/vistrel/");
  vs::SetProgramFolder(real);
}

}  // namespace
