// The three upload progress pages as the user sees them before the job
// starts, on the headless back-end: the two portals' pages draw their three
// etched frames and name their round finish choices with the skin's
// pictures; the video site's page takes its frames, caption and names from
// its skin as controls. Every page makes its preview in its place and draws
// its percentage right-aligned in its own font.
#include <algorithm>
#include <string>

#include "gfx/dc.h"
#include "upload_wizard_fixture.h"

using namespace upload_test;
namespace {

constexpr COLORREF kPageGrey = RGB(221, 221, 221), kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128);

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A percentage drawn black, right-aligned and centred in `place` in `font`,
// on the page's grey.
vs::Bitmap Percentage(const std::string& text, const RECT& place, const vs::LogFont& font) {
  vs::DC dc(vs::Bitmap::Create(RectWidth(place), RectHeight(place)));
  dc.FillSolidRect(RECT{0, 0, RectWidth(place), RectHeight(place)}, kPageGrey);
  dc.SelectFont(font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  RECT r{0, 0, RectWidth(place), RectHeight(place)};
  dc.DrawText(text, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  return dc.SelectBitmap(vs::Bitmap());
}

// How many pixels of `place` in `shot` differ from `expected`.
int Differences(const vs::Bitmap& shot, const vs::Bitmap& expected, const RECT& place) {
  int differ = 0;
  for (int y = 0; y < RectHeight(place); ++y)
    for (int x = 0; x < RectWidth(place); ++x)
      if (shot.GetPixel(place.left + x, place.top + y) != expected.GetPixel(x, y)) ++differ;
  return differ;
}

// The finish choices: round boxes of the skin at their places, the first chosen.
void ExpectRoundChoices(CPortalProgressPage& page) {
  const std::array<POINT, 3> places = {POINT{68, 286}, POINT{143, 286}, POINT{251, 286}};
  for (std::size_t i = 0; i < places.size(); ++i) {
    SCOPED_TRACE(i);
    CZRHoverButton& choice = page.m_choice[i];
    const RECT r = PlaceInPage(&choice, &page);
    EXPECT_EQ(r.left, places[i].x);
    EXPECT_EQ(r.top, places[i].y);
    EXPECT_TRUE(choice.Face().Path().ends_with("btn/cmm_cbtn_check_box00.KUB")) << choice.Face().Path();
    EXPECT_EQ(choice.Face().ImageCount(), 8);
    EXPECT_EQ(RectWidth(r), choice.Face().ImageSize().cx);
  }
  EXPECT_EQ(page.FinishChoice(), 0);
}

// The preview: the page's own window under `id`, in its place, clipping the
// frames drawn round it.
void ExpectPreviewInItsPlace(CPortalProgressPage& page, UINT id) {
  CWnd* video = page.GetDlgItem(id);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->m_hWnd, page.m_video.m_hWnd);
  EXPECT_TRUE(SameRect(PlaceInPage(video, &page), CPortalProgressPage::kPreviewRect));
  EXPECT_TRUE(video->GetStyle() & WS_CLIPSIBLINGS);
}

TEST_F(UploadWizardTest, TheVideoSitesProgressPageTakesItsFramesAndNamesFromItsSkin) {
  MakeProject(2000);
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  script.Wizard([&](CPopUploadSiteList& w) {
    CSaveSubFileUploadYoutubeProgress& page = w.m_youtubeProgress;
    using Page = CSaveSubFileUploadYoutubeProgress;
    w.ShowPage(&page);
    page.Cancel();
    EXPECT_FALSE(page.DrawsItsFrames());
    // The frames of the preview, of the choices and of the progress: their
    // lines (grey, white one pixel down and right) round the same places as
    // the portals' pages' frames.
    const vs::Bitmap shot = vs::testing::WindowPixels(&page);
    ASSERT_FALSE(shot.IsNull());
    const UINT frames[] = {Page::kPreviewFrame, Page::kChoiceFrame, Page::kProgressFrame};
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(frames[i]);
      ASSERT_NE(page.GetDlgItem(frames[i]), nullptr);
      ASSERT_EQ(page.m_frame[i].m_hWnd, page.GetDlgItem(frames[i])->m_hWnd);
      const RECT lines = OffsetRectBy(CPortalProgressPage::kFrames[i], -1, -1);
      EXPECT_EQ(shot.GetPixel(200, lines.top), kGrey);
      EXPECT_EQ(shot.GetPixel(200, lines.top + 1), kWhite);
      EXPECT_EQ(shot.GetPixel(lines.left, lines.top + 20), kGrey);
      EXPECT_EQ(shot.GetPixel(lines.right, lines.bottom - 20), kWhite);
    }
    // The caption and the choices' names, in the language file's words.
    ASSERT_EQ(page.m_caption.m_hWnd, page.GetDlgItem(Page::kCaption)->m_hWnd);
    EXPECT_EQ(page.m_caption.Text(), context_->LangText("upload_wizard", "finish_caption"));
    const char* keys[] = {"finish_close", "finish_quit", "finish_power_off"};
    const POINT name_places[] = {{85, 286}, {160, 286}, {270, 286}};
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(keys[i]);
      ASSERT_EQ(page.m_name[i].m_hWnd, page.GetDlgItem(Page::kCloseName + static_cast<UINT>(i))->m_hWnd);
      EXPECT_EQ(page.m_name[i].GetWindowText(), context_->LangText("upload_wizard", keys[i]));
      const RECT r = PlaceInPage(&page.m_name[i], &page);
      EXPECT_EQ(r.left, name_places[i].x);
      const int next[] = {143, 251, 357};
      EXPECT_LE(r.right, next[i]) << "the name runs into the next choice";
    }
    ExpectRoundChoices(page);
    // The preview in its place, under the skin's id.
    ExpectPreviewInItsPlace(page, Page::kVideo);
    w.EndDialog(IDCANCEL);
  });
  Run(script, popup);
}

