// What the information pages' tests share: the pages shown one after the
// other in a wizard over a short project, on the second portal's fixture
// (the first portal's and the video site's pages show without their sites).
#pragma once
#include <functional>
#include <span>

#include "kestavo_wizard_fixture.h"

namespace upload_test {

inline bool RectsOverlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class InfoPageTest : public KestavoWizardTest {
 protected:
  void SetUp() override {
    KestavoWizardTest::SetUp();
    MakeProject(2000);
  }
  // Shows the page of each case (its `page`) in turn in one wizard and runs
  // `check` on it.
  template <class Case>
  void OnEachInfoPage(std::span<const Case> cases,
                      const std::function<void(CPopUploadSiteList&, const Case&, CSubDialog&)>& check) {
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    script.Wizard([&](CPopUploadSiteList& w) {
      for (const Case& c : cases) {
        CSubDialog& page = *c.page(w);
        w.ShowPage(&page);
        check(w, c, page);
      }
      w.EndDialog(IDCANCEL);
    });
    Run(script, popup);
  }
};

}  // namespace upload_test
