// A loopback stand-in for the video site that Sendmoor.so talks to: the
// routes of its three requests on the test portal, answered over TLS with
// the test authority, and a reader of the multipart form it received.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "portalupload/tests/test_portal.h"

namespace sendmoor_test {

inline constexpr const char* kLoginPath = "/yt/login";
inline constexpr const char* kCategoriesPath = "/yt/categories";
inline constexpr const char* kUploadPath = "/yt/upload";
inline constexpr const char* kSessionKey = "YTSESSION7";
// Three names as the site sends them; the editor shows the first two.
inline constexpr const char* kCategoryReply = "Music$VARN*Autos & Vehicles$VARN*Pets";

class YoutubePortal {
 public:
  explicit YoutubePortal(const std::string& folder);

  sendquay_test::TestPortal& portal() { return *portal_; }
  // https://127.0.0.1:<tls port>/yt
  std::string Service() const;
  const std::string& ca_file() const { return portal_->ca_file(); }

  void AcceptLogin();  // status 1 and the session key
  void RefuseLogin();  // status -98
  void SetUploadStatus(int status);

  // Writes a settings file naming this portal; returns its path.
  std::string WriteSettings(const std::string& path, const std::map<std::string, std::string>& network = {}) const;

 private:
  std::unique_ptr<sendquay_test::TestPortal> portal_;
};

struct ReceivedForm {
  std::map<std::string, std::string> fields;
  std::string file_field;
  std::string file_name;
  std::string content_type;
  std::string file_bytes;
  bool closed = false;  // the closing delimiter came last
};

// Splits an upload body on the library's boundary.
ReceivedForm ParseForm(const std::string& body);

std::string Sha256(const std::string& bytes);

}  // namespace sendmoor_test
