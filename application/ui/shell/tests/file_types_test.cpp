// File-type registration into a private registry and private XDG data
// folders: a first run registers the free types, a second changes nothing,
// and types another program owns (a registry key, a desktop MIME type) stay
// exactly as they were.
#include "ui/shell/readjust_edit_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "base/desktop_file_types.h"
#include "registry/registry.h"
#include "registry/scoped_registry.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file below a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec))
    if (e.is_regular_file()) files[e.path().string()] = ReadAll(e.path());
  return files;
}

std::string ClassesRoot(const std::string& key, const std::string& name = "") {
  std::string value;
  return vs::RegGetString(HKEY_CLASSES_ROOT, key, name, &value) == ERROR_SUCCESS ? value : "(none)";
}

class FileTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("vs_types_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    // The system's MIME database knows ".vcq" as another program's type.
    fs::create_directories(root_ / "system" / "mime");
    std::ofstream(root_ / "system" / "mime" / "globs2") << "# globs\n50:application/x-other-clips:*.vcq\n";
    setenv("XDG_DATA_HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root_ / "system").c_str(), 1);
    registration_.m_strApplicationName = "Vistrel(EN)";
    registration_.m_strProgramFolder = (root_ / "program").string() + "/";
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
    fs::remove_all(root_);
  }
  fs::path root_;
  vs::ScopedRegistry registry_;
  CReadjustEditSet registration_;
};

TEST_F(FileTypesTest, FirstRunRegistersSecondChangesNothingOthersStayUntouched) {
  // ".eft" already belongs to another program in the registry.
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, ".eft", "", "OtherProgram.eft"), ERROR_SUCCESS);

  EXPECT_EQ(registration_.RegisterFileTypes(), 1);  // only ".vpj" was free
  EXPECT_EQ(ClassesRoot(".vpj"), "Vistrel(EN).vpj");
  EXPECT_EQ(ClassesRoot(".vpj", "Vistrel(EN)Old"), "");
  EXPECT_NE(ClassesRoot("Vistrel(EN).vpj"), "(none)");
  EXPECT_EQ(ClassesRoot("Vistrel(EN).vpj\\DefaultIcon"), "\"" + registration_.m_strProgramFolder + "vpj.png\",0");
  EXPECT_EQ(ClassesRoot(".eft"), "OtherProgram.eft");
  EXPECT_EQ(ClassesRoot(".eft", "Vistrel(EN)Old"), "(none)");
  EXPECT_EQ(ClassesRoot(".vcq"), "(none)");

  const fs::path data = root_ / "home";
  const std::string package = ReadAll(data / "mime" / "packages" / "application-x-vistrel-vpj.xml");
  EXPECT_NE(package.find("<glob pattern=\"*.vpj\"/>"), std::string::npos);
  EXPECT_FALSE(fs::exists(data / "mime" / "packages" / "application-x-vistrel-vcq.xml"));
  EXPECT_FALSE(fs::exists(data / "mime" / "packages" / "application-x-vistrel-eft.xml"));
  const std::string entry = ReadAll(data / "applications" / "vistrel.desktop");
  EXPECT_NE(entry.find("Exec=\"" + registration_.m_strProgramFolder + "Vistrel(EN)\""), std::string::npos);
  EXPECT_EQ(vs::FindMimeTypeOfExtension(".vpj"), "application/x-vistrel-vpj");

  // A second run: every file and every registry value as they were.
  const auto files = Snapshot(data);
  const std::string registry = ReadAll(registry_.File());
  EXPECT_EQ(registration_.RegisterFileTypes(), 0);
  EXPECT_EQ(Snapshot(data), files);
  EXPECT_EQ(ReadAll(registry_.File()), registry);
}

// Names with characters that mean something to a desktop entry's Exec line
// reach it quoted.
TEST_F(FileTypesTest, TheDesktopEntryQuotesTheProgramPath) {
  registration_.m_strProgramFolder = (root_ / "odd $HOME `id` \"dir\"").string() + "/";
  EXPECT_EQ(registration_.RegisterFileTypes(), 2);
  const std::string entry = ReadAll(root_ / "home" / "applications" / "vistrel.desktop");
  EXPECT_NE(entry.find("odd \\$HOME \\`id\\` \\\"dir\\\"/Vistrel(EN)\""), std::string::npos) << entry;
}

}  // namespace
