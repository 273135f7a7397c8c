// A login page that goes, or that the user leaves, while its login still
// waits for the portal: the wizard closes without waiting, the login ends
// alone and its answer goes nowhere (no message, no page). Against the
// loopback portal holding its answer until the library gives up.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>

#include "portalupload/tests/silent_listener.h"
#include "portalupload/transfer/tests/kestavo_test_portal.h"
#include "upload_wizard_fixture.h"

using namespace upload_test;
namespace {

// The portal reads every login and never answers: the library gives up after
// its receive time limit (two seconds in the fixture's settings).
void HoldLogins(sendquay_test::TestPortal& portal) {
  portal.SetRoute(kLoginPath, {200, "", sendquay_test::Fault::kNeverAnswer});
}

// Each round closes the wizard while its login waits. The first login is at
// the portal; the second waits for its turn behind it, so its page goes
// before its login has even reached the library.
TEST_F(UploadWizardTest, ClosingTheWizardLeavesAWaitingLoginToEndAlone) {
  MakeProject(2000);
  HoldLogins(*portal_);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    CloseTheWizardWhileItsLoginWaits();
    EXPECT_EQ(holder_->Logins().Count(), round) << "closing the wizard waited for the login";
  }
  // Both logins end against the portal, one after the other, with no page
  // to tell.
  holder_->Logins().WaitForAll();
  EXPECT_EQ(portal_->CountRequests(kLoginPath), 2u);
  EXPECT_TRUE(holder_->Zelvano().LoginId.empty());
  // The program goes on: a new wizard logs in as ever.
  portal_->SetRoute(kLoginPath, {200, sendquay_test::replies::Login("0", "key")});
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  ChooseZelvano(script);
  Login(script, "mina", "secret", false);
  script.WizardWhen([](CPopUploadSiteList& w) { return w.CurrentPage == &w.m_zelvanoInfo; },
                    [](CPopUploadSiteList& w) { w.EndDialog(IDCANCEL); });
  Run(script, popup);
  EXPECT_EQ(holder_->Zelvano().LoginId, "mina");
}

// The program's end after two wizards of one site were closed while their
// logins waited on a portal that takes the connection and never answers, the
// library's time limits a minute long: the holder of the clients goes within
// seconds (the login at the portal cut, the one waiting for its turn never
// started), and no answer reaches a window. For each of the three sites.
struct EndCase {
  const char* name;
  UINT choice;  // the site list's button
  CPortalLoginPage* (*login)(CPopUploadSiteList&);
  CSubDialog* (*info)(CPopUploadSiteList&);
  // Names the silent listener as the site's portal, the limits a minute
  // long; none for the first portal, whose settings the fixture writes.
  void (*settings)(const std::string& folder, const sendquay_test::SilentListener& silent, const std::string& ca);
  friend void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }
};

class ProgramEndTest : public UploadWizardTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ProgramEndTest, TheProgramsEndCutsTheLoginsOfClosedWizards) {
  using Clock = std::chrono::steady_clock;
  const EndCase& c = GetParam();
  MakeProject(2000);
  sendquay_test::SilentListener silent;
  ASSERT_NE(silent.port(), 0);
  if (c.settings) {
    c.settings(m.folder.path(), silent, portal_->ca_file());
  } else {
    WriteSettings({{"portal.login", silent.Url("https")},
                   {"network.connect_timeout_ms", "60000"},
                   {"network.receive_timeout_ms", "60000"},
                   {"network.request_timeout_ms", "60000"}});
  }
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    CloseTheWizardWhileItsLoginWaits({c.choice, c.login, c.info});
    if (round == 1) {
      EXPECT_TRUE(silent.WaitForConnection(std::chrono::seconds(10))) << "the login never reached the portal";
    }
  }
  ASSERT_EQ(holder_->Logins().Count(), 2);
  // A page that took an answer would log it.
  ::testing::internal::CaptureStderr();
  const Clock::time_point ending = Clock::now();
  context_->SetUploadClients(nullptr);
  holder_.reset();
  EXPECT_LT(Clock::now() - ending, std::chrono::seconds(10)) << "the end waited for the silent portal";
  vs::testing::PumpUntilIdle();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("login answered"), std::string::npos) << log;
  EXPECT_EQ(silent.TakeConnections(), 1) << "the second login started while the program was ending";
}

