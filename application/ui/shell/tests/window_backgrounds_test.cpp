// The message box, the loading indicator and the opening window draw the
// background their skin-control sections name, through a skin face; a
// background picture that is missing is logged by its name, and the window
// still comes up at its size and answers.
#include <functional>
#include <memory>
#include <string>

#include "base/log.h"
#include "ui/shell/app_opening_dlg.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/shell/loading_wait_dlg.h"
#include "ui/toolkit/skin_face.h"
#include "ui/toolkit/tests/edited_program_folder.h"
#include "ui/toolkit/tests/ui_fixture.h"

using vs::testing::PumpUntilIdle;

namespace {

// What a window showed: its client size and pixels.
struct Shown {
  SIZE size{};
  vs::Bitmap pixels;
};

Shown Show(CWnd& window) {
  RECT r;
  window.GetClientRect(&r);
  return Shown{SIZE{RectWidth(r), RectHeight(r)}, vs::testing::WindowPixels(&window)};
}

// Each window shown once over the installed program folder; the box is
// answered with OK, which must end it.
Shown MessageBoxShown() {
  CCommDefDlg box(std::string("Test"), CCommDefDlg::kOkOnly, nullptr);
  Shown shown;
  vs::PostThreadTask([&] {
    PumpUntilIdle();
    shown = Show(box);
    vs::testing::ClickWindow(&box.m_ok, 5, 5);
  });
  EXPECT_EQ(box.DoModal(), IDOK) << "the box answers";
  return shown;
}

Shown LoadingShown(AppContext& context) {
  CWnd owner;
  EXPECT_TRUE(owner.CreateEx(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, RECT{100, 100, 700, 500}, nullptr, 0));
  CLoadingWaitDlg popup(&owner, &context);
  EXPECT_TRUE(popup.m_hWnd);
  PumpUntilIdle();
  return popup.m_hWnd ? Show(popup) : Shown{};
}

Shown OpeningShown(AppContext& context) {
  CAppOpeningDlg opening(&context);
  if (!opening.Create(CAppOpeningDlg::kTemplateId, nullptr)) return {};
  opening.ShowWindow(SW_SHOW);
  PumpUntilIdle();
  return Show(opening);
}

class WindowBackgrounds : public HeadlessUiTest {
 protected:
  void TearDown() override {
    InstallAppContext(nullptr);
    vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
    folder_.reset();
    HeadlessUiTest::TearDown();
  }
  // The generated program folder, its skin-control files with `from`
  // replaced by `to` (nothing replaced for an empty `from`).
  AppContext& Program(const std::string& from, const std::string& to) {
    InstallAppContext(nullptr);
    folder_.reset();
    folder_ = std::make_unique<EditedProgramFolder>(
        from.empty() ? EditedProgramFolder::Edits{} : EditedProgramFolder::Edits{{from, to}});
    EXPECT_EQ(folder_->Missing(), "");
    vs::SetProgramFolder(folder_->Path());
    context_ = std::make_unique<AppContext>(folder_->Path(), "Vistrel");
    InstallAppContext(context_.get());
    return *context_;
  }
  std::unique_ptr<EditedProgramFolder> folder_;
  std::unique_ptr<AppContext> context_;
};

struct Window {
  const char* name;
  const char* picture;  // below skin/skin00/bg/
  SIZE size;
  POINT bare;  // a point only the background paints
  std::function<Shown(AppContext&)> show;
};

const Window kWindows[] = {
    {"message box", "comm_def_bg.KUB", SIZE{360, 190}, POINT{8, 110}, [](AppContext&) { return MessageBoxShown(); }},
    {"loading indicator", "loading_bg_wnd.kub", SIZE{260, 60}, POINT{100, 30}, LoadingShown},
    {"opening window", "opening_bg_wnd.kub", SIZE{400, 295}, POINT{40, 120}, OpeningShown},
};

TEST_F(WindowBackgrounds, EachWindowDrawsThePictureItsSectionNames) {
  for (const Window& w : kWindows) {
    SCOPED_TRACE(w.name);
    AppContext& context = Program("", "");
    SkinFace picture;
    ASSERT_TRUE(picture.Load(context.SkinFolder("bg") + w.picture));
    const Shown shown = w.show(context);
    EXPECT_EQ(shown.size.cx, w.size.cx);
    EXPECT_EQ(shown.size.cy, w.size.cy);
    ASSERT_FALSE(shown.pixels.IsNull());
    EXPECT_EQ(shown.pixels.GetPixel(w.bare.x, w.bare.y), picture.Image(0).GetPixel(w.bare.x, w.bare.y));
  }
}

TEST_F(WindowBackgrounds, AMissingBackgroundIsLoggedByNameAndTheWindowStillWorks) {
  for (const Window& w : kWindows) {
    SCOPED_TRACE(w.name);
    const std::string missing = std::string("gone_") + w.picture;
    AppContext& context = Program(std::string("bg/") + w.picture + "\"", "bg/" + missing + "\"");
    vs::LogCapture log;
    const Shown shown = w.show(context);
    EXPECT_EQ(shown.size.cx, w.size.cx);
    EXPECT_EQ(shown.size.cy, w.size.cy);
    EXPECT_NE(log.Text().find(missing), std::string::npos) << log.Text();
  }
}

}  // namespace
