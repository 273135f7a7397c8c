// The default output path in a private home: the desktop folder the XDG user
// folders file names (or the home's Desktop, or the home folder), then the
// first free output name in it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/export/output_file_name.h"

namespace fs = std::filesystem;

namespace {

// HOME and XDG_CONFIG_HOME pointed at a fresh folder for one test.
class PrivateHome : public ::testing::Test {
 protected:
  // Builds root_/home and root_/config and points the two variables at them, so the code under
  // test reads no real user folder.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vistrel-export-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer; afterwards pattern holds
    // the real folder name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    home_ = root_ / "home";
    config_ = root_ / "config";
    fs::create_directories(home_);
    fs::create_directories(config_);
    // Saved before the setenv calls below, and as string copies, since the pointer from getenv may
    // not outlive a change to the variable. A variable that was not set gets no entry.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
      if (const char* v = getenv(name)) saved_.emplace_back(name, v);
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  // Both variables are unset first and then only the saved ones put back, so one that was absent
  // before the test is absent again.
  void TearDown() override {
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Replaces any earlier file. The temporary stream closes at the end of the statement, so the
  // text is on disk before the next call reads it.
  void WriteUserDirs(const std::string& text) { std::ofstream(config_ / "user-dirs.dirs") << text; }
  static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

  fs::path root_, home_, config_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

// The desktop's own folder (the user folders file's) first; without one
// that exists, the home's "Desktop" when there is one; else the home.
TEST_F(PrivateHome, TheDesktopIsTheUserDirsFolderElseTheHomesDesktopElseHome) {
  // The space and the accented letter check that a quoted path is taken whole and byte for byte.
  const fs::path elsewhere = root_ / "Bureau partagé";
  const fs::path usual = home_ / "Desktop";
  // This folder and the two made below stay for all cases; only the usual Desktop and the user
  // folders file change between them.
  fs::create_directories(home_ / "Schreibtisch");
  fs::create_directories(elsewhere);
  fs::create_directories(root_ / "homeDesktop");  // where "$HOMEDesktop" would lead if taken for $HOME + "Desktop"
  struct Case {
    const char* what;
    const char* file;  // nullptr: no user folders file
    bool usualExists;  // whether the home holds a "Desktop" folder
    fs::path expected;
  };
  const Case cases[] = {
      {"no user folders file, no Desktop", nullptr, false, home_},
      {"no user folders file, a Desktop", nullptr, true, usual},
      {"the usual $HOME/Desktop", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", true, usual},
      {"a localised name among other folders, with comments, beside a Desktop",
       "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
       true, home_ / "Schreibtisch"},
      {"an absolute path outside home", nullptr, true, elsewhere},
      {"a named folder that does not exist, no Desktop", "XDG_DESKTOP_DIR=\"$HOME/Missing\"\n", false, home_},
      {"a named folder that does not exist, a Desktop", "XDG_DESKTOP_DIR=\"$HOME/Missing\"\n", true, usual},
      {"the desktop turned off ($HOME itself), beside a Desktop", "XDG_DESKTOP_DIR=\"$HOME/\"\n", true, home_},
      {"a relative path, which the format does not allow", "XDG_DESKTOP_DIR=\"Desktop\"\n", false, home_},
      {"a commented-out line", "#XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", false, home_},
      {"a commented-out line, a Desktop", "#XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", true, usual},
      {"$HOMEx is not $HOME", "XDG_DESKTOP_DIR=\"$HOMEDesktop\"\n", false, home_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both varying pieces are removed before each case, so none inherits the previous one's state.
    // fs::remove accepts a missing path, and Desktop is always empty here, as removing a folder
    // this way requires.
    fs::remove(config_ / "user-dirs.dirs");
    fs::remove(usual);
    if (c.usualExists) fs::create_directories(usual);
    if (c.file) WriteUserDirs(c.file);
    // This path contains the temporary folder's name, known only at run time, so its table entry
    // has no file text and the line is written here, recognised by the expected result.
    if (c.expected == elsewhere) WriteUserDirs("XDG_DESKTOP_DIR=\"" + elsewhere.string() + "\"\n");
    // Compared as strings, so a trailing slash counts: "$HOME/" must come back as the home path
    // without one.
    EXPECT_EQ(UserDesktopFolder(), c.expected.string());
  }
}

TEST_F(PrivateHome, TheOutputNameIsTheFirstFreeOneOfItsFormat) {
  struct Case {
    const char* what;
    std::vector<const char*> present;
    const char* extension;
    const char* expected;
  };
  const Case cases[] = {
      {"an empty folder", {}, "WMV", "Output.WMV"},
      {"Output.WMV taken", {"Output.WMV"}, "WMV", "Output1.WMV"},
      {"Output.WMV and Output1.WMV taken", {"Output.WMV", "Output1.WMV"}, "WMV", "Output2.WMV"},
      {"a gap: the first free name, not the next number", {"Output1.WMV", "Output3.WMV"}, "WMV", "Output.WMV"},
      {"names of the other format do not count", {"Output.WMV", "Output1.WMV"}, "MP4", "Output.MP4"},
      {"no number 0", {"Output.MP4"}, "MP4", "Output1.MP4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = root_ / "out";
    // The folder is made anew for each case, since files from the case before would take names.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : c.present) Touch(folder / name);
    EXPECT_EQ(MakeOutputFileName(folder.string(), c.extension), (folder / c.expected).string());
  }
}

TEST_F(PrivateHome, AnyEntryTakesAName) {
  const fs::path folder = root_ / "out";
  fs::create_directories(folder / "Output.MP4");                             // a folder
  fs::create_symlink(root_ / "nowhere" / "file", folder / "Output1.MP4");  // a dangling link
  // The link's target does not exist, so a check that follows links would see Output1.MP4 as free.
  // Expecting Output2.MP4 requires the entry itself to count, whatever its kind.
  EXPECT_EQ(MakeOutputFileName(folder.string(), "MP4"), (folder / "Output2.MP4").string());
  // Looking for a name must not create anything through the link either.
  EXPECT_FALSE(fs::exists(root_ / "nowhere"));
}

}  // namespace
