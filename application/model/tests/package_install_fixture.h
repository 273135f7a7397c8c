// A program folder of a test's own with the shape category's folders, for
// the tests of package reading and installing, and what they read back.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/effect_folders.h"
#include "effect_file_builder.h"

namespace package_install_test {

namespace fs = std::filesystem;

inline constexpr int kShapes = 10300;

inline std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every file (and, when asked, folder) below a folder, relative to it.
inline std::vector<std::string> Files(const fs::path& root, bool folders = true) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (folders || !e.is_directory() || fs::is_symlink(e.path()))
      found.push_back(fs::relative(e.path(), root).string());
  std::sort(found.begin(), found.end());
  return found;
}

// The line an install logs when the file system refuses a step ("create",
// "write") on the first temporary of the file name in folder, made by
// process pid, with the system's error.
inline std::string RefusedLine(const char* step, const fs::path& folder, const std::string& name, pid_t pid,
                               int error) {
  return "[error] effect install: cannot " + std::string(step) + " " +
         (folder / ("." + name + ".install-" + std::to_string(pid) + "-0")).string() + ": " + std::strerror(error) +
         "\n";
}

class PackageInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vistrel-install-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    program_ = root_.string() + "/program/";
    outside_ = root_ / "outside";
    fs::create_directories(outside_);
    EmptyProgramFolder();
  }
  void TearDown() override { fs::remove_all(root_); }
  // The program folder again with nothing but the shape category's folders.
  void EmptyProgramFolder() {
    fs::remove_all(program_);
    fs::create_directories(ClipFolder());
    fs::create_directories(DataFolder());
  }
  fs::path ClipFolder() const { return EffectFolderPath(program_, kShapes); }
  fs::path DataFolder() const { return EffectFolderPath(program_, kShapes + 1); }
  static std::string Clip(const std::string& data_name = "") {
    ClipFileRecipe clip_file;
    clip_file.major = 1, clip_file.minor = 3;
    clip_file.texts[3] = data_name;
    clip_file.thumbnail = PackedDib24(2, 2, 0, 0, 255);
    return BuildClipFile(clip_file);
  }
  fs::path root_;
  std::string program_;
  fs::path outside_;
};

}  // namespace package_install_test
