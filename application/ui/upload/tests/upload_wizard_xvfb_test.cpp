// A new user starts an upload of a project of a minute to the first portal
// from the editor on a real display (Xvfb, the SDL2 back-end), driven with
// xdotool: the upload wizard opened with the save wizard's upload choice,
// the first portal picked, a wrong password refused by the portal, the
// right one with "Stay logged in" opening the information page with the
// portal's lists. The portal runs in this process on 127.0.0.1 over TLS,
// with the test certificate authority named in the upload library's
// settings file. Each step is a screenshot; the program's log never holds
// the password. (The upload itself runs through the wizard in the headless
// tests.)
//
// Environment: VISTREL_UPLOAD_PROGRAM (the editor), VISTREL_UPLOAD_OUT.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/tests/editor_session.h"
#include "app/tests/main_window_places.h"
#include "app/tests/media_clip.h"
#include "app/tests/xdotool_user_actions.h"
#include "clips/clip_movie.h"
#include "clips/general_manager.h"
#include "files/project_file.h"
#include "portalupload/tests/test_portal.h"
#include "ui/toolkit/tests/x_screen.h"

namespace fs = std::filesystem;
using namespace xvfb_user;

namespace {

// Places in the upload wizard (440 x 500, its page at (26, 52)).
constexpr int kPageX = 26, kPageY = 52;
constexpr int kZelvano[2] = {kPageX + 44 + 150, kPageY + 120 + 24};
constexpr int kId[2] = {kPageX + 150 + 90, kPageY + 168 + 11};
constexpr int kPassword[2] = {kPageX + 150 + 90, kPageY + 200 + 11};
constexpr int kStayLoggedIn[2] = {kPageX + 150 + 6, kPageY + 234 + 6};
constexpr int kLogIn[2] = {kPageX + 150 + 42, kPageY + 258 + 14};
constexpr int kUploadChoice[2] = {kPageX + 44 + 150, kPageY + 180 + 24};
// The message box (360 x 190): its OK alone.
constexpr int kOkAlone[2] = {138 + 42, 140 + 14};
constexpr int kCancel[2] = {268 + 42, 456 + 14};

bool Shell(const std::string& command, std::string* out = nullptr) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  std::string text;
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  if (out) *out = text;
  return pclose(pipe) == 0;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Session : EditorSession {
  std::unique_ptr<sendquay_test::TestPortal> portal;
  bool started = false;
};
Session s;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_UPLOAD_PROGRAM", "VISTREL_UPLOAD_OUT"));
    const std::string m = s.media.string() + "/";
    ASSERT_TRUE(
        Shell("ffmpeg -loglevel error -y -f lavfi -i 'color=c=0x2070A0:size=160x120:rate=25,hue=H=t*2' -f lavfi "
              "-i sine=frequency=440 -t 60 -pix_fmt yuv420p -c:v libx264 -c:a aac -shortest '" +
              m + "kite.mp4'"));
    CClipGeneralManager clips;
    AddMediaClip(clips, new CClipMovie, m + "kite.mp4", 60000);
    clips.m_Premier.RelayoutMainTrack();
    ASSERT_EQ(CProjectHandler("Vistrel(EN)").SaveProject((s.out / "kite.vpj").string(), clips), 1);
    // The portal, and the settings file that names it and its authority.
    s.portal = std::make_unique<sendquay_test::TestPortal>(s.out.string());
    s.portal->UseDefaultRoutes();
    s.portal->SetRoute("/ZlLoginRequest/ZlLoginRequest.asp", {200, sendquay_test::replies::Login("1500", "")});
    const std::string http = "http://127.0.0.1:" + std::to_string(s.portal->port());
    std::ofstream(s.out / "Sendquay.ini")
        << "[portal]\nlogin=https://127.0.0.1:" << s.portal->tls_port() << "\ntarget=" << http << "\nmovie=" << http
        << "/\n[network]\nca_file=" << s.portal->ca_file() << "\n[log]\npath=" << (s.out / "Zelvlog.txt").string()
        << "\n[pages]\nhome=" << http << "/\n";
    setenv("VISTREL_SENDQUAY_SETTINGS", (s.out / "Sendquay.ini").c_str(), 1);
  }
  void TearDown() override {
    s.End();
    s.portal.reset();
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

std::string Popup() { return VisibleWindow("Vistrel", 440, 500); }

void Type(const std::string& text) {
  Sleep(300);
  Xdotool({"type", "--delay", "80", text});
  Sleep(300);
}

// Clicks a place of a window at `w`.
void ClickIn(const Geometry& w, const int (&at)[2]) { ClickAt(w.x + at[0], w.y + at[1]); }

// Answers the message box with the button at `at`; its shot first.
bool AnswerBox(const int (&at)[2], const std::string& step) {
  std::string box;
  if (!WaitFor([&] { return !(box = EditorSession::MessageBox()).empty(); }, 120)) return false;
  Sleep(300);
  s.Shot(step);
  ClickIn(GeometryOf(box), at);
  return WaitFor([&] { return EditorSession::MessageBox().empty(); }, 10);
}

TEST(UploadWizardXvfb, ANewUserUploadsAProjectToTheFirstPortal) {
  ASSERT_TRUE(s.Start(s.out / "editor.log"));
  s.started = true;
  ASSERT_TRUE(s.ChooseFile(main_window::kProjectLoad, "Open File", s.out / "kite.vpj"));
  Sleep(3000);
  s.Shot("project-open");

  std::string popup;
  // The save wizard's upload choice opens the upload wizard.
  const std::string wizard = s.OpenWindow(main_window::kSaveVideo, "Vistrel", 440, 500);
  ASSERT_FALSE(wizard.empty());
  Sleep(500);
  ClickIn(GeometryOf(wizard), kUploadChoice);
  ASSERT_TRUE(WaitFor([&] { return !(popup = Popup()).empty() && popup != wizard; }, 10)) << "no upload wizard";
  Sleep(500);
  s.Shot("upload-button-site-list");
  const Geometry w = GeometryOf(popup);

  // The first portal; a wrong password, then the right one.
  ClickIn(w, kZelvano);
  Sleep(800);
  s.Shot("login-page");
  ClickIn(w, kId);
  Type("mina");
  ClickIn(w, kPassword);
  Type("wrong");
  Keys({"Return"});
  ASSERT_TRUE(AnswerBox(kOkAlone, "wrong-password")) << "no refusal";
  s.portal->SetRoute("/ZlLoginRequest/ZlLoginRequest.asp", {200, sendquay_test::replies::Login("0", "SESSIONKEY42")});
  ClickIn(w, kPassword);
  Keys({"ctrl+a", "BackSpace"});
  Type("right");
  ClickIn(w, kStayLoggedIn);
  s.Shot("right-password");
  ClickIn(w, kLogIn);
  Sleep(1500);
  s.Shot("information-page");

  // The information page: the login reached the portal twice and the
  // page shows the portal's folders and categories.
  EXPECT_EQ(s.portal->CountRequests("/ZlLoginRequest/ZlLoginRequest.asp"), 2u);
  EXPECT_EQ(s.portal->CountRequests("/common/movie/getMyQBBSInfo.asp"), 1u);
  EXPECT_EQ(s.portal->CountRequests("/common/movie/getMovieCategoryInfo.asp"), 1u);
  EXPECT_TRUE(EditorSession::MessageBox().empty()) << "a message instead of the information page";
  ClickIn(w, {kPageX + 106 + 100, kPageY + 77 + 11});
  Type("Trip");
  ClickIn(w, {kPageX + 106 + 100, kPageY + 109 + 30});
  Type("A day");
  s.Shot("typed");
  ClickIn(w, kCancel);
  ASSERT_TRUE(WaitFor([] { return Popup().empty(); }, 10));
  EXPECT_TRUE(s.Quit());
  EXPECT_EQ(ReadAll(s.out / "editor.log").find("right"), std::string::npos) << "the password reached the log";
}

}  // namespace
