// A new user uploads a short project to the second portal from the editor
// on a real display (Xvfb, the SDL2 back-end), driven with xdotool: the
// save wizard's upload choice showing its site list, the second portal
// picked, a wrong password refused by the portal, the right one
// opening the information page; title and description typed (Japanese
// included), the second category and its second viewer level chosen from
// the portal's lists, the "19" box ticked; the progress page encodes and
// then uploads with its percentage on screen; the completion message's OK
// opens the user's channel through the desktop (a stand-in opener records
// the address). The portal, in this process on 127.0.0.1 over TLS, received
// exactly the encoded file's bytes and the chosen fields; the program's log
// never holds the password. Each step is a screenshot.
//
// Environment: VISTREL_UPLOAD_PROGRAM (the editor), VISTREL_UPLOAD_OUT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/tests/editor_session.h"
#include "app/tests/main_window_places.h"
#include "app/tests/xdotool_user_actions.h"
#include "portalupload/tests/test_files.h"
#include "portalupload/transfer/tests/kestavo_test_portal.h"
#include "ui/toolkit/tests/x_screen.h"
#include "upload_xvfb_steps.h"

namespace fs = std::filesystem;
using namespace xvfb_user;
using namespace upload_xvfb;

namespace {

// Places of the second portal's pages, from their layouts.
constexpr int kKestavo[2] = {kPageX + 44 + 150, kPageY + 180 + 24};
constexpr int kId[2] = {kPageX + 150 + 90, kPageY + 59 + 11};
constexpr int kPassword[2] = {kPageX + 150 + 90, kPageY + 87 + 11};
constexpr int kLogIn[2] = {kPageX + 150 + 42, kPageY + 158 + 14};
constexpr int kTitle[2] = {kPageX + 106 + 130, kPageY + 97 + 11};
constexpr int kCategory[2] = {kPageX + 106 + 72, kPageY + 125 + 11};
constexpr int kDescription[2] = {kPageX + 106 + 130, kPageY + 158 + 20};
constexpr int kViewerLevel[2] = {kPageX + 106 + 72, kPageY + 310 + 11};
constexpr int kAdult[2] = {kPageX + 106 + 6, kPageY + 346 + 6};
// The progress page's bar with its text below.
constexpr int kProgress[4] = {kPageX + 39, kPageY + 320, 300, 48};

constexpr const char* kPasswordText = "Kv-right-2207";

std::string ReadAll(const fs::path& path) { return sendquay_test::ReadWholeFile(path.string()); }

struct Session : EditorSession {
  std::unique_ptr<sendquay_test::TestPortal> portal;
};
Session s;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_UPLOAD_PROGRAM", "VISTREL_UPLOAD_OUT"));
    ASSERT_TRUE(SaveMovieProject(s, 20));
    // The portal, the library's settings naming it and its authority, and
    // the user's channel pages on it.
    s.portal = std::make_unique<sendquay_test::TestPortal>(s.out.string());
    kestavo_test::UseKestavoRoutes(*s.portal);
    s.portal->SetRoute(kestavo_test::kLoginPath, {200, kestavo_test::LoginReply(-2)});
    s.portal->SetRoute(kestavo_test::kCategoryPath,
                       {200, kestavo_test::CategoryReply({"10,20,0,Music", "11,21,10002,旅行, 海"})});
    // Time limits that let the portal read the file slowly.
    kestavo_test::WriteTransferSettings(s.out.string(), kestavo_test::PortalAddress(*s.portal), s.portal->ca_file(),
                                        {{"receive_timeout_ms", "20000"}, {"request_timeout_ms", "90000"}});
    std::ofstream(s.out / "Transfer.ini", std::ios::app) << "[pages]\nhome=" << Home() << "\n";
    // The desktop's opener: records the address it was given.
    std::ofstream(s.out / "opener.sh") << "#!/bin/sh\necho \"$1\" >> '" << (s.out / "opened.txt").string() << "'\n";
    fs::permissions(s.out / "opener.sh", fs::perms::owner_all);
    setenv("VISTREL_DESKTOP_OPENER", (s.out / "opener.sh").c_str(), 1);
  }
  void TearDown() override {
    s.End();
    s.portal.reset();
  }
  static std::string Home() { return "https://127.0.0.1:" + std::to_string(s.portal->tls_port()) + "/kestavo/"; }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

std::vector<COLORREF> Pixels(const vs::Bitmap& shot, const Geometry& w, const int (&area)[4]) {
  return shot.IsNull() ? std::vector<COLORREF>{} : Area(shot, w.x + area[0], w.y + area[1], area[2], area[3]);
}

