// Where the library talks to and writes its log. Read from the settings file
// named by VISTREL_SENDQUAY_SETTINGS, else "Sendquay.ini" beside the library:
//
//   [portal]   login=https://host[:port]   target=http://host[:port]
//              movie=http://host[:port]
//              upload_hosts=host[:port] ... (where uploads may go besides the
//              services' own hosts; the upload target's reply names one)
//   [network]  connect_timeout_ms=10000    receive_timeout_ms=30000
//              request_timeout_ms=60000 (the whole of one request and its
//              reply; for an upload, its reply after the file went out)
//              ca_file=<extra trusted certificates for the login, PEM>
//   [log]      path=<log file>  (default: <XDG state>/Vistrel/Zelvlog.txt)
//   [upload]   content_types=/etc/mime.types
//
// No portal host is built in: without settings every request fails cleanly.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/profile.h"

namespace sendquay {

struct Settings {
  std::string login_service;
  std::string target_service;
  std::string movie_service;
  std::vector<std::string> upload_hosts;
  std::string log_path;
  std::string ca_file;
  std::string content_types = "/etc/mime.types";
  int connect_timeout_ms = 10000;
  int receive_timeout_ms = 30000;
  int request_timeout_ms = 60000;
  // Largest reply header and body accepted; a bigger reply is a failure.
  std::size_t max_header_bytes = 64 * 1024;
  std::size_t max_body_bytes = 1024 * 1024;
};

Settings LoadSettings();

// Any upload library's settings file: the one named by the environment
// variable env_name, else file_name beside the library.
std::optional<vs::ProfileFile> LoadSettingsFile(const char* env_name, const char* file_name);
// The [network] section (time limits and ca_file) into s; values out of
// range keep their defaults.
void ReadNetworkSettings(const vs::ProfileFile& profile, Settings& s);

// The folder holding the library this code is linked into, with a trailing slash.
std::string LibraryFolder();

// A service base and a request path joined with exactly one slash.
std::string ServiceAddress(const std::string& base, const std::string& path_and_query);

}  // namespace sendquay
