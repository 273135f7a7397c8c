// Dialogs a loaded module makes in the program's window layer: its
// procedure sees each message first, the calls act on its dialogs only, and
// without a started layer nothing is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ctl/controls.h"
#include "win/dialog.h"
#include "win/module_dialogs.h"
#include "win/ui_testing.h"

using namespace vs::testing;

namespace {

// What a module's procedure saw, and what it claims to handle.
struct Procedure {
  // Messages in order of arrival, recorded whether or not they are then claimed.
  std::vector<UINT> seen;
  std::vector<UINT> handles;

  // The context is the Procedure passed at creation, so each dialog reports to its own recorder.
  // The message is recorded before the answer is worked out; a nonzero result claims it, and with
  // an empty handles list every message is declined.
  static INT_PTR Proc(void* context, HWND, UINT message, WPARAM, LPARAM) {
    auto* self = static_cast<Procedure*>(context);
    self->seen.push_back(message);
    return std::find(self->handles.begin(), self->handles.end(), message) != self->handles.end();
  }
};

constexpr COLORREF kPictureColour = RGB(0x20, 0xC0, 0x40);

vs::DialogTemplate PageTemplate() {
  vs::DialogTemplate t;
  t.style = WS_CHILD;
  t.size = SIZE{200, 120};
  vs::DialogItemTemplate picture;
  picture.id = 300;
  picture.class_name = "STATIC";
  picture.style = WS_CHILD | WS_VISIBLE | SS_BITMAP;
  picture.rect = MakeRect(10, 20, 1, 1);  // the picture gives the size
  // At (10, 20) this covers columns 10 to 33 and rows 20 to 35, which the pixel checks in the
  // tests rely on.
  picture.image = vs::Bitmap::Create(24, 16);
  vs::DC(picture.image).FillSolidRect(MakeRect(0, 0, 24, 16), kPictureColour);
  t.items.push_back(picture);
  return t;
}

class ModuleDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessUi();
    vs::RegisterStandardControls();
    // The frame must itself be visible, or a page shown inside it would still not count as
    // visible.
    ASSERT_TRUE(frame_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, MakeRect(0, 0, 400, 300), nullptr, 0));
  }
  void TearDown() override { StopHeadlessUi(); }

  HWND MakePage(Procedure& procedure, vs::DialogTemplate t = PageTemplate()) {
    // The procedure's address goes along as the context, so the object must stay alive as long as
    // the dialog can still receive messages.
    return vs::CreateModuleDialog(7001, t, frame_.m_hWnd, &Procedure::Proc, &procedure);
  }

  // They outlive the dialogs, which the layer's shutdown destroys.
  Procedure procedure_, other_procedure_;
  // Being a member, it is destructed only after TearDown has stopped the layer.
  CWnd frame_;
};

TEST_F(ModuleDialogTest, AChildPageIsMadeHiddenInItsParentWithItsControls) {
  Procedure& procedure = procedure_;
  HWND page = MakePage(procedure);
  ASSERT_NE(page, nullptr);
  CWnd* wnd = CWnd::FromHandle(page);
  EXPECT_EQ(wnd->GetParent(), &frame_);
  EXPECT_FALSE(wnd->IsWindowVisible());
  EXPECT_EQ(dynamic_cast<CDialog*>(wnd)->TemplateId(), 7001u);
  // The message has to arrive during creation, since nothing is pumped between MakePage and this
  // check.
  EXPECT_NE(std::find(procedure.seen.begin(), procedure.seen.end(), WM_INITDIALOG), procedure.seen.end());

  ASSERT_TRUE(vs::MoveModuleDialog(page, MakeRect(30, 40, 200, 120)));
  ASSERT_TRUE(vs::ShowModuleDialog(page, SW_SHOWNORMAL));
  EXPECT_TRUE(wnd->IsWindowVisible());
  RECT r;
  wnd->GetWindowRect(&r);
  // GetWindowRect gives screen coordinates, while the move was given in the parent's client
  // coordinates.
  frame_.ScreenToClient(&r);
  EXPECT_EQ(r, MakeRect(30, 40, 200, 120));

  // The picture static takes its picture's size and shows it.
  CWnd* picture = wnd->GetDlgItem(300);
  ASSERT_NE(picture, nullptr);
  picture->GetWindowRect(&r);
  wnd->ScreenToClient(&r);
  EXPECT_EQ(r, MakeRect(10, 20, 24, 16));
  vs::Bitmap pixels = WindowPixels(wnd);
  EXPECT_EQ(pixels.GetPixel(10, 20), kPictureColour);
  // The last pixel inside: 10 + 24 - 1 = 33 and 20 + 16 - 1 = 35. Column 34 is the first one
  // outside.
  EXPECT_EQ(pixels.GetPixel(33, 35), kPictureColour);
  EXPECT_NE(pixels.GetPixel(34, 20), kPictureColour);

  EXPECT_TRUE(vs::DestroyModuleDialog(page));
  EXPECT_FALSE(IsWindow(page));
  // The handle is stale by now, and a call on it has to fail rather than act.
  EXPECT_FALSE(vs::ShowModuleDialog(page, SW_SHOW));
}

