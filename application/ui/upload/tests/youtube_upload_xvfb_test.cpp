// A new user uploads a short project to the video site from the editor on a
// real display (Xvfb, the SDL2 back-end), driven with xdotool: the save
// wizard's upload choice showing its site list, the video site picked,
// a wrong password refused by the site, the right one opening the
// information page; title, description and tags typed, private chosen, Next
// refused until the terms are agreed; the encode with its bar moving, then
// the upload on screen while the site, reading slowly, answers seconds after
// the last byte; the completion message's OK closes the wizard. The site
// runs in this process on 127.0.0.1 over TLS, with the test certificate
// authority named in the upload library's settings file; it received
// exactly the encoded file's bytes and the chosen fields. Each step is a
// screenshot; the program's log never holds the password.
//
// Environment: VISTREL_UPLOAD_PROGRAM (the editor), VISTREL_UPLOAD_OUT.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/tests/editor_session.h"
#include "app/tests/main_window_places.h"
#include "app/tests/xdotool_user_actions.h"
#include "portalupload/sendmoor/tests/youtube_portal.h"
#include "portalupload/tests/test_files.h"
#include "upload_xvfb_steps.h"

namespace fs = std::filesystem;
using namespace xvfb_user;
using namespace upload_xvfb;

namespace {

// Places in the video site's pages.
constexpr int kYoutube[2] = {kPageX + 44 + 150, kPageY + 240 + 24};
constexpr int kId[2] = {kPageX + 150 + 90, kPageY + 59 + 11};
constexpr int kPassword[2] = {kPageX + 150 + 90, kPageY + 87 + 11};
constexpr int kLogIn[2] = {kPageX + 150 + 42, kPageY + 158 + 14};
constexpr int kTitle[2] = {kPageX + 106 + 130, kPageY + 77 + 11};
constexpr int kDescription[2] = {kPageX + 106 + 130, kPageY + 109 + 30};
constexpr int kTags[2] = {kPageX + 106 + 130, kPageY + 189 + 11};
constexpr int kPrivate[2] = {kPageX + 238 + 56, kPageY + 253 + 12};
constexpr int kAgree[2] = {kPageX + 14 + 6, kPageY + 336 + 6};

std::string ReadAll(const fs::path& path) { return sendquay_test::ReadWholeFile(path.string()); }

struct Session : EditorSession {
  std::unique_ptr<sendmoor_test::YoutubePortal> site;
};
Session s;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_UPLOAD_PROGRAM", "VISTREL_UPLOAD_OUT"));
    // Eight seconds of noise on a turning colour, dark enough that neither it
    // nor its encode holds a pixel of the skins' key colour: its encoded
    // file takes the site seconds to read.
    ASSERT_TRUE(SaveMovieProject(s, "color=c=0x305070:size=320x240:rate=15,hue=H=t*2,noise=alls=20:allf=t", 8));
    // The site, and the library's settings file that names it and its authority.
    const fs::path site = s.out / "site";
    fs::create_directories(site);
    s.site = std::make_unique<sendmoor_test::YoutubePortal>(site.string() + "/");
    s.site->RefuseLogin();
    // Limits a machine busy with other work keeps within.
    const std::string settings = s.site->WriteSettings((s.out / "Sendmoor.ini").string(),
                                                       {{"receive_timeout_ms", "20000"}, {"request_timeout_ms", "60000"}});
    setenv("VISTREL_SENDMOOR_SETTINGS", settings.c_str(), 1);
  }
  void TearDown() override {
    s.End();
    s.site.reset();
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

TEST(YoutubeUploadXvfb, ANewUserUploadsAProjectToTheVideoSite) {
  ASSERT_TRUE(s.Start(s.out / "editor.log"));
  ASSERT_TRUE(s.OpenProject(s.out / "kite.vpj"));

  // The save wizard's upload choice shows its site list.
  const std::string wizard = s.OpenWindow(main_window::kSaveVideo, "Vistrel", 440, 500);
  ASSERT_FALSE(wizard.empty());
  const Geometry w = GeometryOf(wizard);
  ASSERT_TRUE(ClickForNextPage(w, kUploadChoice, 30)) << "the upload choice showed nothing";

  // The video site; a wrong password, then the right one.
  ASSERT_TRUE(ClickForNextPage(w, kYoutube)) << "no login page";
  s.Shot("login-page");
  ClickIn(w, kId);
  Type("mina");
  ClickIn(w, kPassword);
  Type("wrong");
  Keys({"Return"});
  ASSERT_TRUE(AnswerBox(s, kOkAlone, "wrong-password")) << "no refusal";
  s.site->AcceptLogin();
  ClickIn(w, kPassword);
  Keys({"ctrl+a", "BackSpace"});
  Type("Right-Pass-42");
  ASSERT_TRUE(ClickForNextPage(w, kLogIn)) << "the login never ended";
  ASSERT_TRUE(EditorSession::MessageBox().empty()) << "a message instead of the information page";
  EXPECT_EQ(s.site->portal().CountRequests(sendmoor_test::kLoginPath), 2u);
  EXPECT_EQ(s.site->portal().CountRequests(sendmoor_test::kCategoriesPath), 1u);
  s.Shot("information-page");

  // The information page: the texts, private; Next wants the agreement.
  ClickIn(w, kTitle);
  Type("Kite day");
  ClickIn(w, kDescription);
  Type("A kite over the dunes");
  ClickIn(w, kTags);
  Type("kite, beach");
  ClickIn(w, kPrivate);
  ClickIn(w, kNext);
  ASSERT_TRUE(AnswerBox(s, kOkAlone, "terms-not-agreed")) << "Next went on without the agreement";
  ClickIn(w, kAgree);
  s.Shot("information-filled");
  // The site reads slowly: seconds after the last byte went into the
  // connection (the loopback's buffers take the whole file at once) it is
  // still reading, and answers only then.
  s.site->portal().SetReadPause(std::chrono::milliseconds(120));
  ClickIn(w, kNext);

  // The bar fills with the encode; then the text below it says the file is
  // going out, until the site's answer brings the completion message.
  std::set<int> encode_fills;
  std::vector<COLORREF> encoding;
  bool uploading = false;
  const bool finished = WaitFor(
      [&] {
        if (!EditorSession::MessageBox().empty()) return true;
        const vs::Bitmap shot = GrabScreen();
        const int filled = ProgressBarFill(w);
        const std::vector<COLORREF> phase = Area(shot, w.x + kPhase[0], w.y + kPhase[1], kPhase[2], kPhase[3]);
        if (filled > 0 && encoding.empty()) {
          encoding = phase;
          s.Shot("encoding");
        }
        if (!encoding.empty() && !uploading && phase == encoding && filled < kBarWidth) encode_fills.insert(filled);
        if (!encoding.empty() && !uploading && phase != encoding) {
          uploading = true;
          s.Shot("uploading");
        }
        return false;
      },
      240);
  ASSERT_TRUE(finished) << "the upload never ended";
  ASSERT_TRUE(AnswerBox(s, kOkAlone, "upload-complete"));
  ASSERT_TRUE(WaitFor([] { return Popup().empty(); }, 10)) << "the wizard stayed open";
  EXPECT_GE(encode_fills.size(), 2u) << "the encode's bar was not seen moving";
  EXPECT_TRUE(uploading) << "the upload was never on the screen";
  s.Shot("finished");

  // The site received exactly the encoded file and the chosen fields.
  auto upload = s.site->portal().WaitForRequest(sendmoor_test::kUploadPath, std::chrono::seconds(5));
  ASSERT_TRUE(upload && upload->complete);
  const sendmoor_test::ReceivedForm form = sendmoor_test::ParseForm(upload->body);
  const std::string encoded = ReadAll(s.home / "youtube-upload.mp4");
  ASSERT_FALSE(encoded.empty());
  EXPECT_EQ(sendmoor_test::Sha256(form.file_bytes), sendmoor_test::Sha256(encoded));
  EXPECT_EQ(form.fields.at("title"), "Kite day");
  EXPECT_EQ(form.fields.at("description"), "A kite over the dunes");
  EXPECT_EQ(form.fields.at("tags"), "kite, beach");
  EXPECT_EQ(form.fields.at("category"), "0");
  EXPECT_EQ(form.fields.at("private"), "1");
  EXPECT_TRUE(s.Quit());
  EXPECT_EQ(ReadAll(s.out / "editor.log").find("Right-Pass-42"), std::string::npos) << "the password reached the log";
}

// Quitting right after two wizards were closed while their logins waited on
// a site that takes the request and never answers, the library's time limits
// a minute long: the program ends by itself within seconds, and the login
// that waited for its turn never reached the site.
TEST(YoutubeUploadXvfb, QuittingDoesNotWaitForLoginsLeftOnASilentSite) {
  s.site->portal().SetRoute(sendmoor_test::kLoginPath, {200, "", sendquay_test::Fault::kNeverAnswer});
  s.site->WriteSettings((s.out / "Sendmoor.ini").string(),
                        {{"connect_timeout_ms", "60000"}, {"receive_timeout_ms", "60000"}, {"request_timeout_ms", "60000"}});
  const std::size_t logins_before = s.site->portal().CountRequests(sendmoor_test::kLoginPath);
  ASSERT_TRUE(s.Start(s.out / "editor-quit.log"));
  ASSERT_TRUE(s.OpenProject(s.out / "kite.vpj"));
  std::chrono::steady_clock::duration took{};
  EXPECT_TRUE(QuitWithTwoLoginsLeft(
      s, {kYoutube, kId, kPassword},
      [&] { return s.site->portal().CountRequests(sendmoor_test::kLoginPath) == logins_before + 1; }, &took))
      << "the program did not end by itself";
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_EQ(s.site->portal().CountRequests(sendmoor_test::kLoginPath), logins_before + 1)
      << "the login waiting for its turn ran";
}

}  // namespace
