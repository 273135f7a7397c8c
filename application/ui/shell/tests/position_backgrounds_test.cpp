// The position editors over the whole project's frame, with the real
// engine: the editors of the caption, balloon, action and shape pages copy
// the frame the preview shows again after every seek, and a caption's
// dialog opened from the timeline shows the project's frame without that
// caption, also when the preview never showed the project (as right after
// the project was opened).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <ios>
#include <memory>
#include <string>
#include <thread>

#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "effects/define_effect.h"
#include "loading_fixture.h"
#include "ui/dialogs/property_text_base.h"
#include "ui/panels/picklists/list_ctrl_image_shape.h"
#include "ui/panels/picklists/list_ctrl_text_action.h"
#include "ui/panels/picklists/list_ctrl_text_balloon.h"
#include "ui/panels/picklists/list_ctrl_text_base.h"
#include "ui/shell/main_messages.h"

using namespace shell_test;
using vs::testing::PumpUntilIdle;

namespace {

constexpr COLORREF kRed = kMovieRed, kBlue = kMovieBlue, kGreen = RGB(0x00, 0xFF, 0x00);

bool Near(COLORREF c, COLORREF want) {
  auto close = [](int a, int b) { return std::abs(a - b) <= 40; };
  return close(GetRValue(c), GetRValue(want)) && close(GetGValue(c), GetGValue(want)) &&
         close(GetBValue(c), GetBValue(want));
}

COLORREF Middle(const vs::Bitmap& picture) {
  return picture.IsNull() ? vs::CLR_INVALID : picture.GetPixel(picture.Width() / 2, picture.Height() / 2);
}

class PositionBackgrounds : public MainWindowWithEngine {
 protected:
  static void SetUpTestSuite() {
    MainWindowWithEngine::SetUpTestSuite();
    dir_ = RedAndBlueMovies().Make();
    ASSERT_FALSE(dir_.empty());
  }
  void SetUp() override {
    // The library first: the window makes a tab for each category it fills.
    effects_ = std::make_unique<CDefineEffect>(folder_.path());
    ASSERT_EQ(effects_->LoadEffectLibrary(), 1);
    MainWindowWithEngine::SetUp();
    context_->SetEffectLibrary(effects_.get());
    // Red for 2 s, then blue for 2 s.
    for (const char* file : {"red.mp4", "blue.mp4"}) {
      auto* movie = new CClipMovie;
      movie->m_strPath = dir_ + file;
      movie->m_strName = file;
      movie->m_tmLength = movie->m_tmOut = 2000;
      clips_->AddClip(movie);
    }
    clips_->m_Premier.RelayoutMainTrack();
    PumpUntilIdle();
  }
  void TearDown() override {
    MainWindowWithEngine::TearDown();
    effects_.reset();
  }
  CMediaView& Preview() { return W().Preview(); }
  // The whole project in the preview, sought to `ms` as a click on the
  // timeline's ruler seeks, once the worker took the seek (no-hang bound of
  // 30 s).
  void ShowProjectAt(int ms) {
    if (config_->m_nPreviewKind != 15) W().SendMessage(WM_TIMELINE_CHANGED, 0, 0);
    ASSERT_EQ(config_->m_nPreviewKind, 15);
    Preview().Commands().WriteSeek(PLAYER_SEEK, ms);
    ASSERT_TRUE(vs::testing::PumpUntil([&] { return Preview().Commands().Pending() == PLAYER_NONE; },
                                       std::chrono::seconds(30)));
  }
  bool VideoShows(COLORREF want) {
    return MiddleShows([&] { return vs::testing::WindowPixels(&Preview().VideoWindow()); }, want);
  }
  // Shows the group's page of type Page; what its position editor copied
  // (a null picture when the group has no such page).
  template <class Page>
  std::function<vs::Bitmap()> ShowPage(int group) {
    W().ShowTabGroupChecked(group);
    CKubTabCtrl& tabs = *W().TabGroup(group);
    for (int tab = 0; tab < tabs.TabCount(); ++tab)
      if (auto* page = dynamic_cast<Page*>(tabs.Page(tab))) {
        tabs.SelectTab(tab);
        PumpUntilIdle();
        return [page] { return page->m_preview.CapturedFrame(); };
      }
    return [] { return vs::Bitmap(); };
  }

