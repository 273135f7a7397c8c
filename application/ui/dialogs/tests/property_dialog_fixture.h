// The transition and image overlay dialogs' tests: a headless interface over
// the generated program folder, its effect library, and a project on the
// main track of three clips, a 5 s, a 5 s and a 4 s photo, with transitions
// of 1 s leading into the second and the third (so the second's transition
// must stay shorter than 5 s for the first and than 4 s for the second), an
// image overlay and nothing else. A user's hands: typing into a time field,
// clicking a button.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "clips/clip_image.h"
#include "clips/clip_photo.h"
#include "clips/clip_trans.h"
#include "clips/general_manager.h"
#include "effects/define_effect.h"
#include "ui/controls/time_edit_ctrl.h"
#include "ui/dialogs/tests/property_dialog_runner.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/tests/ui_fixture.h"

using property_dialog_test::AnswerBox;
using property_dialog_test::RunDialog;

class PropertyDialogTest : public HeadlessUiTest {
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

  // Types a time into the four fields as a user: each field clicked into,
  // its text replaced ("12:34:56.78" or letters).
  static void TypeTime(CTimeEditCtrl& field, const std::array<std::string, 4>& parts) {
    for (int i = 0; i < 4; ++i) {
      CTimeEdit& part = field.Field(i);
      part.SetFocus();
      part.SetSel(0, -1);
      vs::testing::TypeText(parts[i]);
      vs::testing::PumpUntilIdle();
    }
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
  CClipBase* image_ = nullptr;
};
