// A new user uploads a project of a minute to the first portal from the
// editor on a real display (Xvfb, the SDL2 back-end), driven with xdotool:
// F17 before any clip says there is nothing to upload and opens nothing;
// with the project, F17 opens the upload wizard on its site list; the save
// wizard's upload choice shows the site list in the save wizard itself,
// whose pre button goes back to the index page; from there the upload
// choice again, the first portal picked, a wrong password refused by the portal,
// the right one with "Stay logged in" opening the information page, whose
// title, description and tags are typed (Japanese included) up to their
// limits and whose folder, category, scope and flags are picked from the
// portal's lists. The progress page encodes, uploads with its percentage
// moving on the screen and finishes; the completion message's OK opens the
// user's page through a stand-in for the desktop's opener. The portal got
// exactly the encoded file and the 13-field description with the choices.
// A second upload in the same run (F17) skips the login and is cancelled in
// the middle: the upload ends, nothing is posted, the wizard says so and
// closes; F17 then starts again on the site list. Then, in a new run, two
// logins left waiting on a silent portal by closed wizards do not hold up
// the program's end. The portal runs in this process on 127.0.0.1 over TLS,
// with the test certificate authority named in the upload library's settings
// file.
// Each step is a screenshot; the program's log never holds the password.
//
// Environment: VISTREL_UPLOAD_PROGRAM (the editor), VISTREL_UPLOAD_OUT.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/editor_session.h"
#include "app/tests/main_window_places.h"
#include "app/tests/media_clip.h"
#include "app/tests/shell_command.h"
#include "app/tests/xdotool_user_actions.h"
#include "clips/clip_movie.h"
#include "clips/general_manager.h"
#include "files/project_file.h"
#include "portalupload/tests/test_portal.h"
#include "upload_xvfb_steps.h"

namespace fs = std::filesystem;
using namespace xvfb_user;
using namespace upload_xvfb;

namespace {

// Places in the upload wizard's pages (upload_xvfb_steps.h has the rest).
constexpr int kZelvano[2] = {kPageX + 44 + 150, kPageY + 120 + 24};
constexpr int kId[2] = {kPageX + 150 + 90, kPageY + 59 + 11};
constexpr int kPassword[2] = {kPageX + 150 + 90, kPageY + 87 + 11};
constexpr int kStayLoggedIn[2] = {kPageX + 150 + 6, kPageY + 132 + 6};
constexpr int kLogIn[2] = {kPageX + 150 + 42, kPageY + 158 + 14};
// The information page.
constexpr int kTitle[2] = {kPageX + 106 + 130, kPageY + 77 + 11};
constexpr int kDescription[2] = {kPageX + 106 + 130, kPageY + 109 + 40};
constexpr int kTags[2] = {kPageX + 106 + 130, kPageY + 214 + 11};
constexpr int kGroup[2] = {kPageX + 106 + 60, kPageY + 246 + 11};
constexpr int kFolder[2] = {kPageX + 106 + 130, kPageY + 279 + 11};
constexpr int kScope[2] = {kPageX + 106 + 60, kPageY + 311 + 11};
constexpr int kScrap[2] = {kPageX + 174 + 5, kPageY + 346 + 5};
// The progress page's percentage (its bar and text).
constexpr int kProgress[4] = {kPageX + 39, kPageY + 320, 300, 48};

constexpr const char* kUploadPath = "/recv";
constexpr const char* kTargetPath = "/Q/uploadSMovieProgressId.asp";
constexpr const char* kPostPath = "/Service/Movie/QsMovieVarnothWrite.asp";
constexpr const char* kLoginPath = "/ZlLoginRequest/ZlLoginRequest.asp";

// What the user types, more than each field takes.
const std::string kTitleTyped = "海辺の一日を撮った動画です。とても楽しかった";               // 22
const std::string kTitleKept = "海辺の一日を撮った動画です。とても楽しか";                    // 20
const std::string kDescriptionTyped = "A day by the sea with all of us, and a kite flying!";  // 51
const std::string kTagsTyped = "kite,sea,family,summer";                                      // 22

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A form field of a posted body, its percent escapes decoded.
std::string Field(const std::string& body, const std::string& key) {
  const std::size_t at = ("&" + body).find("&" + key + "=");
  if (at == std::string::npos) return "<missing>";
  const std::size_t from = at + key.size() + 1, to = body.find('&', from);
  const std::string raw = body.substr(from, to == std::string::npos ? std::string::npos : to - from);
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '%' && i + 2 < raw.size()) {
      text += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      text += raw[i] == '+' ? ' ' : raw[i];
    }
  }
  return text;
}

