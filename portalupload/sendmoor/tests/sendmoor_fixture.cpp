/*
 * Drives the shared library through its exported functions, giving each test a private folder, a
 * loopback site and a settings file that the library finds through the environment. The call
 * wrappers pass texts in guarded buffers of the library's fixed sizes, so an overrun of a reply
 * shows as a test failure. The library is loaded once and stays loaded between tests, so an upload
 * could outlast the test that began it; TearDown therefore ends it before the site and the folder
 * go.
 */
#include "sendmoor_fixture.h"

#include <compare>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <thread>

namespace sendmoor_test {

bool SendmoorLibrary::Load(const std::string& path, std::string* error) {
  if (!library.Open(path)) {
    *error = library.Error();
    return false;
  }
  // Each slot is the address of a member pointer seen as void**, so one loop can fill pointers of
  // different function types; a new export needs a line here as well as its member.
  struct Binding {
    const char* name;
    void** slot;
  } bindings[] = {
      {"HttpLogin", reinterpret_cast<void**>(&HttpLogin)},
      {"HttpCategory", reinterpret_cast<void**>(&HttpCategory)},
      {"HttpUpload", reinterpret_cast<void**>(&HttpUpload)},
      {"HttpTotalSize", reinterpret_cast<void**>(&HttpTotalSize)},
      {"HttpSendedSize", reinterpret_cast<void**>(&HttpSendedSize)},
      {"HttpConnectStatus", reinterpret_cast<void**>(&HttpConnectStatus)},
      {"HttpUploadCancel", reinterpret_cast<void**>(&HttpUploadCancel)},
      {"HttpUploadReturn", reinterpret_cast<void**>(&HttpUploadReturn)},
  };
  for (auto& b : bindings) {
    *b.slot = library.Symbol(b.name);
    if (!*b.slot) {
      *error = std::string("missing export ") + b.name;
      return false;
    }
  }
  return true;
}

SendmoorLibrary& SendmoorTest::Lib() {
  // The static runs the load once, at first use, and the object is never deleted. A recorded
  // failure alone would let callers go on into null function pointers, hence the abort.
  static SendmoorLibrary* library = [] {
    auto* lib = new SendmoorLibrary;
    std::string error;
    if (!lib->Load(std::string(VISTREL_PROGRAM_DIR) + "/Sendmoor.so", &error)) {
      ADD_FAILURE() << "cannot load Sendmoor.so: " << error;
      std::abort();
    }
    return lib;
  }();
  return *library;
}

void SendmoorTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sendmoor-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  // mkdtemp has replaced the X's in place, so pattern now holds the real folder name.
  folder_ = pattern;
  site_ = std::make_unique<YoutubePortal>(folder_);
  // Needs site_ and folder_ set: the file names the site's port and lies in the folder.
  WriteSettings();
  Lib();
}

void SendmoorTest::TearDown() {
  // Ends any sender before the portal goes away.
  Lib().HttpUploadCancel();
  CharBuffer ignored(SENDMOOR_SHORT_TEXT);
  // Cancel only asks the sender to stop; this call waits for its end, and the answer does not
  // matter.
  Lib().HttpUploadReturn(ignored.data());
  site_.reset();
  std::error_code error;
  // With an error code a failed removal does not throw out of the teardown.
  std::filesystem::remove_all(folder_, error);
}

void SendmoorTest::WriteSettings(const std::map<std::string, std::string>& network) {
  std::string path = site_->WriteSettings(folder_ + "/Sendmoor.ini", network);
  ::setenv("VISTREL_SENDMOOR_SETTINGS", path.c_str(), 1);
}

std::string SendmoorTest::MakeFile(const std::string& name, std::size_t size) const {
  std::string path = folder_ + "/" + name;
  std::string bytes(size, '\0');
  // A fixed nonzero start makes files of one size identical from run to run; from zero the shifts
  // would yield only zeros. Varied bytes let a hash comparison notice lost or moved blocks.
  std::uint32_t x = 88172645u;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<char>(x);
  }
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string SendmoorTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string SendmoorTest::Login(const std::string& id, const std::string& password) {
  CharBuffer id_buffer(SENDMOOR_SHORT_TEXT, id), password_buffer(SENDMOOR_SHORT_TEXT, password),
      reply(SENDMOOR_SHORT_TEXT);
  Lib().HttpLogin(id_buffer.data(), password_buffer.data(), reply.data());
  EXPECT_TRUE(reply.GuardIntact());
  return reply.Text();
}

void SendmoorTest::StartUpload(const std::string& path) {
  CharBuffer title(SENDMOOR_SHORT_TEXT, "Trip"), description(SENDMOOR_LONG_TEXT, "Day one"),
      tags(SENDMOOR_SHORT_TEXT, "sea"), file(SENDMOOR_SHORT_TEXT, path);
  // Passed by address, and gone with the text buffers when this returns, so the library must have
  // read them all by then even though the upload runs on.
  int category = 0, hidden = 0;
  Lib().HttpUpload(title.data(), description.data(), &category, tags.data(), &hidden, file.data());
}

bool SendmoorTest::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One last look, so a condition that came true during the final sleep still counts; a limit of
  // zero tests exactly once.
  return condition();
}

std::string SendmoorTest::UploadReturn() {
  CharBuffer reply(SENDMOOR_SHORT_TEXT);
  Lib().HttpUploadReturn(reply.data());
  EXPECT_TRUE(reply.GuardIntact());
  return reply.Text();
}

}  // namespace sendmoor_test
