// Nothing secret reaches a log or a file: a whole login and upload with a
// distinctive password, then the library's log, the program's log and every
// file under the test's home are searched for it and for the session key.

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/utf.h"
#include "zelvano_portal_fixture.h"

namespace zelvano_test {
namespace {

namespace replies = sendquay_test::replies;

// Every form a secret could be written in: as typed, form-encoded, UTF-16.
std::vector<std::string> Forms(const std::string& secret, const std::string& form_encoded) {
  const std::u16string wide = vs::Utf8ToUtf16(secret);
  return {secret, form_encoded, std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)};
}

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ScopedEnvironment(const char* name, std::nullptr_t) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_.empty())
      ::unsetenv(name_);
    else
      ::setenv(name_, old_.c_str(), 1);
  }

 private:
  const char* name_;
  std::string old_;
};

TEST_F(ZelvanoPortalTest, PasswordAndSessionKeyReachNoLogAndNoFile) {
  const std::string password = "Qx7-pässwört ZELV!&";
  const std::string password_encoded = "Qx7-p%C3%A4ssw%C3%B6rt+ZELV%21%26";
  const std::string key = "KEY-9f31c2e07a";
  const std::string home = folder_ + "/home";
  std::filesystem::create_directories(home);
  ScopedEnvironment home_variable("HOME", home);
  ScopedEnvironment state("XDG_STATE_HOME", nullptr);
  // The library writes its log where it would for a user: under the home.
  WriteSettings({{"log.path", ""}});
  portal_->SetRoute(kLoginPath, {200, replies::Login("0", key)});
  vs::LogCapture program_log;

  CZelvanoUpload& client = Client();
  ASSERT_EQ(client.Login("tester", password), 0);
  client.UploadFilePath = MakeFile("secret.mp4", 200000);
  ASSERT_EQ(client.StartUpload(), 1);
  ASSERT_EQ(FollowUpload(client, std::chrono::seconds(30)), CZelvanoUpload::kProgressComplete);
  ASSERT_EQ(client.FinishUpload(), 0);
  // A second login with the same pair (cached) and a refused one with it.
  ASSERT_EQ(client.Login("tester", password), 0);
  portal_->SetRoute(kLoginPath, {200, replies::Login("1500", "")});
  ASSERT_EQ(client.Login("other", password), 1500);
  client_.reset();

  // The secrets did travel where they belong: the login query and the post.
  auto login = portal_->WaitForRequest(kLoginPath, std::chrono::seconds(1));
  ASSERT_TRUE(login);
  ASSERT_NE(login->Query().find("passwd=" + password_encoded), std::string::npos) << login->Query();
  auto post = portal_->WaitForRequest(kPostPath, std::chrono::seconds(1));
  ASSERT_TRUE(post);
  ASSERT_EQ(DecodeForm(post->body)["caSessionKey"], key);

  // The library's log was written under the home, so the search below finds
  // something to search.
  const std::string library_log = home + "/.local/state/Vistrel/Zelvlog.txt";
  ASSERT_TRUE(std::filesystem::exists(library_log));
  EXPECT_NE(ReadFile(library_log).find("retcode : 0"), std::string::npos);
  ASSERT_FALSE(program_log.Text().empty());

  std::vector<std::pair<std::string, std::string>> searched = {{"program log", program_log.Text()}};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
    if (entry.is_regular_file()) searched.emplace_back(entry.path().string(), ReadFile(entry.path().string()));
  ASSERT_GE(searched.size(), 2u);
  for (const auto& secret : {Forms(password, password_encoded), Forms(key, key)})
    for (const auto& form : secret)
      for (const auto& [where, text] : searched) EXPECT_EQ(text.find(form), std::string::npos) << where;
}

}  // namespace
}  // namespace zelvano_test
