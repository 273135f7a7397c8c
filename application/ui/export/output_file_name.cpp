#include "ui/export/output_file_name.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include "base/paths.h"

namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// The value of XDG_DESKTOP_DIR in the user folders file: a quoted path that
// is absolute or starts with $HOME. Empty when the file names no such path.
std::string DesktopFromUserDirs(const std::string& home) {
  std::ifstream file(vs::JoinPath(vs::XdgFolder("config"), "user-dirs.dirs"));
  const std::string_view key = "XDG_DESKTOP_DIR=\"";
  std::string line, found;
  while (std::getline(file, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    const std::size_t close = line.find('"', key.size());
    if (close == std::string::npos) continue;
    std::string value = line.substr(key.size(), close - key.size());
    // The file's own escapes: a backslash keeps the next character.
    std::string path;
    for (std::size_t i = 0; i < value.size(); ++i) path += value[i] == '\\' && i + 1 < value.size() ? value[++i] : value[i];
    if (path.compare(0, 5, "$HOME") == 0 && (path.size() == 5 || path[5] == '/'))
      path = home + path.substr(5);
    else if (path.empty() || path.front() != '/')
      continue;
    found = path;  // the last line counts, as with the shell that reads the file
  }
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

bool Taken(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string UserDesktopFolder() {
  std::string home = HomeFolder();
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  const std::string desktop = DesktopFromUserDirs(home);
  if (!desktop.empty() && vs::FolderExists(desktop)) return desktop;
  // No user folders file (or one naming a folder that is gone): the
  // desktop's usual folder when the user has one.
  const std::string usual = vs::JoinPath(home, "Desktop");
  return vs::FolderExists(usual) ? usual : home;
}

std::string MakeOutputFileName(const std::string& folder, std::string_view extension) {
  return FirstFreeFileName(folder, "Output", extension);
}

std::string FirstFreeFileName(const std::string& folder, std::string_view stem, std::string_view extension) {
  const std::string base(stem), ext(extension);
  for (int n = 0; n < INT_MAX; ++n) {
    const std::string name = n == 0 ? base + "." + ext : base + std::to_string(n) + "." + ext;
    const std::string path = vs::JoinPath(folder, name);
    if (!Taken(path)) return path;
  }
  return std::string();
}
