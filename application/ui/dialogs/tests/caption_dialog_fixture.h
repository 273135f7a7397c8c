// What the caption dialogs' tests share: a stand-in for the colour and tail
// pop-ups, the user's moves on the controls, the fields a caption dialog
// edits, and the fixture over the generated program folder and effect
// library.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clips/clip_text.h"
#include "clips/general_manager.h"
#include "clips/property_dialogs.h"
#include "effects/define_effect.h"
#include "property_dialog_driver.h"
#include "ui/controls/slider_messages.h"
#include "ui/dialogs/caption_property_dialog.h"
#include "ui/panels/picklists/pick_list_choosers.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/tests/ui_fixture.h"

namespace caption_dialog_testing {

using Step = PropertyDialogDriver::Step;
using vs::testing::ClickWindow;
using vs::testing::PumpUntilIdle;

// The pop-ups' stand-in: answers colours from its queue (nothing chosen
// when it is empty) and keeps whether none was offered.
struct AnsweringChoosers : PickListChoosers {
  bool ChooseColour(COLORREF, BOOL none_allowed, POINT, COLORREF* colour) override {
    offered_none.push_back(none_allowed);
    if (answers.empty()) return false;
    *colour = answers.front();
    answers.pop_front();
    return true;
  }
  bool ChooseTail(int, POINT, int* tail) override {
    if (tails.empty()) return false;
    *tail = tails.front();
    tails.pop_front();
    return true;
  }
  void Tell(const std::string& text) override { told.push_back(text); }
  std::deque<COLORREF> answers;
  std::deque<int> tails;
  std::vector<std::string> told;
  std::vector<BOOL> offered_none;
};

inline CCaptionPropertyDialog& Caption(CPropertyDialog& d) { return static_cast<CCaptionPropertyDialog&>(d); }

inline void Click(CWnd& control) {
  RECT r;
  control.GetClientRect(&r);
  ClickWindow(&control, RectWidth(r) / 2, RectHeight(r) / 2);
}
inline void Choose(CComboBox& list, int index) {
  list.SetCurSel(index);
  list.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), CBN_SELCHANGE),
                                reinterpret_cast<LPARAM>(list.m_hWnd));
}
inline void Retype(CWnd& edit, const std::string& text) {
  edit.SetFocus();
  static_cast<CEdit&>(edit).SetSel(0, -1);
  vs::testing::TypeText(text);
}
// Drags the preview's anchor from where it is by (dx, dy) pixels.
inline void DragAnchor(CZRTextPosiCtrl& preview, int dx, int dy) {
  const POINT from = preview.m_ptCenter;
  vs::testing::MoveToWindow(&preview, from.x, from.y);
  vs::testing::MouseDown();
  vs::testing::MoveToWindow(&preview, from.x + dx / 2, from.y + dy / 2);
  vs::testing::MoveToWindow(&preview, from.x + dx, from.y + dy);
  vs::testing::MouseUp();
}
inline void MoveSlider(CPropertyDialog& d, CZRSlider& slider, int value) {
  d.SendMessage(WM_SLIDER_POS_CHANGING, static_cast<WPARAM>(slider.GetDlgCtrlID()), value);
}

// Every field the caption dialogs edit, for comparing a clip before and after.
struct CaptionFields {
  std::int32_t effect;
  std::string face;
  std::int32_t size, style;
  ClipColor font, shadow, fill;
  std::int32_t opacity;
  std::string text0, text1;
  ClipRect rect;
  std::int32_t vert, out, start;
  std::string name;
  bool operator==(const CaptionFields&) const = default;
};
inline CaptionFields Of(const CClipBase& c) {
  return {c.m_nEffectIndex, c.GetFontName(), c.GetFontSize(), c.GetTextStyle(), c.GetFontColor(), c.GetShadowColor(),
          c.GetFillColor(), c.m_nOpacity, c.GetText(0), c.GetText(1), c.GetPositionRect(), c.GetVertAlign(),
          c.m_tmOut.m_nTime, c.m_tmStart.m_nTime, c.m_strName};
}

class CaptionDialogTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    context_ = std::make_unique<AppContext>(std::string(VISTREL_PROGRAM_DIR) + "/", "Vistrel");
    effects_ = std::make_unique<CDefineEffect>(std::string(VISTREL_PROGRAM_DIR) + "/");
    ASSERT_EQ(effects_->LoadEffectLibrary(), 1);
    context_->SetEffectLibrary(effects_.get());
    context_->SetClips(&clips_);
    InstallAppContext(context_.get());
    CCaptionPropertyDialog::SetChoosers(&choosers_);
  }
  void TearDown() override {
    CCaptionPropertyDialog::SetChoosers(nullptr);
    InstallAppContext(nullptr);
    UnregisterAllPropertyDialogs();
    effects_.reset();
    HeadlessUiTest::TearDown();
  }
  // A caption of a sub-kind with every edited field set away from the
  // defaults; its centre lies on a preview pixel, so an untouched save is
  // no change.
  template <class Clip = CClipText>
  Clip* Make(int subKind) {
    auto* clip = new Clip();
    clip->m_nSubKind = subKind;
    clip->SetFontName("Arial");
    clip->SetFontSize(3);
    clip->SetBold(true);
    clip->SetFontColor(0x123456);
    clip->SetShadowColor(0x000000);
    clip->SetFillColor(0xFFFFFF);
    clip->m_nOpacity = 0x002D0000 | 40;
    clip->SetText(0, "Hello");
    clip->SetText(1, "World");
    clip->SetPositionRect(ClipRect{5000, 5000, 77, 88});
    clip->SetVertAlign(1);
    clip->m_tmIn = 0;
    clip->m_tmOut = 4000;
    clip->m_tmStart = 12340;
    loose_.emplace_back(clip);
    return clip;
  }
  static void Save(CPropertyDialog& d) { ClickWindow(&d.m_save, 10, 10); }

  std::unique_ptr<AppContext> context_;
  std::unique_ptr<CDefineEffect> effects_;
  CClipGeneralManager clips_;
  std::vector<std::unique_ptr<CClipBase>> loose_;
  AnsweringChoosers choosers_;
  PropertyDialogDriver driver_;
};

}  // namespace caption_dialog_testing
