// A private program folder for tests that change the layout data: the
// generated folder's entries linked in, its skin-control files (every
// edition's) copied with text replaced, so that a test moves or renames a
// part and sees the windows follow. Removed with the object.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

class EditedProgramFolder {
 public:
  using Edits = std::vector<std::pair<std::string, std::string>>;
  // Each edit replaces the first occurrence of its first text in each file.
  explicit EditedProgramFolder(const Edits& edits) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/vistrel-layout-XXXXXX";
    if (!mkdtemp(pattern)) return;
    path_ = std::string(pattern) + "/";
    for (const fs::directory_entry& e : fs::directory_iterator(VISTREL_PROGRAM_DIR))
      if (e.path().filename() != "skin_control") fs::create_symlink(e.path(), path_ + e.path().filename().string());
    fs::create_directories(path_ + "skin_control");
    for (const fs::directory_entry& e : fs::directory_iterator(std::string(VISTREL_PROGRAM_DIR) + "/skin_control")) {
      std::ifstream in(e.path());
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const auto& [from, to] : edits) {
        const std::size_t at = text.find(from);
        if (at == std::string::npos) {
          if (missing_.empty()) missing_ = from;
          continue;
        }
        text.replace(at, from.size(), to);
      }
      std::ofstream(path_ + "skin_control/" + e.path().filename().string()) << text;
    }
  }
  ~EditedProgramFolder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  EditedProgramFolder(const EditedProgramFolder&) = delete;
  EditedProgramFolder& operator=(const EditedProgramFolder&) = delete;

  // The folder with a trailing '/'; empty when it could not be made.
  const std::string& Path() const { return path_; }
  // The first text an edit did not find in a file; empty when all applied.
  const std::string& Missing() const { return missing_; }

 private:
  std::string path_, missing_;
};
