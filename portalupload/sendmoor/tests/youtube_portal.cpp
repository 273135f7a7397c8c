/*
 * Scripts the loopback site's login, category and upload replies, and takes recorded upload bodies
 * apart for comparison. The constructor sets up a site where everything succeeds, and tests then
 * replace single routes. WriteSettings points the library at this site's TLS port, while ParseForm
 * and Sha256 let a test compare what arrived with what was sent.
 */
#include "youtube_portal.h"

#include <openssl/sha.h>

#include <fstream>

namespace sendmoor_test {

using sendquay_test::Route;

YoutubePortal::YoutubePortal(const std::string& folder)
    : portal_(std::make_unique<sendquay_test::TestPortal>(folder)) {
  AcceptLogin();
  portal_->SetRoute(kCategoriesPath, {200, kCategoryReply});
  SetUploadStatus(201);
}

std::string YoutubePortal::Service() const {
  return "https://127.0.0.1:" + std::to_string(portal_->tls_port()) + "/yt";
}

// Status on the first line and key on the second, the layout the session's login reads.
void YoutubePortal::AcceptLogin() { portal_->SetRoute(kLoginPath, {200, std::string("1\r\n") + kSessionKey}); }

void YoutubePortal::RefuseLogin() { portal_->SetRoute(kLoginPath, {200, "-98"}); }

void YoutubePortal::SetUploadStatus(int status) { portal_->SetRoute(kUploadPath, {status, "upload"}); }

std::string YoutubePortal::WriteSettings(const std::string& path,
                                         const std::map<std::string, std::string>& network) const {
  std::map<std::string, std::string> values = {{"connect_timeout_ms", "2000"},
                                               {"receive_timeout_ms", "1500"},
                                               {"request_timeout_ms", "4000"},
                                               {"ca_file", ca_file()}};
  // Overrides win by key: {"ca_file", ""} writes the key with an empty value rather than leaving
  // it out.
  for (const auto& [key, value] : network) values[key] = value;
  std::ofstream out(path);
  out << "[portal]\nservice=" << Service() << "\n[network]\n";
  for (const auto& [key, value] : values) out << key << "=" << value << "\n";
  return path;
}

// Walks the parts in order and stops at the file part, so fields after it are not read. A body cut
// short yields the parts found so far, with closed false.
ReceivedForm ParseForm(const std::string& body) {
  const std::string delimiter = "----MULTI-PARTS-FORM-DATA-BOUNDARY";
  const std::string closing = "\r\n" + delimiter + "--\r\n";
  ReceivedForm form;
  form.closed = body.size() >= closing.size() && body.compare(body.size() - closing.size(), closing.size(), closing) == 0;
  std::size_t at = 0;
  // The line break belongs to the match: the closing delimiter has "--" there instead and ends the
  // loop.
  while (body.compare(at, delimiter.size() + 2, delimiter + "\r\n") == 0) {
    std::size_t head_start = at + delimiter.size() + 2;
    std::size_t head_end = body.find("\r\n\r\n", head_start);
    if (head_end == std::string::npos) break;
    std::string head = body.substr(head_start, head_end - head_start);
    auto quoted = [&](const std::string& key) {
      auto start = head.find(key + "=\"");
      if (start == std::string::npos) return std::string();
      start += key.size() + 2;
      return head.substr(start, head.find('"', start) - start);
    };
    std::size_t value_start = head_end + 4;
    if (head.find("filename=") != std::string::npos) {
      // The text name=" also occurs inside filename=", and the first match wins, so this relies on
      // name standing before filename in the head.
      form.file_field = quoted("name");
      form.file_name = quoted("filename");
      auto type = head.find("Content-Type: ");
      // Takes everything to the end of the head, so the content type must be its last header.
      if (type != std::string::npos) form.content_type = head.substr(type + 14);
      // Measured from the end of the body instead of searching for a delimiter, so file bytes that
      // happen to look like one do not cut the file. Without a closing delimiter all remaining
      // bytes count as file.
      std::size_t end = form.closed ? body.size() - closing.size() : body.size();
      form.file_bytes = body.substr(value_start, end - value_start);
      break;
    }
    std::size_t value_end = body.find("\r\n" + delimiter, value_start);
    if (value_end == std::string::npos) break;
    form.fields[quoted("name")] = body.substr(value_start, value_end - value_start);
    // Skips the line break before the delimiter, so at stands on the delimiter the loop tests for.
    at = value_end + 2;
  }
  return form;
}

std::string Sha256(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : digest) {
    // High half first: the byte 0x3f becomes "3f", and leading zeros are kept, so the text is 64
    // characters long.
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

}  // namespace sendmoor_test
