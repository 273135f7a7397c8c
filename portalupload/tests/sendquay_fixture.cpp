/*
 * Gives each test a temporary folder, a local portal and a settings file that points the library
 * at that portal, then removes them again. SetUp creates the folder first, then the portal, then
 * the settings, since each step uses the one before; the library finds the settings through an
 * environment variable. The loaded library is shared by all tests in the process, so TearDown
 * closes its session before the portal goes.
 */
#include "sendquay_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <type_traits>

#include "base/utf.h"
#include "test_files.h"

namespace sendquay_test {

bool SendquayLibrary::Load(std::string* error) {
  if (!binding.Bind(std::string(VISTREL_PROGRAM_DIR) + "/Sendquay.so")) {
    *error = binding.Error();
    return false;
  }
  // Copies the bound functions into the base part of this object, so tests call them as members.
  // After a failed bind they stay unset, and Lib aborts the program.
  static_cast<SendquayEntryPoints&>(*this) = binding.Entry();
  return true;
}

std::u16string U16(const std::string& utf8) { return vs::Utf8ToUtf16(utf8); }
std::string U8(const std::u16string& utf16) { return vs::Utf16ToUtf8(utf16); }

SendquayLibrary& SendquayTest::Lib() {
  // Loaded on first use and never deleted, so its code stays mapped until the process ends.
  static SendquayLibrary* library = [] {
    auto* lib = new SendquayLibrary;
    std::string error;
    if (!lib->Load(&error)) {
      ADD_FAILURE() << "cannot load Sendquay.so: " << error;
      std::abort();
    }
    return lib;
  }();
  return *library;
}

void SendquayTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sendquay-test-XXXXXX").string();
  // mkdtemp writes the final name over the X characters in place, so pattern holds the real folder
  // afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  log_path_ = folder_ + "/log/Zelvlog.txt";
  portal_ = std::make_unique<TestPortal>(folder_);
  portal_->UseDefaultRoutes();
  WriteSettings();
  Lib();
}

void SendquayTest::TearDown() {
  // Ends any sender before the portal goes away.
  Lib().HttpClose();
  portal_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void SendquayTest::WriteSettings(const std::map<std::string, std::string>& overrides) {
  std::map<std::string, std::string> values = {
      {"portal.login", "https://127.0.0.1:" + std::to_string(portal_->tls_port())},
      {"portal.target", "http://127.0.0.1:" + std::to_string(portal_->port())},
      {"portal.movie", "http://127.0.0.1:" + std::to_string(portal_->port()) + "/"},
      {"network.connect_timeout_ms", "2000"},
      {"network.receive_timeout_ms", "1500"},
      {"network.ca_file", portal_->ca_file()},
      {"upload.content_types", folder_ + "/mime.types"},
  };
  if (write_log_path_) values["log.path"] = log_path_;
  // Overrides go in last and replace a default with the same key.
  for (const auto& [key, value] : overrides) values[key] = value;
  std::map<std::string, std::string> sections;
  for (const auto& [key, value] : values) {
    // The first dot parts section from key: "network.ca_file" becomes "ca_file" under [network].
    auto dot = key.find('.');
    sections[key.substr(0, dot)] += key.substr(dot + 1) + "=" + value + "\n";
  }
  std::ostringstream ini;
  for (const auto& [section, lines] : sections) ini << "[" << section << "]\n" << lines;
  settings_path_ = folder_ + "/Sendquay.ini";
  std::ofstream(settings_path_) << ini.str();
  std::ofstream(folder_ + "/mime.types") << "# test table\nvideo/mp4\t\t\tmp4 m4v\nvideo/x-ms-wmv wmv\n";
  ::setenv("VISTREL_SENDQUAY_SETTINGS", settings_path_.c_str(), 1);
}

std::string SendquayTest::LogText() const { return ReadFile(log_path_); }

std::string SendquayTest::ReadFile(const std::string& path) const { return ReadWholeFile(path); }

std::string SendquayTest::MakeFile(const std::string& name, std::size_t size) const {
  std::string path = folder_ + "/" + name;
  WriteVariedFile(path, size);
  return path;
}

void SendquayTest::LoginOk() {
  GuardedBuffer code(SENDQUAY_SHORT_TEXT), value(SENDQUAY_SHORT_TEXT);
  Lib().HttpLogin(u"tester", u"pass word&1", code.data(), value.data());
  ASSERT_EQ(code.Text(), u"0");
  ASSERT_EQ(value.Text(), u"SESSIONKEY42");
}

bool SendquayTest::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  // The qualified name picks the free function; without it this method would call itself.
  return sendquay_test::WaitUntil(condition, limit);
}

}  // namespace sendquay_test
