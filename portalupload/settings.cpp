/*
 * Fills a Settings value in layers: the struct's own defaults, then a computed log path, then
 * whatever the settings file supplies. LoadSettings drives this, finding the file through
 * LoadSettingsFile and leaving the time limits to ReadNetworkSettings. ServiceAddress later joins
 * a configured service base to a request path.
 */
#include "settings.h"

#include <dlfcn.h>

#include <cstdlib>

#include "base/paths.h"
#include "base/profile.h"

namespace sendquay {

namespace {

// Entries apart by blanks or commas.
std::vector<std::string> SplitHostList(const std::string& text) {
  std::vector<std::string> hosts;
  std::string entry;
  // The added blank closes the last entry, so "a, b" yields "a" and "b"; the empty entry between
  // comma and blank is dropped.
  for (char c : text + ' ') {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!entry.empty()) hosts.push_back(std::move(entry));
      // A moved-from string has no specified content, so it is emptied before reuse.
      entry.clear();
    } else {
      entry += c;
    }
  }
  return hosts;
}

}  // namespace

std::string LibraryFolder() {
  Dl_info info{};
  // Looks up the module containing this very function, which gives the library's folder even when
  // another program loaded it.
  if (::dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) && info.dli_fname) {
    std::string path = info.dli_fname;
    auto slash = path.rfind('/');
    if (slash != std::string::npos) return path.substr(0, slash + 1);
  }
  return vs::ProgramFolder();
}

std::optional<vs::ProfileFile> LoadSettingsFile(const char* env_name, const char* file_name) {
  const char* named = std::getenv(env_name);
  // A variable set to an empty text counts as unset.
  return vs::ProfileFile::Load(named && *named ? std::string(named) : LibraryFolder() + file_name);
}

void ReadNetworkSettings(const vs::ProfileFile& profile, Settings& s) {
  s.ca_file = profile.GetString("network", "ca_file", "");
  long connect = profile.GetInt("network", "connect_timeout_ms", s.connect_timeout_ms);
  long receive = profile.GetInt("network", "receive_timeout_ms", s.receive_timeout_ms);
  long request = profile.GetInt("network", "request_timeout_ms", s.request_timeout_ms);
  // Checked as long before narrowing to int; 0, negatives and anything above 600000 leave the
  // limit already in s.
  if (connect > 0 && connect <= 600000) s.connect_timeout_ms = static_cast<int>(connect);
  if (receive > 0 && receive <= 600000) s.receive_timeout_ms = static_cast<int>(receive);
  if (request > 0 && request <= 600000) s.request_timeout_ms = static_cast<int>(request);
}

Settings LoadSettings() {
  Settings s;
  s.log_path = vs::JoinPath(vs::JoinPath(vs::XdgFolder("state"), "Vistrel"), "Zelvlog.txt");
  auto profile = LoadSettingsFile("VISTREL_SENDQUAY_SETTINGS", "Sendquay.ini");
  if (!profile) return s;
  s.login_service = profile->GetString("portal", "login", "");
  s.target_service = profile->GetString("portal", "target", "");
  s.movie_service = profile->GetString("portal", "movie", "");
  s.upload_hosts = SplitHostList(profile->GetString("portal", "upload_hosts", ""));
  s.content_types = profile->GetString("upload", "content_types", s.content_types);
  s.log_path = profile->GetString("log", "path", s.log_path);
  ReadNetworkSettings(*profile, s);
  return s;
}

std::string ServiceAddress(const std::string& base, const std::string& path_and_query) {
  // An empty base stays empty instead of becoming a bare path such as "/login".
  if (base.empty()) return {};
  std::string joined = base;
  while (!joined.empty() && joined.back() == '/') joined.pop_back();
  if (path_and_query.empty() || path_and_query.front() != '/') joined += '/';
  return joined + path_and_query;
}

}  // namespace sendquay
