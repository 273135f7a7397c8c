// A new user uploads a project of a minute to the first portal from the
// editor on a real display (Xvfb, the SDL2 back-end), driven with xdotool:
// the upload wizard opened with F17 and with the save wizard's upload
// choice, the first portal picked, a wrong password refused by the portal,
// the right one with "Stay logged in" opening the information page, its
// texts typed (Japanese included), the progress page watched while the
// project is encoded and uploaded, the completion message's OK opening the
// user's page through the desktop (a stand-in xdg-open on PATH records the
// address). The portal runs in this process on 127.0.0.1 over TLS, with the
// test certificate authority named in the upload library's settings file.
// A second upload skips the login. Each step is a screenshot.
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
#include "ui/toolkit/tests/x_screen.h"
#include "clips/clip_movie.h"
#include "clips/general_manager.h"
#include "files/project_file.h"
#include "portalupload/tests/test_portal.h"

namespace fs = std::filesystem;
using namespace xvfb_user;

namespace {

// Places in the upload wizard (440 x 500, its page at (26, 52)).
constexpr int kPageX = 26, kPageY = 52;
constexpr int kZelvano[2] = {kPageX + 44 + 150, kPageY + 120 + 24};
constexpr int kId[2] = {kPageX + 150 + 90, kPageY + 168 + 11};
constexpr int kPassword[2] = {kPageX + 150 + 90, kPageY + 200 + 11};
constexpr int kStayLoggedIn[2] = {kPageX + 150 + 6, kPageY + 234 + 6};
constexpr int kTitle[2] = {kPageX + 106 + 130, kPageY + 77 + 11};
constexpr int kDescription[2] = {kPageX + 106 + 130, kPageY + 109 + 40};
constexpr int kTags[2] = {kPageX + 106 + 130, kPageY + 214 + 11};
constexpr int kNext[2] = {178 + 42, 456 + 14};
constexpr int kUploadChoice[2] = {kPageX + 44 + 150, kPageY + 180 + 24};
// The message box (360 x 190): OK alone, or OK beside Cancel.
constexpr int kOkAlone[2] = {138 + 42, 140 + 14}, kOkBesideCancel[2] = {94 + 42, 140 + 14};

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
  fs::path opened;  // what the stand-in xdg-open records
  bool started = false;
};
Session s;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_UPLOAD_PROGRAM", "VISTREL_UPLOAD_OUT"));
    const std::string m = s.media.string() + "/";
    ASSERT_TRUE(Shell("ffmpeg -loglevel error -y -f lavfi -i 'color=c=0x2070A0:size=160x120:rate=25,hue=H=t*2' -f lavfi "
                    "-i sine=frequency=440 -t 60 -pix_fmt yuv420p -c:v libx264 -c:a aac -shortest '" + m + "kite.mp4'"));
    CClipGeneralManager clips;
    AddMediaClip(clips, new CClipMovie, m + "kite.mp4", 60000);
    clips.m_Premier.RelayoutMainTrack();
    ASSERT_EQ(CProjectHandler("Vistrel(EN)").SaveProject((s.out / "kite.vpj").string(), clips), 1);
    // The portal, and the settings file that names it and its authority.
    s.portal = std::make_unique<sendquay_test::TestPortal>(s.out.string());
    s.portal->UseDefaultRoutes();
    s.portal->SetRoute("/ZlLoginRequest/ZlLoginRequest.asp", {200, sendquay_test::replies::Login("1500", "")});
    const std::string http = "http://127.0.0.1:" + std::to_string(s.portal->port());
    std::ofstream(s.out / "Sendquay.ini") << "[portal]\nlogin=https://127.0.0.1:" << s.portal->tls_port()
                                          << "\ntarget=" << http << "\nmovie=" << http << "/\n[network]\nca_file="
                                          << s.portal->ca_file() << "\n[log]\npath=" << (s.out / "Zelvlog.txt").string()
                                          << "\n[pages]\nhome=" << http << "/\n";
    setenv("VISTREL_SENDQUAY_SETTINGS", (s.out / "Sendquay.ini").c_str(), 1);
    // The desktop's opener: a stand-in that records the address.
    const fs::path bin = s.out / "bin";
    fs::create_directories(bin);
    s.opened = s.out / "opened.txt";
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << s.opened.string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);
  }
  void TearDown() override {
    s.End();
    s.portal.reset();
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

std::string Popup() { return VisibleWindow("Vistrel", 440, 500); }

void Type(const std::string& text) { Xdotool({"type", "--delay", "40", text}); }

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

// Watches the progress page: the distinct pictures of its progress text.
std::set<std::size_t> WatchProgress(const Geometry& w) {
  std::set<std::size_t> seen;
  int shots = 0;
  while (EditorSession::MessageBox().empty() && !Popup().empty()) {
    const auto area = Area(GrabScreen(), w.x + kPageX + 39, w.y + kPageY + 320, 300, 48);
    std::size_t h = 1469598103934665603u;
    for (COLORREF c : area) h = (h ^ c) * 1099511628211u;
    if (seen.insert(h).second && shots < 8) s.Shot("progress-" + std::to_string(++shots));
    Sleep(100);
  }
  return seen;
}

TEST(UploadWizardXvfb, ANewUserUploadsAProjectToTheFirstPortal) {
  ASSERT_TRUE(s.Start(s.out / "editor.log"));
  s.started = true;
  ASSERT_TRUE(s.ChooseFile(main_window::kProjectLoad, "Open File", s.out / "kite.vpj"));
  Sleep(3000);
  s.Shot("project-open");

  // F17 opens the upload wizard; closing it changes nothing.
  Xdotool({"windowfocus", "--sync", s.window});
  std::string popup;
  for (int tries = 0; tries < 3 && popup.empty(); ++tries) {
    Keys({"F17"});
    WaitFor([&] { return !(popup = Popup()).empty(); }, 10);
  }
  ASSERT_FALSE(popup.empty()) << "F17 opened no upload wizard";
  Sleep(500);
  s.Shot("f17-site-list");
  Keys({"Escape"});
  ASSERT_TRUE(WaitFor([] { return Popup().empty(); }, 10));

  // The save wizard's upload choice opens it too.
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
  Keys({"Return"});
  Sleep(1500);
  s.Shot("information-page");

  // The texts, Japanese included, at their limits.
  ClickIn(w, kTitle);
  Type("海辺の一日を撮った動画です。とても楽しかった");
  ClickIn(w, kDescription);
  Type("A day by the sea");
  ClickIn(w, kTags);
  Type("sea");
  Sleep(300);
  s.Shot("information-filled");
  ClickIn(w, kNext);
  const std::set<std::size_t> seen = WatchProgress(w);
  EXPECT_GE(seen.size(), 3u) << "the progress did not move on the screen";
  ASSERT_TRUE(AnswerBox(kOkBesideCancel, "uploaded")) << "no completion message";
  ASSERT_TRUE(WaitFor([] { return Popup().empty(); }, 10));
  ASSERT_TRUE(WaitFor([] { return fs::exists(s.opened); }, 10)) << "the portal's page was not opened";
  EXPECT_EQ(ReadAll(s.opened), "http://127.0.0.1:" + std::to_string(s.portal->port()) + "/mina\n");

  // What the portal received: the encoded file's bytes and its description.
  const std::string file = ReadAll(s.home / "zelvano-upload.mp4");
  ASSERT_FALSE(file.empty());
  std::string sums;
  Shell("sha256sum '" + (s.home / "zelvano-upload.mp4").string() + "'", &sums);
  std::printf("uploaded file: %s", sums.c_str());
  const auto upload = s.portal->WaitForRequest("/recv", std::chrono::seconds(5));
  ASSERT_TRUE(upload && upload->complete);
  EXPECT_NE(upload->body.find(file), std::string::npos) << "the portal did not receive the file's bytes";
  const auto post = s.portal->WaitForRequest("/Service/Movie/QsMovieVarnothWrite.asp", std::chrono::seconds(5));
  ASSERT_TRUE(post);
  EXPECT_NE(post->body.find("Cat=11"), std::string::npos) << post->body;
  EXPECT_NE(post->body.find("TargetObjSeq=101"), std::string::npos) << post->body;
  EXPECT_NE(post->body.find("playTime=60"), std::string::npos) << post->body;
  std::string streams;
  Shell("ffprobe -v error -select_streams v -show_entries stream=width,height -of default=nw=1 '" +
          (s.home / "zelvano-upload.mp4").string() + "'",
      &streams);
  EXPECT_EQ(streams, "width=480\nheight=360\n");

  // A second upload in the same run starts at the information page.
  const std::size_t logins = s.portal->CountRequests("/ZlLoginRequest/ZlLoginRequest.asp");
  Xdotool({"windowfocus", "--sync", s.window});
  popup.clear();
  for (int tries = 0; tries < 3 && popup.empty(); ++tries) {
    Keys({"F17"});
    WaitFor([&] { return !(popup = Popup()).empty(); }, 10);
  }
  ASSERT_FALSE(popup.empty());
  const Geometry w2 = GeometryOf(popup);
  ClickIn(w2, kZelvano);
  Sleep(800);
  s.Shot("second-upload-information-page");
  EXPECT_EQ(s.portal->CountRequests("/ZlLoginRequest/ZlLoginRequest.asp"), logins) << "the second upload logged in again";
  Keys({"Escape"});
  ASSERT_TRUE(WaitFor([] { return Popup().empty(); }, 10));
  EXPECT_TRUE(s.Quit());
  EXPECT_EQ(ReadAll(s.out / "editor.log").find("right"), std::string::npos) << "the password reached the log";
}

}  // namespace
