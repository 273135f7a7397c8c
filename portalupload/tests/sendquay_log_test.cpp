// The log: time-stamped entries in a file whose place is a setting (by
// default in the user's XDG state folder), private to the user, and never
// holding the password or the session key.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string_view>

using namespace std::string_view_literals;

#include "base/log.h"
#include "sendquay_fixture.h"

namespace sendquay_test {
namespace {

using namespace std::chrono_literals;

class SendquayLogTest : public SendquayTest {
 protected:
  // Logs in with the password, uploads a file and posts its record with the
  // session key, which the portal echoes in the post's result.
  void UploadWithSecrets() {
    portal_->SetRoute("/Service/Movie/QsMovieVarnothWrite.asp", {200, replies::PostResult("1 SESSIONKEY42")});
    GuardedBuffer code(SENDQUAY_SHORT_TEXT), value(SENDQUAY_SHORT_TEXT);
    Lib().HttpLogin(u"tester", u"Sup3r secret!", code.data(), value.data());
    ASSERT_EQ(value.Text(), u"SESSIONKEY42");
    std::string path = MakeFile("clip.mp4", 10000);
    Lib().HttpUpload(u"tester", U16(path).c_str());
    GuardedBuffer result(SENDQUAY_SHORT_TEXT), filename(SENDQUAY_SHORT_TEXT);
    Lib().HttpUploadRet(result.data(), filename.data());
    UploadInfoFields record{};
    u"SESSIONKEY42"sv.copy(record.field[10], 12);
    GuardedBuffer post(SENDQUAY_SHORT_TEXT);
    Lib().HttpUploadInfo(&record, post.data());
  }
};

std::vector<std::string> Entries(const std::string& log) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  for (std::size_t end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2)
    entries.push_back(log.substr(at, end - at));
  EXPECT_EQ(at, log.size()) << "every entry ends with CR LF";
  return entries;
}

TEST_F(SendquayLogTest, EntriesAreStampedAndNeverHoldThePasswordOrSessionKey) {
  // The portal echoes the key in the post's result: it must still not appear.
  UploadWithSecrets();
  if (HasFatalFailure()) return;
  Lib().HttpUploadCancel();

  std::string log = LogText();
  std::regex stamp(R"(^\[\d{4}-\d{2}-\d{2}, \d{2}:\d{2}:\d{2}\] [\s\S]*$)");
  auto entries = Entries(log);
  for (const auto& e : entries) EXPECT_TRUE(std::regex_match(e, stamp)) << e;
  auto has = [&](const std::string& message) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& e) { return e.size() > 23 && e.substr(23) == message; });
  };
  EXPECT_TRUE(has(std::string(44, '/')));
  EXPECT_TRUE(has("retcode : 0"));
  EXPECT_TRUE(has("HTTP header send start!"));
  EXPECT_TRUE(has("HTTP file send start!"));
  EXPECT_TRUE(has("finished \n"));
  EXPECT_TRUE(has("Sended Total Size = 10000\n"));
  EXPECT_TRUE(has("server message success\n"));
  EXPECT_TRUE(has("Upload file ok"));
  EXPECT_TRUE(has(std::string(44, '/') + "\n\n"));
  EXPECT_TRUE(has("upload filename : srv_0001.mp4"));
  EXPECT_TRUE(has("upload retmsg : 1 ***"));
  EXPECT_TRUE(has("upload cancel\n"));
  for (const char* secret : {"Sup3r secret!", "Sup3r+secret%21", "SESSIONKEY42"})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;

  struct stat info {};
  ASSERT_EQ(::stat(log_path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The program's log gets the library's entries (a failed login among them),
// never the password, its form encoding or the session key.
TEST_F(SendquayLogTest, TheProgramsLogHoldsTheUploadPathButNoSecret) {
  vs::LogCapture capture;
  vs::ScopedLogSink quiet([](const vs::LogLine&) {});
  UploadWithSecrets();
  if (HasFatalFailure()) return;
  // A login the portal refuses.
  portal_->SetRoute("/ZlLoginRequest/ZlLoginRequest.asp", {500, "Sup3r secret! SESSIONKEY42"});
  GuardedBuffer code(SENDQUAY_SHORT_TEXT), value(SENDQUAY_SHORT_TEXT);
  Lib().HttpLogin(u"tester", u"Sup3r secret!", code.data(), value.data());

  const std::string text = capture.Text();
  EXPECT_NE(text.find("] upload: upload retmsg : 1 ***"), std::string::npos) << text;
  EXPECT_NE(text.find("] upload: Upload file ok"), std::string::npos) << text;
  for (const char* secret : {"Sup3r secret!", "Sup3r+secret%21", "Sup3r%20secret%21", "SESSIONKEY42"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in\n" << text;
}

TEST_F(SendquayLogTest, DefaultPlaceIsTheUsersStateFolder) {
  write_log_path_ = false;
  WriteSettings();
  std::string state = folder_ + "/state";
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  LoginOk();
  ::unsetenv("XDG_STATE_HOME");
  std::string log = ReadFile(state + "/Vistrel/Zelvlog.txt");
  EXPECT_NE(log.find("] retcode : 0\r\n"), std::string::npos);
}

TEST_F(SendquayLogTest, NonLatinTextIsWrittenWholeAndALinkIsNotFollowed) {
  portal_->SetRoute("/ZlLoginRequest/ZlLoginRequest.asp", {200, replies::Login("로그인 실패", "")});
  GuardedBuffer code(SENDQUAY_SHORT_TEXT), value(SENDQUAY_SHORT_TEXT);
  Lib().HttpLogin(u"tester", u"pw", code.data(), value.data());
  EXPECT_EQ(code.Text(), u"로그인 실패");
  EXPECT_NE(LogText().find("] retcode : 로그인 실패\r\n"), std::string::npos);

  // A log path planted as a link to another file is refused, not written through.
  std::filesystem::remove(log_path_);
  std::string victim = folder_ + "/victim.txt";
  std::ofstream(victim) << "keep";
  std::filesystem::create_symlink(victim, log_path_);
  Lib().HttpLogin(u"tester", u"pw", code.data(), value.data());
  EXPECT_EQ(ReadFile(victim), "keep");
}

}  // namespace
}  // namespace sendquay_test
