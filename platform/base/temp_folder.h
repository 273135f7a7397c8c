// A private temporary folder (mkdtemp) removed with everything in it when the
// object goes away. Tests use it so that parallel runs never share files.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vs {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "vistrel") {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool Valid() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace vs