std::string Sha256(const fs::path& file) {
  std::string out;
  RunCommand("sha256sum '" + file.string() + "'", &out);
  return out.substr(0, 64);
}

struct Session : EditorSession {
  std::unique_ptr<sendquay_test::TestPortal> portal;
};
Session s;

// The upload library's settings, naming the portal and its authority; the
// library reads them at each login. `network` adds lines to [network].
void WriteSettings(const std::string& network) {
  const std::string http = "http://127.0.0.1:" + std::to_string(s.portal->port());
  std::ofstream(s.out / "Sendquay.ini") << "[portal]\nlogin=https://127.0.0.1:" << s.portal->tls_port()
                                        << "\ntarget=" << http << "\nmovie=" << http
                                        << "/\n[network]\nca_file=" << s.portal->ca_file() << "\n"
                                        << network << "[log]\npath=" << (s.out / "Zelvlog.txt").string()
                                        << "\n[pages]\nhome=" << http << "/\n";
}

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_UPLOAD_PROGRAM", "VISTREL_UPLOAD_OUT"));
    const std::string m = s.media.string() + "/";
    // Small noisy frames: they encode fast, yet the portal's preset makes a
    // file of a few megabytes, long enough to watch going out.
    ASSERT_TRUE(
        RunCommand("ffmpeg -loglevel error -y -f lavfi -i 'color=c=0x2070A0:size=160x120:rate=15,noise=alls=40:allf=t' "
                   "-f lavfi -i sine=frequency=440 -t 60 -pix_fmt yuv420p -c:v libx264 -crf 30 -c:a aac "
                   "-shortest '" +
                   m + "kite.mp4'"));
    CClipGeneralManager clips;
    AddMediaClip(clips, new CClipMovie, m + "kite.mp4", 60000);
    clips.m_Premier.RelayoutMainTrack();
    ASSERT_EQ(CProjectHandler("Vistrel(EN)").SaveProject((s.out / "kite.vpj").string(), clips), 1);
    // The portal, and the settings file that names it and its authority.
    s.portal = std::make_unique<sendquay_test::TestPortal>(s.out.string());
    s.portal->UseDefaultRoutes();
    s.portal->SetRoute(kLoginPath, {200, sendquay_test::replies::Login("1500", "")});
    WriteSettings("");
    setenv("VISTREL_SENDQUAY_SETTINGS", (s.out / "Sendquay.ini").c_str(), 1);
    // The desktop's opener: records the address it was given.
    fs::create_directories(s.out / "bin");
    std::ofstream(s.out / "bin" / "xdg-open")
        << "#!/bin/sh\necho \"$1\" >> '" << (s.out / "opened.txt").string() << "'\n";
    fs::permissions(s.out / "bin" / "xdg-open", fs::perms::owner_all);
    setenv("PATH", ((s.out / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
  }
  void TearDown() override {
    s.End();
    s.portal.reset();
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// The percentage's pixels on the screen now.
std::vector<COLORREF> ProgressPixels(const Geometry& w, const std::string& step) {
  const vs::Bitmap shot = s.Shot(step);
  return shot.IsNull() ? std::vector<COLORREF>{}
                       : Area(shot, w.x + kProgress[0], w.y + kProgress[1], kProgress[2], kProgress[3]);
}

TEST(UploadWizardXvfb, ANewUserUploadsAProjectToTheFirstPortal) {
  ASSERT_TRUE(s.Start(s.out / "editor.log"));
  std::string popup;
  // No clip yet: F17 says there is nothing to upload and opens nothing.
  s.Click({480, 18});
  Xdotool({"windowfocus", "--sync", s.window});
  Keys({"F17"});
  ASSERT_TRUE(AnswerBox(s, kOkAlone, "f17-nothing-to-upload", 20)) << "F17 without a clip said nothing";
  // A window that must not come shows nothing to wait on: a pause for it.
  Sleep(500);
  EXPECT_TRUE(Popup().empty()) << "F17 without a clip opened the upload wizard";

  ASSERT_TRUE(s.OpenProject(s.out / "kite.vpj"));
  s.Shot("project-open");

  // F17 opens the upload wizard on its site list; Cancel closes it.
  // The desktop's chooser took the keyboard; a click on the main window
  // gives it back (the window manager's part, which Xvfb has none of).
  s.Click({480, 18});
  Xdotool({"windowfocus", "--sync", s.window});
  Keys({"F17"});
  ASSERT_TRUE(WaitFor([&] { return !(popup = Popup()).empty(); }, 20)) << "F17 opened nothing";
  ASSERT_TRUE(PagePainted(GeometryOf(popup))) << "the site list was never painted";
  s.Shot("f17-site-list");
  ClickIn(GeometryOf(popup), kCancel);
  ASSERT_TRUE(WaitFor([] { return Popup().empty(); }, 10));

  // The save wizard's upload choice shows the site list in the save wizard
  // itself; pre goes back to its index page, and the choice again on.
  const std::string wizard = s.OpenWindow(main_window::kSaveVideo, "Vistrel", 440, 500);
  ASSERT_FALSE(wizard.empty());
  const Geometry w = GeometryOf(wizard);
  MoveTo(w.x + 10, w.y + 490);
  ASSERT_TRUE(PagePainted(w)) << "the index page was never painted";
  s.Shot("save-wizard-index");
  const std::vector<COLORREF> index_look = PageLook(w);
  ASSERT_TRUE(ClickForNextPage(w, kUploadChoice)) << "the upload choice showed nothing";
  EXPECT_TRUE(EditorSession::MessageBox().empty());
  s.Shot("save-wizard-site-list");
  const std::vector<COLORREF> site_list_look = PageLook(w);
  EXPECT_EQ(Popup(), wizard) << "another window than the save wizard";
  ASSERT_TRUE(ClickForNextPage(w, kPre)) << "pre showed nothing";
  s.Shot("save-wizard-back-to-index");
  EXPECT_EQ(PageLook(w), index_look) << "pre did not go back to the index page";
  ASSERT_TRUE(ClickForNextPage(w, kUploadChoice));
  EXPECT_EQ(PageLook(w), site_list_look);
  s.Shot("upload-button-site-list");

  // The first portal; a wrong password, then the right one.
  ClickIn(w, kZelvano);
  ASSERT_TRUE(WaitForPage(w, [&] { return LoginPageShown(w); })) << "no login page";
  s.Shot("login-page");
  ClickIn(w, kId);
  Type("mina");
  ClickIn(w, kPassword);
  Type("wrong");
  Keys({"Return"});
  ASSERT_TRUE(AnswerBox(s, kOkAlone, "wrong-password")) << "no refusal";
  s.portal->SetRoute(kLoginPath, {200, sendquay_test::replies::Login("0", "SESSIONKEY42")});
  ClickIn(w, kPassword);
  Keys({"ctrl+a", "BackSpace"});
  Type("right");
  ASSERT_TRUE(ClickUntilChanged(w, kStayLoggedIn)) << "Stay logged in was not ticked";
  s.Shot("right-password");
  ClickIn(w, kLogIn);
  ASSERT_TRUE(WaitFor([] { return s.portal->CountRequests("/common/movie/getMovieCategoryInfo.asp") == 1; }, 30));
  ASSERT_TRUE(WaitForPage(w, [&] { return !LoginPageShown(w); })) << "the login page stayed";
  s.Shot("information-page");
  EXPECT_EQ(s.portal->CountRequests(kLoginPath), 2u);
  EXPECT_EQ(s.portal->CountRequests("/common/movie/getMyQBBSInfo.asp"), 1u);
  EXPECT_TRUE(EditorSession::MessageBox().empty()) << "a message instead of the information page";

  // The description, typed past each field's limit; the second folder,
  // group and scope from the portal's lists; scraps not allowed.
  ClickIn(w, kTitle);
  Type(kTitleTyped);
  ClickIn(w, kDescription);
  Type(kDescriptionTyped);
  ClickIn(w, kTags);
  Type(kTagsTyped);
  ASSERT_TRUE(PickNext(w, kGroup));
  ASSERT_TRUE(PickNext(w, kFolder));
  ASSERT_TRUE(PickNext(w, kScope));
  ASSERT_TRUE(ClickUntilChanged(w, kScrap)) << "the scrap box did not change";
  s.Shot("information-filled");

  // Encode, then the upload with the portal reading slowly: the percentage
  // moves on the screen.
  s.portal->SetReadPause(std::chrono::milliseconds(60));
  ClickIn(w, kNext);
  ASSERT_TRUE(WaitFor([] { return s.portal->CountRequests(kTargetPath) == 1; }, 180)) << "the upload never started";
  ASSERT_TRUE(WaitUntilPainted(w.x + kProgress[0], w.y + kProgress[1], kProgress[2], kProgress[3]));
  const std::vector<COLORREF> early = ProgressPixels(w, "uploading");
  // The portal reads slowly: the percentage moves on before the upload ends.
  WaitFor([&] { return ScreenArea(w.x + kProgress[0], w.y + kProgress[1], kProgress[2], kProgress[3]) != early; }, 60);
  const std::vector<COLORREF> later = ProgressPixels(w, "uploading-later");
  EXPECT_FALSE(early.empty());
  EXPECT_NE(early, later) << "the percentage did not move";
  ASSERT_TRUE(AnswerBox(s, kOkOfTwo, "upload-complete", 180)) << "no completion message";
  ASSERT_TRUE(WaitFor([] { return Popup().empty(); }, 10));
  ASSERT_TRUE(WaitFor([] { return fs::exists(s.out / "opened.txt"); }, 10)) << "the portal's page was not opened";
  EXPECT_EQ(ReadAll(s.out / "opened.txt"), "http://127.0.0.1:" + std::to_string(s.portal->port()) + "/mina\n");

  // What the portal received: the encoded file whole, and its description.
  const fs::path file = s.home / "zelvano-upload.mp4";
  ASSERT_TRUE(fs::exists(file));
  std::optional<sendquay_test::RecordedRequest> upload = s.portal->WaitForRequest(kUploadPath, std::chrono::seconds(5));
  ASSERT_TRUE(upload && upload->complete);
  const std::string bytes = ReadAll(file);
  const std::size_t at = upload->body.find(bytes);
  ASSERT_NE(at, std::string::npos) << "the portal did not receive the file's bytes";
  const fs::path received = s.out / "received.mp4";
  std::ofstream(received, std::ios::binary) << upload->body.substr(at, bytes.size());
  EXPECT_EQ(Sha256(received), Sha256(file));
  EXPECT_LT(upload->body.size() - bytes.size(), 2048u) << "more than the file and its form went out";
  ASSERT_EQ(s.portal->CountRequests(kPostPath), 1u);
  const std::string post = s.portal->Requests().back().body;
  EXPECT_EQ(std::count(post.begin(), post.end(), '='), 13) << post;
  EXPECT_EQ(Field(post, "Subject"), kTitleKept);
  EXPECT_EQ(Field(post, "Content"), kDescriptionTyped.substr(0, 50));
  EXPECT_EQ(Field(post, "tagKeywords"), "kite,sea,family,summ");
  EXPECT_EQ(Field(post, "TargetObjSeq"), "102") << "the second folder";
  EXPECT_EQ(Field(post, "Cat"), "21") << "the second group's category";
  EXPECT_EQ(Field(post, "PumYN"), "N") << "no scraps";
  EXPECT_EQ(Field(post, "id"), "mina");

  // A second upload: no login; cancelled while the file goes out.
  s.portal->SetReadPause(std::chrono::milliseconds(400));
  Keys({"F17"});
  ASSERT_TRUE(WaitFor([&] { return !(popup = Popup()).empty(); }, 20)) << "F17 opened nothing";
  const Geometry w2 = GeometryOf(popup);
  ASSERT_TRUE(PagePainted(w2)) << "the site list was never painted";
  ASSERT_TRUE(ClickForNextPage(w2, kZelvano)) << "the site showed nothing";
  s.Shot("second-information-page");
  EXPECT_EQ(s.portal->CountRequests(kLoginPath), 2u) << "the login was asked again";
  ClickIn(w2, kTitle);
  Type("Again");
  ClickIn(w2, kDescription);
  Type("The same day");
  ClickIn(w2, kNext);
  ASSERT_TRUE(WaitFor([] { return s.portal->CountRequests(kTargetPath) == 2; }, 180)) << "no second upload";
  ASSERT_TRUE(WaitUntilPainted(w2.x + kPhase[0], w2.y + kPhase[1], kPhase[2], kPhase[3]));
  s.Shot("second-uploading");
  ClickIn(w2, kCancel);
  ASSERT_TRUE(AnswerBox(s, kOkAlone, "upload-cancelled", 30)) << "the wizard did not say it was cancelled";
  // Cancelled: the portal takes what the loopback still holds at once, and
  // sees the upload's end without reading the rest at the slow pace.
  s.portal->SetReadPause(std::chrono::microseconds(0));
  ASSERT_TRUE(WaitFor([] { return Popup().empty(); }, 10)) << "the wizard stayed open after the cancel";
  s.Shot("closed-after-cancel");
  std::optional<sendquay_test::RecordedRequest> cancelled;
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto requests = s.portal->Requests();
        int uploads = 0;
        for (const auto& r : requests)
          if (r.Path() == kUploadPath && ++uploads == 2) cancelled = r;
        return cancelled.has_value();
      },
      30))
      << "the portal never saw the second upload end";
  // (How much of the file had gone out depends on the loopback's buffers,
  // which may take it whole; the library's own tests stop a sender midway.)
  EXPECT_EQ(s.portal->CountRequests(kPostPath), 1u) << "a description was posted after the cancel";
  // The wizard starts again from its site list.
  Keys({"F17"});
  ASSERT_TRUE(WaitFor([&] { return !(popup = Popup()).empty(); }, 20)) << "F17 opened nothing";
  const Geometry w3 = GeometryOf(popup);
  ASSERT_TRUE(PagePainted(w3)) << "the site list was never painted";
  ASSERT_TRUE(ClickForNextPage(w3, kZelvano)) << "the site showed nothing";
  s.Shot("started-again");
  ClickIn(w3, kCancel);
  ASSERT_TRUE(WaitFor([] { return Popup().empty(); }, 10));
  EXPECT_TRUE(s.Quit());
  EXPECT_EQ(ReadAll(s.out / "editor.log").find("right"), std::string::npos) << "the password reached the log";
}

// Quitting right after two wizards were closed while their logins waited on
// a portal that takes the request and never answers, the library's time
// limits a minute long: the program ends by itself within seconds, and the
// login that waited for its turn never reached the portal.
TEST(UploadWizardXvfb, QuittingDoesNotWaitForLoginsLeftOnASilentPortal) {
  s.portal->SetRoute(kLoginPath, {200, "", sendquay_test::Fault::kNeverAnswer});
  WriteSettings("connect_timeout_ms=60000\nreceive_timeout_ms=60000\nrequest_timeout_ms=60000\n");
  const std::size_t logins_before = s.portal->CountRequests(kLoginPath);
  ASSERT_TRUE(s.Start(s.out / "editor-quit.log"));
  ASSERT_TRUE(s.OpenProject(s.out / "kite.vpj"));
  std::chrono::steady_clock::duration took{};
  EXPECT_TRUE(QuitWithTwoLoginsLeft(s, {kZelvano, kId, kPassword},
                                    [&] { return s.portal->CountRequests(kLoginPath) == logins_before + 1; }, &took))
      << "the program did not end by itself";
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_EQ(s.portal->CountRequests(kLoginPath), logins_before + 1) << "the login waiting for its turn ran";
}

}  // namespace