  std::unique_ptr<CDefineEffect> effects_;
  static inline std::string dir_;
};

// Each page's editor holds the frame the preview shows after each seek:
// red at 0.5 s, blue at 3 s, red again at 1 s.
TEST_F(PositionBackgrounds, ThePagesEditorsFollowTheFrameThePreviewShows) {
  struct Case {
    const char* page;
    std::function<std::function<vs::Bitmap()>()> show;  // the page shown; its editor's copy
  } cases[] = {
      {"basic caption", [&] { return ShowPage<CListCtrlTextBase>(CVistrelDlg::kGroupText); }},
      {"balloon", [&] { return ShowPage<CListCtrlTextBalloon>(CVistrelDlg::kGroupText); }},
      {"action", [&] { return ShowPage<CListCtrlTextAction>(CVistrelDlg::kGroupText); }},
      {"shape", [&] { return ShowPage<CListCtrlImageShape>(CVistrelDlg::kGroupImage); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const std::function<vs::Bitmap()> copy = c.show();
    for (auto [ms, colour] : {std::pair{500, kRed}, std::pair{3000, kBlue}, std::pair{1000, kRed}}) {
      SCOPED_TRACE(ms);
      ShowProjectAt(ms);
      ASSERT_TRUE(VideoShows(colour));
      EXPECT_TRUE(MiddleShows(copy, colour));
    }
  }
}

// A caption with a green box over the red movie's middle, 0.5 s to 1.5 s.
// Its dialog, opened from the timeline, places it over the red frame: not
// over its own old box, not over the black of a preview that never showed
// the project, and not over a frame the caption is not shown on.
TEST_F(PositionBackgrounds, ACaptionsDialogShowsTheFrameWithoutTheCaption) {
  CClipText caption;
  caption.m_nSubKind = TEXT_SUBKIND_BASE;
  caption.m_nEffectIndex = 0;
  caption.m_llEffectId = effects_->GetId(TEXT_BASE, 0);
  caption.m_tmIn = 0;
  caption.m_tmOut = caption.m_tmLength = 1000;
  caption.SetText(0, "WWW");
  caption.SetFontSize(9);
  caption.SetFontColor(0x00FF00);
  caption.SetFillColor(0x00FF00);
  caption.SetShadowColor(0xFF00FF);
  caption.m_nOpacity = 0;
  caption.SetPositionRect({5000, 5000, 5000, 5000});
  CClipBase* placed = clips_->PasteClip(CLIP_TRACK_OVERLAY, &caption, 500);
  ASSERT_NE(placed, nullptr);
  struct Case {
    const char* what;
    int at;          // where the preview stands; -1: the project never shown
    COLORREF shown;  // what the preview shows there
  } cases[] = {{"the project never shown", -1, RGB(0, 0, 0)},
               {"the preview shows the caption", 1000, kGreen},
               {"the preview stands after the caption", 3000, kBlue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.at >= 0) {
      ShowProjectAt(c.at);
      ASSERT_TRUE(VideoShows(c.shown));
    } else {
      ASSERT_EQ(Middle(vs::testing::WindowPixels(&Preview().VideoWindow())), c.shown) << "nothing shown yet";
    }
    CPropertyTextBase dialog(placed, 1);
    COLORREF behind = vs::CLR_INVALID;
    vs::PostThreadTask([&] {
      behind = Middle(dialog.m_preview.CapturedFrame());
      dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(Near(behind, kRed)) << std::hex << "0x" << behind;
  }
}

}  // namespace
