// The pick-list pages headless over the program's skin and an effect
// library, with a stand-in main window that keeps the preview requests and
// a stand-in drop target that copies what is dropped on it, as the views do.
#pragma once
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/define_effect.h"
#include "ui/controls/list_messages.h"
#include "ui/controls/zr_slider.h"
#include "ui/panels/picklists/effect_grid_page.h"
#include "ui/panels/picklists/effect_spin_page.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/tests/ui_fixture.h"

namespace pick_list_test {

// Keeps a copy of every clip a preview was asked for.
class MainStandIn : public CWnd {
 public:
  std::vector<std::unique_ptr<CClipBase>> previewed;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_LIST_ITEM_ACTIVATED) {
      const auto* record = reinterpret_cast<const ListItemNotify*>(w);
      previewed.emplace_back(record && record->item_data ? record->item_data->Clone(false, false) : nullptr);
    }
    return CWnd::WindowProc(m, w, l);
  }
};

// Inserts a copy of what is dropped, as the storyboard and timeline do.
class DropTarget : public CWnd {
 public:
  std::vector<std::unique_ptr<CClipBase>> dropped;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_LIST_ITEM_DROPPED) {
      const auto* record = reinterpret_cast<const ListItemNotify*>(w);
      if (record && record->item_data) dropped.emplace_back(record->item_data->Clone(false, false));
    }
    return CWnd::WindowProc(m, w, l);
  }
};

// A program folder of its own for the effect data, removed afterwards.
class EffectFolder {
 public:
  EffectFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vistrel-picklist-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
  }
  ~EffectFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // The generated effects copied in.
  void CopyGenerated() {
    for (const char* folder : {"effect_clip", "effect_data"})
      std::filesystem::copy(std::string(VISTREL_PROGRAM_DIR) + "/" + folder, path_ + folder, std::filesystem::copy_options::recursive);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Makers of the pages a case table runs through.
using PageFactory = std::function<std::unique_ptr<CEffectPickPage>()>;
template <class Page>
PageFactory Make() {
  return [] { return std::make_unique<Page>(); };
}

// An item's centre in its list's client coordinates (the item shown).
inline POINT ItemCentre(CEffectPickPage& page, int index) {
  RECT r{};
  if (auto* grid = dynamic_cast<CEffectGridPage*>(&page)) r = grid->Grid().GetItemRect(index);
  if (auto* strip = dynamic_cast<CEffectSpinPage*>(&page)) r = strip->Strip().SlotRect(index - strip->Strip().PageStart());
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
// Drags the slider's thumb as a user would until it stands for `value`.
inline void DragSliderTo(CZRSlider& slider, int value) {
  RECT client;
  slider.GetClientRect(&client);
  const RECT thumb = slider.ThumbRect();
  const int room = RectWidth(client) - RectWidth(thumb);
  int left = 0;
  while (left < room && slider.m_nMin + (slider.m_nMax - slider.m_nMin) * left / room != value) ++left;
  ASSERT_EQ(slider.m_nMin + (slider.m_nMax - slider.m_nMin) * left / room, value) << "no place stands for it";
  const int x = (thumb.left + thumb.right) / 2, y = RectHeight(client) / 2;
  vs::testing::MoveToWindow(&slider, x, y);
  vs::testing::MouseDown();
  vs::testing::MoveToWindow(&slider, x + left - thumb.left, y);
  vs::testing::MouseUp();
  vs::testing::PumpUntilIdle();
  ASSERT_EQ(slider.ValueAtThumb(), value);
}

class PickListTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    InstallAppContext(&context_);
    UseLibrary(std::string(VISTREL_PROGRAM_DIR) + "/");
    ASSERT_TRUE(main_.CreateEx(0, "", "main", WS_POPUP | WS_VISIBLE, RECT{1200, 800, 1300, 900}, nullptr, 0));
    context_.SetMainWindow(&main_);
    ASSERT_TRUE(host_.CreateEx(0, "", "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 498, 286}, nullptr, 0));
    ASSERT_TRUE(target_.CreateEx(0, "", "target", WS_POPUP | WS_VISIBLE, RECT{600, 0, 900, 200}, nullptr, 0));
  }
  void TearDown() override {
    target_.DestroyWindow();
    host_.DestroyWindow();
    main_.DestroyWindow();
    context_.SetEffectLibrary(nullptr);
    InstallAppContext(nullptr);
    HeadlessUiTest::TearDown();
  }
  // A library read from another program folder's effects.
  void UseLibrary(const std::string& folder) {
    library_ = std::make_unique<CDefineEffect>(folder);
    library_->LoadEffectLibrary();
    context_.SetEffectLibrary(library_.get());
  }
  // The page made and shown inside the host.
  void Open(CEffectPickPage& page) {
    ASSERT_TRUE(page.CreatePage(&host_));
    page.ShowWindow(SW_SHOW);
    vs::testing::PumpUntilIdle();
  }
  // Puts the pointer on the item, well after the last gesture, so that no
  // two gestures make a double click.
  void PointAtItem(CEffectPickPage& page, int index) {
    vs::testing::Advance(600);
    const POINT at = ItemCentre(page, index);
    vs::testing::MoveToWindow(page.List(), at.x, at.y);
  }
  void ClickItem(CEffectPickPage& page, int index, int clicks = 1) {
    PointAtItem(page, index);
    for (int i = 0; i < clicks; ++i) {
      vs::testing::MouseDown();
      vs::testing::MouseUp();
    }
    vs::testing::PumpUntilIdle();
  }
  void DoubleClickItem(CEffectPickPage& page, int index) { ClickItem(page, index, 2); }
  // Opens the page, whose skin layout must apply whole, and checks that each
  // entry of its category (more than `more_than` of them) has a template of
  // the clip type named after it, with its index and id, nothing stamped;
  // `more` checks what the caller's case adds about each template.
  void ExpectATemplateForEveryEntry(CEffectPickPage& page, int clip_type, int more_than,
                                    const std::function<void(int index, const CClipBase& clip)>& more) {
    ::testing::internal::CaptureStderr();
    Open(page);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("skin-control file"), std::string::npos) << "its skin layout applies whole: " << log;
    const PickPageInfo& info = page.Info();
    ASSERT_GT(library_->Count(info.category), more_than);
    ASSERT_EQ(page.ItemCount(), library_->Count(info.category));
    for (int i = 0; i < page.ItemCount(); ++i) {
      const CClipBase* clip = page.TemplateAt(i);
      ASSERT_NE(clip, nullptr);
      EXPECT_EQ(clip->m_nClipType, clip_type);
      EXPECT_EQ(clip->m_strName, library_->GetName(info.category, i));
      EXPECT_EQ(clip->m_nEffectIndex, i);
      EXPECT_EQ(clip->m_llEffectId, library_->GetId(info.category, i));
      EXPECT_EQ(clip->m_tmLength.m_nTime, 0) << "nothing stamped before a pick";
      more(i, *clip);
    }
  }
  // Presses on the item, moves over the target and lets go there.
  void DragItemToTarget(CEffectPickPage& page, int index) {
    PointAtItem(page, index);
    vs::testing::MouseDown();
    for (int step = 1; step <= 4; ++step) vs::testing::MoveToWindow(&target_, 40 * step, 60);
    vs::testing::MouseUp();
    vs::testing::PumpUntilIdle();
  }

  AppContext context_{std::string()};
  std::unique_ptr<CDefineEffect> library_;
  MainStandIn main_;
  CWnd host_;
  DropTarget target_;
};

}  // namespace pick_list_test
