/*
 * Plays the portal's side for the tests: it composes JSON replies, sets them as routes on the
 * loopback portal, and takes apart the request bodies that portal received. UseKestavoRoutes
 * installs the replies of a working portal, and a test then replaces single routes to bring in a
 * fault. The replies are joined from plain text with no escaping, so what is passed in must
 * already be valid inside JSON. WriteTransferSettings needs a running portal's address, since
 * PortalAddress carries its TLS port.
 */
#include "kestavo_test_portal.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>

namespace kestavo_test {

// The server text goes in unquoted, which is why its default brings its own quotes, while the seed
// is quoted here.
std::string LoginReply(int code, const std::string& vod_server, const std::string& seed) {
  return "{\"Return\":" + std::to_string(code) + ",\"UserName\":\"Tester\",\"VodSvr\":" + vod_server +
         ",\"SeedString\":\"" + seed + "\"}";
}

std::string CategoryReply(const std::vector<std::string>& records) {
  // TOTAL is a quoted number and the members count from 1: two records give "TOTAL":"2" with DATA1
  // and DATA2.
  std::string reply = "{\"TOTAL\":\"" + std::to_string(records.size()) + "\"";
  for (std::size_t i = 0; i < records.size(); ++i)
    reply += ",\"DATA" + std::to_string(i + 1) + "\":\"" + records[i] + "\"";
  return reply + "}";
}

std::string DefaultCategories() { return CategoryReply({"10,20,0,Music", "11,21,10002,Sports, outdoor"}); }

std::string UploadConfirmed() { return "{\"Return\":0,\"VideoId\":\"KV-0001\"}"; }

std::string LargeUploadConfirmation(std::size_t extra_members) {
  std::string reply = "{\"Return\":0,\"VideoId\":\"KV-0001\"";
  // Each member such as ,"m00042":1 takes 11 bytes as long as the index has at most five digits;
  // the last 1 is for the closing brace.
  reply.reserve(reply.size() + extra_members * 11 + 1);
  char member[32];
  for (std::size_t i = 0; i < extra_members; ++i) {
    std::snprintf(member, sizeof member, ",\"m%05zu\":1", i);
    reply += member;
  }
  return reply + "}";
}

void UseKestavoRoutes(sendquay_test::TestPortal& portal) {
  portal.SetRoute(kLoginPath, {200, LoginReply(0)});
  portal.SetRoute(kCategoryPath, {200, DefaultCategories()});
  portal.SetRoute(kUploadPath, {200, UploadConfirmed()});
}

std::string PortalAddress(const sendquay_test::TestPortal& portal) {
  return "https://127.0.0.1:" + std::to_string(portal.tls_port()) + "/kestavo";
}

void WriteTransferSettings(const std::string& folder, const std::string& address, const std::string& ca_file,
                           const std::map<std::string, std::string>& network) {
  std::map<std::string, std::string> values = {{"connect_timeout_ms", "2000"},
                                               {"receive_timeout_ms", "1500"},
                                               {"request_timeout_ms", "5000"},
                                               {"ca_file", ca_file}};
  // The caller's entries are laid over the defaults, so a key named in both is written once, with
  // the caller's value.
  for (const auto& [key, value] : network) values[key] = value;
  std::string path = folder + "/Transfer.ini";
  std::ofstream ini(path);
  ini << "[portal]\naddress=" << address << "\n[network]\n";
  for (const auto& [key, value] : values) ini << key << "=" << value << "\n";
  ::setenv("VISTREL_TRANSFER_SETTINGS", path.c_str(), 1);
}

// At the top of each round `at` stands on a delimiter. An early return leaves well_formed false
// but keeps the parts read so far.
ReceivedForm ParseForm(const std::string& body) {
  ReceivedForm form;
  const std::string delimiter = "----MULTI-PARTS-FORM-DATA-BOUNDARY";
  std::size_t at = body.find(delimiter);
  if (at != 0) return form;
  for (;;) {
    at += delimiter.size();
    if (body.compare(at, 4, "--\r\n") == 0) {
      // The closing delimiter must also end the body; bytes after it make the form not well
      // formed.
      form.well_formed = at + 4 == body.size();
      return form;
    }
    if (body.compare(at, 2, "\r\n") != 0) return form;
    std::size_t head_end = body.find("\r\n\r\n", at);
    std::size_t next = body.find("\r\n" + delimiter, head_end);
    if (head_end == std::string::npos || next == std::string::npos) return form;
    std::string head = body.substr(at + 2, head_end - at - 2);
    // The first match is taken, so a part's name must stand before its filename, whose parameter
    // contains the same characters.
    std::size_t name_at = head.find("name=\"");
    if (name_at == std::string::npos) return form;
    std::string name = head.substr(name_at + 6, head.find('"', name_at + 6) - name_at - 6);
    if (std::size_t file_at = head.find("filename=\""); file_at != std::string::npos)
      form.file_name = head.substr(file_at + 10, head.find('"', file_at + 10) - file_at - 10);
    form.values[name] = body.substr(head_end + 4, next - head_end - 4);
    // Skips only the line end, so the next round starts on the delimiter itself.
    at = next + 2;
  }
}

std::map<std::string, std::string> ParseUrlEncoded(const std::string& body) {
  std::map<std::string, std::string> values;
  std::size_t at = 0;
  // For "a=1&b=2" the rounds start at 0 and 4, and 8 ends the loop. An empty body still yields one
  // entry with an empty key.
  while (at <= body.size()) {
    std::size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    std::string pair = body.substr(at, end - at);
    std::size_t equals = pair.find('=');
    std::string decoded;
    std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '+') {
        // Both digits must be there: "%41" becomes "A", while a cut-off "%4" stays as it is.
        decoded += ' ';
      } else if (value[i] == '%' && i + 2 < value.size()) {
        decoded += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        decoded += value[i];
      }
    }
    values[pair.substr(0, equals)] = decoded;
    at = end + 1;
  }
  return values;
}

}  // namespace kestavo_test