// The two portals' pages draw the frames and the choices' names
// themselves: no control stands for them.
TEST_F(UploadWizardTest, ThePortalsProgressPagesDrawTheirFramesAndNameTheirChoices) {
  MakeProject(2000);
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  script.Wizard([&](CPopUploadSiteList& w) {
    for (CPortalProgressPage* each : {static_cast<CPortalProgressPage*>(&w.m_kestavoProgress),
                                      static_cast<CPortalProgressPage*>(&w.m_zelvanoProgress)}) {
      CPortalProgressPage& page = *each;
      SCOPED_TRACE(page.TemplateId());
      w.ShowPage(&page);
      page.Cancel();
      EXPECT_TRUE(page.DrawsItsFrames());
      ExpectRoundChoices(page);
      // Its children: the three choices and the preview, nothing else.
      int children = 0;
      for (CWnd* child = page.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) ++children;
      EXPECT_EQ(children, 4);
      ExpectPreviewInItsPlace(page, CPortalProgressPage::kOwnPreviewId);

      const vs::Bitmap shot = vs::testing::WindowPixels(&page);
      ASSERT_FALSE(shot.IsNull());
      // Each frame: white lines, grey lines one pixel up and left.
      for (const RECT& frame : CPortalProgressPage::kFrames) {
        SCOPED_TRACE(frame.top);
        const int mid_x = 200, mid_y = (frame.top + frame.bottom) / 2;
        EXPECT_EQ(shot.GetPixel(mid_x, frame.top), kWhite);
        EXPECT_EQ(shot.GetPixel(mid_x, frame.top - 1), kGrey);
        EXPECT_EQ(shot.GetPixel(mid_x, frame.bottom - 1), kWhite);
        EXPECT_EQ(shot.GetPixel(mid_x, frame.bottom - 2), kGrey);
        EXPECT_EQ(shot.GetPixel(frame.left, mid_y), kWhite);
        EXPECT_EQ(shot.GetPixel(frame.left - 1, mid_y), kGrey);
        EXPECT_EQ(shot.GetPixel(frame.right - 1, mid_y), kWhite);
        EXPECT_EQ(shot.GetPixel(frame.right - 2, mid_y), kGrey);
      }
      // The caption and the three names: the skin's pictures 0 to 3, pixel
      // for pixel where they are not the key colour.
      SkinFace names;
      ASSERT_TRUE(names.Load(context_->SkinFolder("txt") + "pop_save_sub_text_upload_" +
                             (each == &w.m_kestavoProgress ? "kestavo" : "zelvano") + "_progress.KUB"));
      for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const PictureMatch match = MatchPicture(shot, names.Image(i), CPortalProgressPage::kNamePlaces[i], names.Key());
        EXPECT_GT(match.inked, 20) << "the picture has no text";
        EXPECT_EQ(match.differ, 0);
      }
    }
    w.EndDialog(IDCANCEL);
  });
  Run(script, popup);
}

// The percentage of every page: "Project Encoding n%" in black Microsoft
// Sans Serif of 9 points, right-aligned and centred in its place.
TEST_F(UploadWizardTest, ProgressPagesDrawThePercentageInTheirOwnFont) {
  OnEachProgressPage([&](CPopUploadSiteList&, const ProgressPageCase& c, CPortalProgressPage& page) {
    EXPECT_EQ(CPortalProgressPage::PercentFont(), vs::PointFont(90, "Microsoft Sans Serif"));
    const vs::Bitmap shot = vs::testing::WindowPixels(&page);
    ASSERT_FALSE(shot.IsNull());
    const std::string text = "Project Encoding 0%";
    EXPECT_EQ(Differences(shot, Percentage(text, c.percent, vs::PointFont(90, "Microsoft Sans Serif")), c.percent), 0);
    // The host's font (the dialogs' 13 pixels) would not match: the check can tell.
    EXPECT_GT(Differences(shot, Percentage(text, c.percent, vs::LogFont{"Liberation Sans", -13}), c.percent), 0);
  });
}

}  // namespace
