// The transition and image overlay dialogs' tests: a headless interface over
// the generated program folder, its effect library, and a project on the
// main track of three clips, a 5 s, a 5 s and a 4 s photo, with transitions
// of 1 s leading into the second and the third (so the second's transition
// must stay shorter than 5 s for the first and than 4 s for the second), an
// image overlay and nothing else. A user's hands: typing into a time field,
// clicking a button; the driver plays them in the modal dialog and answers
// its message boxes.
#pragma once
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "clips/clip_image.h"
#include "clips/clip_photo.h"
#include "clips/clip_trans.h"
#include "clips/general_manager.h"
#include "effects/define_effect.h"
#include "ui/controls/time_edit_ctrl.h"
#include "ui/controls/zr_group_box.h"
#include "ui/dialogs/tests/property_dialog_driver.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/tests/ui_fixture.h"

class EffectPropertyDialogTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    library_ = std::make_unique<CDefineEffect>(std::string(VISTREL_PROGRAM_DIR) + "/");
    library_->LoadEffectLibrary();
    context_ = std::make_unique<AppContext>(std::string(VISTREL_PROGRAM_DIR) + "/");
    context_->SetEffectLibrary(library_.get());
    context_->SetClips(&clips_);
    const int lengths[3] = {5000, 5000, 4000};
    for (int i = 0; i < 3; ++i) {
      auto* photo = new CClipPhoto();
      photo->m_strName = std::string(1, static_cast<char>('a' + i));
      photo->m_tmLength = photo->m_tmOut = lengths[i];
      main_[i] = photo;
      clips_.AddClip(photo);
    }
    for (int owner : {1, 2}) {
      auto* trans = new CClipTrans();
      trans->m_nSubKind = 0;
      trans->m_nEffectIndex = 0;
      trans->m_strName = trans->m_strName2 = library_->GetTransName(0);
      trans->m_llEffectId = library_->GetId(TRANS_BASE, 0);
      trans->m_tmLength = trans->m_tmOut = 1000;
      trans->SetLinkedClip(main_[owner]);
      main_[owner]->SetLinkedClip(trans);
      clips_.AddClip(trans);
    }
    clips_.m_Premier.RelayoutMainTrack();
    image_ = new CClipImage();
    image_->m_nSubKind = IMAGE_SUBKIND_FRAME;
    image_->m_nEffectIndex = 1;
    image_->m_strName = image_->m_strName2 = library_->GetName(IMAGE_FRAME, 1);
    image_->m_llEffectId = library_->GetId(IMAGE_FRAME, 1);
    image_->m_nOpacity = (45 << 16) | 30;  // a rotation in the high half
    image_->m_tmStart = 2000;
    image_->m_tmLength = image_->m_tmOut = 4000;
    clips_.AddClip(image_);
  }
  void TearDown() override {
    clips_.ClearProject();
    context_.reset();
    library_.reset();
    HeadlessUiTest::TearDown();
  }

  CClipBase* Transition() const { return main_[1]->GetLinkedClip(); }
  std::string Text(const char* key) const { return context_->LangText("property_msg", key); }
  // Whether a box's text is the message of the key (and holds `detail`).
  ::testing::AssertionResult Says(const std::string& box, const char* key, const char* detail = nullptr) const {
    // The box shows the text's "@@@" as an empty line.
    const std::string text = Text(key), first = text.substr(0, text.find("@@@"));
    if (text.empty() || box.rfind(first, 0) != 0 || (detail && box.find(detail) == std::string::npos))
      return ::testing::AssertionFailure() << "the box says \"" << box << "\", not " << key;
    return ::testing::AssertionSuccess();
  }

  // Runs the dialog with `act` as the user's part (which ends it).
  template <class D>
  INT_PTR Run(D& dialog, const std::function<void(D&)>& act) {
    return driver_.Run(dialog, {[&act](CPropertyDialog& d) { act(static_cast<D&>(d)); }});
  }
  // Does `input` (a click or key that saves); the text of the message box
  // it opened (answered OK), empty when none came.
  std::string Box(const std::function<void()>& input) {
    const std::size_t before = driver_.Boxes().size();
    input();
    vs::testing::PumpUntilIdle();
    return driver_.Boxes().size() > before ? driver_.Boxes().back() : std::string();
  }
  static void TypeTime(CTimeEditCtrl& field, const std::array<std::string, 4>& parts) {
    ::TypeTime(field, parts[0], parts[1], parts[2], parts[3]);
    vs::testing::PumpUntilIdle();
  }
  // Saving what was shown, then the three ways out after edits; each
  // leaves the clip as it was.
  struct WayOut {
    const char* name;
    bool edit;  // values changed before leaving
    int way;    // 0 save, 1 Escape, 2 close, 3 cancel
  };
  static constexpr WayOut kWaysOut[] = {
      {"save unchanged", false, 0}, {"Escape", true, 1}, {"close", true, 2}, {"cancel", true, 3}};
  static void Leave(CPropertyDialog& d, int way) {
    switch (way) {
      case 0: Click(d.m_save); break;
      case 1: vs::testing::PressKey(VK_ESCAPE); break;
      case 2: Click(d.m_close); break;
      default: Click(d.m_cancel); break;
    }
  }
  // The dialog's controls that reach into a frame's caption band (the
  // frame's top line and the caption on it), by id: a label or field there
  // is drawn over by the caption or crossed by the line.
  static std::vector<int> ControlsUnderFrameCaptions(CWnd& dialog) {
    std::vector<int> under;
    for (CWnd* frame = dialog.GetWindow(GW_CHILD); frame; frame = frame->GetWindow(GW_HWNDNEXT)) {
      const auto* group = dynamic_cast<CZRGroupBox*>(frame);
      if (!group || !group->IsWindowVisible() || group->m_caption.empty()) continue;
      RECT band;
      group->GetWindowRect(&band);
      band.bottom = band.top + std::max(group->m_captionRect.bottom, group->m_frameRect.top + 2);
      for (CWnd* other = dialog.GetWindow(GW_CHILD); other; other = other->GetWindow(GW_HWNDNEXT)) {
        if (other == frame || !other->IsWindowVisible() || dynamic_cast<CZRGroupBox*>(other)) continue;
        RECT r;
        other->GetWindowRect(&r);
        if (!IsRectEmpty(IntersectRects(band, r))) under.push_back(other->GetDlgCtrlID());
      }
    }
    return under;
  }
  static void Click(CWnd& button) {
    RECT r;
    button.GetClientRect(&r);
    vs::testing::ClickWindow(&button, RectWidth(r) / 2, RectHeight(r) / 2);
    vs::testing::PumpUntilIdle();
  }

  std::unique_ptr<CDefineEffect> library_;
  std::unique_ptr<AppContext> context_;
  CClipGeneralManager clips_;
  std::array<CClipBase*, 3> main_{};
  PropertyDialogDriver driver_;
  CClipBase* image_ = nullptr;
};
