/*
 * Runs a loopback portal for each test, writes the settings that lead the upload library to it,
 * and hands out a client built on first use. SetUp starts the portal before it writes the
 * settings, because they carry its ports and certificate file; TearDown goes the other way, client
 * first. The free functions at the end take apart what the portal recorded: form fields, the bytes
 * of the uploaded file, and a digest to compare them by.
 */
#include "zelvano_portal_fixture.h"

#include <openssl/evp.h>
#include <stdlib.h>

#include <compare>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <type_traits>

namespace zelvano_test {

void ZelvanoPortalTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelvano-client-XXXXXX").string();
  // The X's are replaced in place, so folder_ may take the string only after this call succeeds.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  portal_ = std::make_unique<sendquay_test::TestPortal>(folder_);
  portal_->UseDefaultRoutes();
  WriteSettings();
}

void ZelvanoPortalTest::TearDown() {
  // The client stops any sender before the portal goes.
  client_.reset();
  portal_.reset();
  // Takes the error of a failed removal, which would otherwise be thrown.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// Writes a full working settings file each time, so a call without overrides also undoes an
// earlier one. An override with an empty value removes its key, which lets a test leave a setting
// out.
void ZelvanoPortalTest::WriteSettings(const std::map<std::string, std::string>& overrides) {
  std::map<std::string, std::string> values = {
      {"portal.login", "https://127.0.0.1:" + std::to_string(portal_->tls_port())},
      {"portal.target", "http://127.0.0.1:" + std::to_string(portal_->port())},
      {"portal.movie", "http://127.0.0.1:" + std::to_string(portal_->port())},
      {"network.connect_timeout_ms", "2000"},
      {"network.receive_timeout_ms", "1500"},
      {"network.request_timeout_ms", "8000"},
      {"network.ca_file", portal_->ca_file()},
      {"upload.content_types", folder_ + "/mime.types"},
      {"log.path", folder_ + "/log/Zelvlog.txt"},
  };
  for (const auto& [key, value] : overrides) {
    if (value.empty())
      values.erase(key);
    else
      values[key] = value;
  }
  std::map<std::string, std::string> sections;
  for (const auto& [key, value] : values) {
    // Keys are split at the first dot and gathered by section: "portal.login" and "portal.target"
    // become two lines under one [portal] heading.
    auto dot = key.find('.');
    sections[key.substr(0, dot)] += key.substr(dot + 1) + "=" + value + "\n";
  }
  std::ofstream ini(folder_ + "/Sendquay.ini");
  for (const auto& [section, lines] : sections) ini << "[" << section << "]\n" << lines;
  std::ofstream(folder_ + "/mime.types") << "video/mp4 mp4\n";
  ::setenv("VISTREL_SENDQUAY_SETTINGS", (folder_ + "/Sendquay.ini").c_str(), 1);
}

UploadClientSetup ZelvanoPortalTest::Setup(const std::string& program_folder) const {
  UploadClientSetup setup;
  setup.program_folder = program_folder;
  // Gives the same play time for any path, so the generated files need not be real videos.
  setup.play_time = [](const std::string&) { return kPlayTimeMs; };
  return setup;
}

CZelvanoUpload& ZelvanoPortalTest::Client() {
  if (!client_) client_ = std::make_unique<CZelvanoUpload>(Setup());
  return *client_;
}

std::string ZelvanoPortalTest::MakeFile(const std::string& name, std::size_t size) const {
  std::string bytes(size, '\0');
  // The seed must not be zero, since these shifts and xors would then yield nothing but zeros.
  // Being fixed, it gives the same bytes for the same size on every run.
  std::uint32_t x = 2654435761u;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<char>(x);
  }
  const std::string path = folder_ + "/" + name;
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ZelvanoPortalTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int ZelvanoPortalTest::FollowUpload(CZelvanoUpload& client, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    const int progress = client.GetUploadProgress();
    if (progress == CZelvanoUpload::kProgressComplete || progress == CZelvanoUpload::kProgressConnectionLost)
      return progress;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Stands for a time-out, so a caller can tell an upload that never ended from one that completed
  // or lost its connection.
  return -2;
}

// Turns "a=b+c%21&d" into the single field a = "b c!": a part without "=" is skipped. Names are
// taken as they stand, without decoding, and of a repeated name the last value stays.
std::map<std::string, std::string> DecodeForm(const std::string& body) {
  auto decode = [](const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '+') {
        out += ' ';
      } else if (text[i] == '%' && i + 2 < text.size()) {
        out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += text[i];
      }
    }
    return out;
  };
  std::map<std::string, std::string> fields;
  std::size_t at = 0;
  // After the last pair, at becomes size + 1 and the loop ends. An empty body takes one turn and
  // adds nothing.
  while (at <= body.size()) {
    std::size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(at, end - at);
    const std::size_t equals = pair.find('=');
    if (equals != std::string::npos) fields[pair.substr(0, equals)] = decode(pair.substr(equals + 1));
    at = end + 1;
  }
  return fields;
}

std::string FilePart(const std::string& body) {
  const std::string file_header = "name=\"InputFile\"";
  std::size_t at = body.find(file_header);
  if (at == std::string::npos) return {};
  at = body.find("\r\n\r\n", at);
  // Searching from the end means that the same bytes inside the file cannot cut it short.
  const std::size_t end = body.rfind("\r\n----MULTI-PARTS-FORM-DATA-BOUNDARY--\r\n");
  // The last test keeps the length below from wrapping round. An empty file has end equal to at +
  // 4 and gives an empty string.
  if (at == std::string::npos || end == std::string::npos || end < at + 4) return {};
  return body.substr(at + 4, end - at - 4);
}

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  std::string hex;
  // Two hex digits and the closing zero; the 32 digest bytes make 64 characters.
  char pair[3];
  for (unsigned int i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

}  // namespace zelvano_test