TEST(KestavoWizardXvfb, ANewUserUploadsAProjectToTheSecondPortal) {
  ASSERT_TRUE(s.Start(s.out / "editor.log"));
  ASSERT_TRUE(s.OpenProject(s.out / "kite.vpj"));
  const std::string wizard = s.OpenWindow(main_window::kSaveVideo, "Vistrel", 440, 500);
  ASSERT_FALSE(wizard.empty());
  const Geometry w = GeometryOf(wizard);
  ASSERT_TRUE(PagePainted(w)) << "the index page was never painted";
  ASSERT_TRUE(ClickForNextPage(w, kUploadChoice)) << "the upload choice showed nothing";
  s.Shot("site-list");

  // The second portal: a wrong password, then the right one.
  ClickIn(w, kKestavo);
  ASSERT_TRUE(WaitForPage(w, [&] { return LoginPageShown(w); })) << "no login page";
  s.Shot("login-page");
  ClickIn(w, kId);
  Type("mina");
  ClickIn(w, kPassword);
  Type("wrong");
  Keys({"Return"});
  ASSERT_TRUE(AnswerBox(s, kOkAlone, "wrong-password")) << "no refusal";
  s.portal->SetRoute(kestavo_test::kLoginPath, {200, kestavo_test::LoginReply(0)});
  ClickIn(w, kPassword);
  Keys({"ctrl+a", "BackSpace"});
  Type(kPasswordText);
  ClickIn(w, kLogIn);
  ASSERT_TRUE(WaitForPage(w, [&] { return !LoginPageShown(w); })) << "the login page stayed";
  ASSERT_TRUE(EditorSession::MessageBox().empty()) << "a message instead of the information page";
  s.Shot("information-page");

  // The information page, filled as a user fills it.
  ClickIn(w, kTitle);
  Type("海辺の一日");
  ClickIn(w, kDescription);
  Type("A day by the sea");
  ASSERT_TRUE(PickNext(w, kCategory));
  ASSERT_TRUE(PickNext(w, kViewerLevel));
  ASSERT_TRUE(ClickUntilChanged(w, kAdult)) << "the 19 box did not change";
  s.Shot("information-filled");
  // The portal reads the file slowly, so that the upload is seen.
  s.portal->SetReadPause(std::chrono::milliseconds(80));
  ClickIn(w, kNext);
  // The encode's look: its bar fills.
  ASSERT_TRUE(WaitFor([&] { return ProgressBarFill(w) > 0; }, 120)) << "the encode was never on the screen";

  // Encode, then upload: the text below the bar tells the upload from the
  // encode. On the loopback the kernel's buffers take the whole file at
  // once, so the percentage stands at 99.99 % while the portal reads slowly:
  // the upload is done only once the portal confirms it. The screen is read
  // often; a shot is kept for the encode and for the first two looks of the
  // upload.
  const std::vector<COLORREF> preparing = Pixels(s.Shot("encoding"), w, kPhase);
  std::set<std::vector<COLORREF>> uploading;
  ASSERT_TRUE(WaitFor(
      [&] {
        if (!EditorSession::MessageBox().empty()) return true;
        const vs::Bitmap shot = GrabScreen();
        if (Pixels(shot, w, kPhase) != preparing && uploading.insert(Pixels(shot, w, kProgress)).second &&
            uploading.size() <= 2)
          s.Shot("uploading");
        return false;
      },
      240))
      << "the upload never finished";
  EXPECT_GE(uploading.size(), 1u) << "the upload's percentage was never on the screen";
  ASSERT_TRUE(AnswerBox(s, kOkOfTwo, "uploaded"));
  ASSERT_TRUE(WaitFor([] { return Popup().empty(); }, 10));
  s.Shot("after-upload");

  // What the portal received: the encoded file's bytes and the chosen fields.
  const fs::path file = s.home / "kestavo-upload.mp4";
  ASSERT_TRUE(fs::exists(file));
  std::optional<sendquay_test::RecordedRequest> upload =
      s.portal->WaitForRequest(kestavo_test::kUploadPath, std::chrono::seconds(5));
  ASSERT_TRUE(upload && upload->complete);
  const kestavo_test::ReceivedForm form = kestavo_test::ParseForm(upload->body);
  ASSERT_TRUE(form.well_formed);
  EXPECT_EQ(sendquay_test::Sha256Hex(form.values.at("file")), sendquay_test::Sha256Hex(ReadAll(file)));
  EXPECT_EQ(form.values.at("title"), "海辺の一日");
  EXPECT_EQ(form.values.at("description"), "A day by the sea");
  EXPECT_EQ(form.values.at("category_first"), "11");
  EXPECT_EQ(form.values.at("viewer_level"), "10003");
  EXPECT_EQ(form.values.at("adult"), "y");
  EXPECT_EQ(form.values.at("size"), "448*336");
  EXPECT_TRUE(WaitFor([] { return fs::exists(s.out / "opened.txt"); }, 10));
  EXPECT_EQ(ReadAll(s.out / "opened.txt"), Environment::Home() + "channel/?ch_userid=mina\n");
  EXPECT_TRUE(s.Quit());
  EXPECT_EQ(ReadAll(s.out / "editor.log").find(kPasswordText), std::string::npos) << "the password reached the log";
}

// Quitting right after two wizards were closed while their logins waited on
// a portal that takes the request and never answers, the library's time
// limits a minute long: the program ends by itself within seconds, and the
// login that waited for its turn never reached the portal.
TEST(KestavoWizardXvfb, QuittingDoesNotWaitForLoginsLeftOnASilentPortal) {
  s.portal->SetRoute(kestavo_test::kLoginPath, {200, "", sendquay_test::Fault::kNeverAnswer});
  kestavo_test::WriteTransferSettings(
      s.out.string(), kestavo_test::PortalAddress(*s.portal), s.portal->ca_file(),
      {{"connect_timeout_ms", "60000"}, {"receive_timeout_ms", "60000"}, {"request_timeout_ms", "60000"}});
  const std::size_t logins_before = s.portal->CountRequests(kestavo_test::kLoginPath);
  ASSERT_TRUE(s.Start(s.out / "editor-quit.log"));
  ASSERT_TRUE(s.OpenProject(s.out / "kite.vpj"));
  std::chrono::steady_clock::duration took{};
  EXPECT_TRUE(QuitWithTwoLoginsLeft(
      s, {kKestavo, kId, kPassword},
      [&] { return s.portal->CountRequests(kestavo_test::kLoginPath) == logins_before + 1; }, &took))
      << "the program did not end by itself";
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_EQ(s.portal->CountRequests(kestavo_test::kLoginPath), logins_before + 1)
      << "the login waiting for its turn ran";
}

}  // namespace
