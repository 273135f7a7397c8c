/*
 * Turns paths from data files into Linux paths, finds files whose case differs, and works out the
 * program's and the user's folders. File system queries pass an error_code, so a missing or
 * unreadable path gives false or an empty answer where it is looked up. The program folder is the
 * one piece of shared state, kept behind a mutex; the XDG folders are read from the environment at
 * each call.
 */
#include "base/paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "base/utf.h"

namespace fs = std::filesystem;

namespace vs {

std::string ToNativePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  // "C:\Data\a.txt" is "C:/Data/a.txt" by now and becomes "/Data/a.txt".
  if (out.size() >= 2 && out[1] == ':' && ((out[0] >= 'A' && out[0] <= 'Z') || (out[0] >= 'a' && out[0] <= 'z')))
    out.erase(0, 2);
  return out;
}

std::string ResolvePathIgnoreCase(std::string_view path) {
  std::error_code ec;
  std::string given(path);
  if (given.empty() || fs::exists(given, ec)) return given;
  fs::path p(given);
  fs::path current = p.is_absolute() ? fs::path("/") : fs::path(".");
  bool first = true;
  for (const auto& part : p.relative_path()) {
    // An exact name wins over one that differs in case, and the folder is listed only when the
    // exact name is missing.
    fs::path exact = current / part;
    if (fs::exists(exact, ec)) {
      current = exact;
    } else {
      bool found = false;
      for (const auto& entry : fs::directory_iterator(current, ec)) {
        if (EqualsIgnoreCase(entry.path().filename().string(), part.string())) {
          current = entry.path();
          found = true;
          break;
        }
      }
      if (!found) return given;
    }
    first = false;
  }
  if (first) return given;
  std::string out = current.string();
  // A relative walk starts at ".", so "data/logo.png" may be found as "./Data/Logo.png"; the added
  // "./" is taken off again.
  if (!p.is_absolute() && out.rfind("./", 0) == 0) out.erase(0, 2);
  return out;
}

namespace {
std::mutex g_folder_mutex;
std::string g_program_folder;
}  // namespace

std::string ProgramFolder() {
  std::lock_guard lock(g_folder_mutex);
  // Empty means not yet known: the folder is looked up once and kept, and SetProgramFolder("")
  // makes the next call look it up again.
  if (g_program_folder.empty()) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    g_program_folder = ec ? std::string("./") : exe.parent_path().string() + "/";
  }
  return g_program_folder;
}

void SetProgramFolder(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::lock_guard lock(g_folder_mutex);
  g_program_folder = std::move(folder);
}

std::vector<std::string> ListFolderSorted(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool FolderExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  while (!out.empty() && out.back() == '/') out.pop_back();
  std::string_view rest = name;
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  // Tests folder, not out: "/" is also stripped to nothing, but it must still give "/name", while
  // an empty folder gives a relative name.
  if (folder.empty()) return std::string(rest);
  out += '/';
  out += rest;
  return out;
}

namespace {

struct XdgKind {
  std::string_view kind, variable, fallback;
};
constexpr XdgKind kXdgKinds[] = {
    {"config", "XDG_CONFIG_HOME", ".config"},
    {"state", "XDG_STATE_HOME", ".local/state"},
    {"data", "XDG_DATA_HOME", ".local/share"},
    {"cache", "XDG_CACHE_HOME", ".cache"},
};

const XdgKind* FindXdgKind(std::string_view kind) {
  for (const XdgKind& k : kXdgKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

}  // namespace

std::string XdgFolder(std::string_view kind) {
  const XdgKind* k = FindXdgKind(kind);
  if (!k) return "/tmp";
  // Empty here means no absolute variable and no absolute HOME. With HOME unset, "config" then
  // gives "/tmp/.config".
  if (std::string own = UserXdgFolder(kind); !own.empty()) return own;
  const char* home = std::getenv("HOME");
  return JoinPath(home && *home ? home : "/tmp", k->fallback);
}

std::string UserXdgFolder(std::string_view kind) {
  const XdgKind* k = FindXdgKind(kind);
  if (!k) return {};
  // A relative value is ignored, as the XDG rules ask, and the home folder is tried instead.
  if (const char* v = std::getenv(std::string(k->variable).c_str()); v && *v == '/') return v;
  const char* home = std::getenv("HOME");
  return home && *home == '/' ? JoinPath(home, k->fallback) : std::string();
}

}  // namespace vs
