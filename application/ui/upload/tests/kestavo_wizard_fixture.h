// The upload wizard's tests of the second portal: the same loopback portal
// also answers the second portal's routes over TLS, Transfer.ini names it,
// and the wizard's scripts walk the second portal's pages.
#pragma once
#include <cstdlib>
#include <fstream>
#include <string>

#include "portalupload/tests/test_files.h"
#include "portalupload/transfer/tests/kestavo_test_portal.h"
#include "upload/kestavo_upload.h"
#include "upload_wizard_fixture.h"

namespace upload_test {

class KestavoWizardTest : public UploadWizardTest {
 protected:
  void SetUp() override {
    UploadWizardTest::SetUp();
    kestavo_test::UseKestavoRoutes(*portal_);
    WriteKestavoSettings();
  }
  void TearDown() override {
    UploadWizardTest::TearDown();
    unsetenv("VISTREL_TRANSFER_SETTINGS");
  }
  // Transfer.ini naming the portal (or `address`) with its pages under
  // /kestavo/.
  void WriteKestavoSettings(const std::string& address = "", const std::string& ca_file = "",
                            const std::map<std::string, std::string>& network = {}) {
    kestavo_test::WriteTransferSettings(m.folder.path(), address.empty() ? kestavo_test::PortalAddress(*portal_) : address,
                                        ca_file.empty() ? portal_->ca_file() : ca_file, network);
    std::ofstream(m.folder.path() + "/Transfer.ini", std::ios::app)
        << "[pages]\nhome=" << Home() << "\n";
  }
  std::string Home() const { return "https://127.0.0.1:" + std::to_string(portal_->tls_port()) + "/kestavo/"; }
  CKestavoUpload& Client() const { return *holder_->Kestavo(); }

  static void ChooseKestavo(PopupScript& script) {
    script.Wizard(
        [](CPopUploadSiteList& w) { w.m_siteList.PostMessage(WM_COMMAND, CSaveSubFileUploadSiteList::kKestavo); });
  }
  static void KestavoLogin(PopupScript& script, const std::string& id, const std::string& password, bool keep) {
    script.Wizard([id, password, keep](CPopUploadSiteList& w) {
      ASSERT_EQ(w.CurrentPage, &w.m_kestavoLogin);
      w.m_kestavoLogin.m_id.SetWindowText(id);
      w.m_kestavoLogin.m_password.SetWindowText(password);
      w.m_kestavoLogin.m_idSave.Checked = keep ? 1 : 0;
      w.m_kestavoLogin.PostMessage(WM_COMMAND, CSaveSubFileUploadKestavoLogin::kLogin);
    });
  }
  // Fills the information page with `title` and goes on to the progress page.
  static void DescribeKestavo(PopupScript& script, const std::string& title = "Sea trip") {
    script.WizardWhen([](CPopUploadSiteList& w) { return w.CurrentPage == &w.m_kestavoInfo; },
                      [title](CPopUploadSiteList& w) {
                        w.m_kestavoInfo.m_title.SetWindowText(title);
                        w.m_kestavoInfo.m_description.SetWindowText("A day by the sea");
                        w.PostMessage(WM_COMMAND, CPopUploadSiteList::kNext);
                      });
  }
  static bool KestavoSending(CPopUploadSiteList& w) {
    return w.CurrentPage == &w.m_kestavoProgress && w.m_kestavoProgress.UploadPhase() == 1 &&
           w.m_kestavoProgress.Busy();
  }
};

}  // namespace upload_test