// The control keeps a picture of its own: the module's may be gone.
TEST_F(ModuleDialogTest, ThePictureStaticKeepsItsOwnCopy) {
  vs::DialogTemplate t = PageTemplate();
  HWND page = MakePage(procedure_, t);
  ASSERT_NE(page, nullptr);
  // Painting the module's picture red shows up any sharing of pixels; clearing the template then
  // drops the test's own hold on it before the page is drawn.
  vs::DC(t.items[0].image).FillSolidRect(MakeRect(0, 0, 24, 16), RGB(0xFF, 0, 0));
  t = {};
  vs::ShowModuleDialog(page, SW_SHOW);
  EXPECT_EQ(WindowPixels(CWnd::FromHandle(page)).GetPixel(15, 25), kPictureColour);
}

TEST_F(ModuleDialogTest, TheProcedureSeesMessagesFirstAndWhatItHandlesStopsThere) {
  // A modeless dialog hides itself on IDOK unless the procedure keeps it.
  Procedure& keeps = procedure_;
  keeps.handles = {WM_COMMAND};
  Procedure& declines = other_procedure_;
  HWND kept = MakePage(keeps);
  HWND declined = MakePage(declines);
  ASSERT_TRUE(kept && declined);
  for (HWND page : {kept, declined}) {
    vs::ShowModuleDialog(page, SW_SHOW);
    // SendMessage returns only after the message is handled, so the counts and visibility can be
    // checked without pumping.
    SendMessage(page, WM_COMMAND, IDOK, 0);
  }
  EXPECT_EQ(std::count(keeps.seen.begin(), keeps.seen.end(), WM_COMMAND), 1);
  // Exactly one: a declined message goes on to the dialog's own handling without coming back to
  // the procedure.
  EXPECT_EQ(std::count(declines.seen.begin(), declines.seen.end(), WM_COMMAND), 1);
  EXPECT_TRUE(IsWindowVisible(kept));
  EXPECT_FALSE(IsWindowVisible(declined));
}

TEST_F(ModuleDialogTest, NothingIsMadeWithoutAParentOrALayerAndOnlyModuleDialogsAnswer) {
  Procedure& procedure = procedure_;
  EXPECT_EQ(vs::CreateModuleDialog(7001, PageTemplate(), nullptr, &Procedure::Proc, &procedure), nullptr)
      << "a child template needs its parent";
  CWnd gone;
  ASSERT_TRUE(gone.CreateEx(0, "", "", WS_POPUP, MakeRect(0, 0, 10, 10), nullptr, 0));
  // Taken while the window lives, to get a handle that was once valid; a dead parent must be
  // refused just like a null one.
  HWND stale = gone.m_hWnd;
  gone.DestroyWindow();
  EXPECT_EQ(vs::CreateModuleDialog(7001, PageTemplate(), stale, &Procedure::Proc, &procedure), nullptr);
  EXPECT_FALSE(vs::MoveModuleDialog(frame_.m_hWnd, MakeRect(0, 0, 5, 5)))
      << "the program's own windows are not the module's";
  EXPECT_FALSE(vs::DestroyModuleDialog(frame_.m_hWnd));
  // The refused destroy must also have left the frame standing.
  EXPECT_TRUE(IsWindow(frame_.m_hWnd));

  vs::DialogTemplate top_level = PageTemplate();
  // Only the style changes: a pop-up needs no parent, so the null that failed for the child
  // template works here.
  top_level.style = WS_POPUP;
  HWND made = vs::CreateModuleDialog(7002, top_level, nullptr, &Procedure::Proc, &procedure);
  EXPECT_NE(made, nullptr);
  vs::DestroyModuleDialog(made);
  // The creation that has just succeeded is repeated with the layer stopped, so the missing layer
  // alone explains the null. The layer is started again afterwards so that TearDown has one to
  // stop.
  StopHeadlessUi();
  EXPECT_EQ(vs::CreateModuleDialog(7002, top_level, nullptr, &Procedure::Proc, &procedure), nullptr);
  StartHeadlessUi();
}

}  // namespace