constexpr const char* kLongLimitMs = "60000";

void KestavoOnSilentPortal(const std::string& folder, const sendquay_test::SilentListener& silent,
                           const std::string& ca) {
  kestavo_test::WriteTransferSettings(folder, silent.Url("https") + "/kestavo", ca,
                                      {{"connect_timeout_ms", kLongLimitMs},
                                       {"receive_timeout_ms", kLongLimitMs},
                                       {"request_timeout_ms", kLongLimitMs}});
}

void YoutubeOnSilentSite(const std::string& folder, const sendquay_test::SilentListener& silent,
                         const std::string& ca) {
  const std::string path = folder + "/Sendmoor-silent.ini";
  std::ofstream(path) << "[portal]\nservice=" << silent.Url("https") << "/yt\n[network]\nconnect_timeout_ms="
                      << kLongLimitMs << "\nreceive_timeout_ms=" << kLongLimitMs
                      << "\nrequest_timeout_ms=" << kLongLimitMs << "\nca_file=" << ca << "\n";
  ::setenv("VISTREL_SENDMOOR_SETTINGS", path.c_str(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sites, ProgramEndTest,
    ::testing::Values(
        EndCase{"FirstPortal", CSaveSubFileUploadSiteList::kZelvano,
                [](CPopUploadSiteList& w) -> CPortalLoginPage* { return &w.m_zelvanoLogin; },
                [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_zelvanoInfo; }, nullptr},
        EndCase{"SecondPortal", CSaveSubFileUploadSiteList::kKestavo,
                      [](CPopUploadSiteList& w) -> CPortalLoginPage* { return &w.m_kestavoLogin; },
                      [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_kestavoInfo; }, KestavoOnSilentPortal},
        EndCase{"VideoSite", CSaveSubFileUploadSiteList::kYoutube,
                      [](CPopUploadSiteList& w) -> CPortalLoginPage* { return &w.m_youtubeLogin; },
                      [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_youtubeInfo; }, YoutubeOnSilentSite}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Back to the site list while the login waits: the login's answer, when it
// comes, neither shows a message nor opens the information page, and the
// login page is usable when the user comes back.
TEST_F(UploadWizardTest, GoingBackDropsTheAnswerOfAWaitingLogin) {
  MakeProject(2000);
  HoldLogins(*portal_);
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  ChooseZelvano(script);
  Login(script, "mina", "secret", false);
  script.WizardWhen([](CPopUploadSiteList& w) { return w.m_zelvanoLogin.LoginRunning(); },
                    [](CPopUploadSiteList& w) { w.PostMessage(WM_COMMAND, CPopUploadSiteList::kPre); });
  script.WizardWhen(
      [this](CPopUploadSiteList& w) { return w.CurrentPage == &w.m_siteList && holder_->Logins().Count() == 0; },
      [](CPopUploadSiteList& w) {
        // The login has ended meanwhile; let its page's timer come round.
        vs::testing::PumpUntilIdle();
      });
  ChooseZelvano(script);
  script.Wizard([](CPopUploadSiteList& w) {
    EXPECT_EQ(w.CurrentPage, &w.m_zelvanoLogin);
    EXPECT_FALSE(w.m_zelvanoLogin.LoginRunning());
    EXPECT_EQ(w.m_zelvanoLogin.LastResult(), 0) << "the page took the dropped login's answer";
    EXPECT_TRUE(w.m_zelvanoLogin.m_login.IsWindowEnabled());
    EXPECT_TRUE(w.m_zelvanoLogin.m_id.IsWindowEnabled());
    w.EndDialog(IDCANCEL);
  });
  Run(script, popup);
  EXPECT_TRUE(script.BoxTexts().empty()) << script.BoxTexts().front();
  EXPECT_EQ(portal_->CountRequests(kLoginPath), 1u);
}

}  // namespace
