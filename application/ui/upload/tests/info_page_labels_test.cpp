// The two portals' information pages on the headless back-end draw their
// labels from the skin: the eleven pictures of the page's label list, each
// at its place, pixel for pixel, clear of the page's controls and with no key
// colour left on the page. Without a usable list the page still shows and
// takes input, and the log names the list.
#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ui/toolkit/skin_face.h"
#include "wizard_page_fixture.h"

using namespace upload_test;
namespace {

constexpr COLORREF kPageGrey = RGB(221, 221, 221);

struct InfoPageCase {
  const char* list;  // the skin's label list, in its "txt" folder
  CSubDialog* (*page)(CPopUploadSiteList&);
  CZRColorEdit* (*title)(CPopUploadSiteList&);
  std::array<POINT, 11> places;  // where picture i stands, picture 0 first
};

const InfoPageCase kInfoPages[] = {
    {"pop_save_sub_text_upload_kestavo_info.KUB",
     [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_kestavoInfo; },
     [](CPopUploadSiteList& w) { return &w.m_kestavoInfo.m_title; },
     {{{13, 11},
       {14, 43},
       {125, 43},
       {217, 43},
       {14, 74},
       {14, 102},
       {14, 130},
       {14, 158},
       {14, 316},
       {123, 347},
       {248, 347}}}},
    {"pop_save_sub_text_upload_zelvano_info.KUB",
     [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_zelvanoInfo; },
     [](CPopUploadSiteList& w) { return &w.m_zelvanoInfo.m_title; },
     {{{13, 10},
       {14, 49},
       {14, 82},
       {14, 109},
       {14, 218},
       {14, 251},
       {14, 284},
       {14, 317},
       {66, 345},
       {191, 345},
       {285, 345}}}},
};

class InfoPageLabelsTest : public WizardPageTest {
 protected:
  // Shows each information page and runs `check` on it with the page's pixels.
  void OnEachInfoPage(const std::function<void(CPopUploadSiteList&, const InfoPageCase&, const vs::Bitmap&)>& check) {
    OnEachPage<InfoPageCase>(kInfoPages, [&](CPopUploadSiteList& w, const InfoPageCase& c, CSubDialog& page) {
      SCOPED_TRACE(c.list);
      const vs::Bitmap shot = vs::testing::WindowPixels(&page);
      ASSERT_FALSE(shot.IsNull());
      check(w, c, shot);
    });
  }
  // The program folder's skin, its two label lists left out (`damaged`:
  // replaced by a file that is no image list).
  void UseSkinWithoutLabelLists(bool damaged) {
    const fs::path source = fs::path(VISTREL_PROGRAM_DIR) / "skin", skin = fs::path(m.folder.path()) / "skin";
    fs::remove_all(skin);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
      const fs::path to = skin / fs::relative(entry.path(), source);
      if (entry.is_directory()) {
        fs::create_directories(to);
        continue;
      }
      bool label_list = false;
      for (const InfoPageCase& c : kInfoPages) label_list |= entry.path().filename() == c.list;
      if (!label_list)
        fs::create_symlink(entry.path(), to);
      else if (damaged)
        std::ofstream(to) << "KUB but not an image list";
    }
  }
};

TEST_F(InfoPageLabelsTest, EachLabelPictureStandsAtItsPlaceClearOfTheControls) {
  OnEachInfoPage([&](CPopUploadSiteList& w, const InfoPageCase& c, const vs::Bitmap& shot) {
    CSubDialog* page = c.page(w);
    SkinFace labels;
    ASSERT_TRUE(labels.Load(context_->SkinFolder("txt") + c.list));
    ASSERT_EQ(labels.ImageCount(), 11);
    std::vector<RECT> controls;
    for (CWnd* child = page->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
      if (child->IsWindowVisible()) controls.push_back(PlaceInPage(child, page));
    ASSERT_GE(controls.size(), 10u);
    for (int i = 0; i < labels.ImageCount(); ++i) {
      SCOPED_TRACE(i);
      const vs::Bitmap& picture = labels.Image(i);
      const POINT at = c.places[i];
      const PictureMatch match = MatchPicture(shot, picture, at, labels.Key());
      EXPECT_GT(match.inked, 20) << "the picture has no text";
      EXPECT_EQ(match.differ, 0);
      const RECT area{at.x, at.y, at.x + picture.Width(), at.y + picture.Height()};
      EXPECT_LE(area.right, page->PageWidth);
      for (const RECT& control : controls)
        EXPECT_FALSE(RectsOverlap(area, control))
            << "the label runs under the control at " << control.left << "," << control.top;
    }
    int keyed = 0;
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) keyed += shot.GetPixel(x, y) == labels.Key();
    EXPECT_EQ(keyed, 0) << "the key colour shows on the page";
  });
}

// A missing or damaged label list: the page shows without its labels and
// is set up whole (its title keeps to its length); the log names the list.
TEST_F(InfoPageLabelsTest, APageWithoutItsLabelListStillWorks) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "missing");
    UseSkinWithoutLabelLists(damaged);
    ::testing::internal::CaptureStderr();
    OnEachInfoPage([&](CPopUploadSiteList& w, const InfoPageCase& c, const vs::Bitmap& shot) {
      for (const POINT& at : c.places) EXPECT_EQ(shot.GetPixel(at.x + 2, at.y + 8), kPageGrey);
      // Typing stops at the title's length, as with the labels.
      CZRColorEdit& title = *c.title(w);
      title.SetFocus();
      vs::testing::TypeText("A day by the sea, and a kite");
      EXPECT_EQ(title.GetWindowText(), "A day by the sea, an");
    });
    const std::string log = ::testing::internal::GetCapturedStderr();
    for (const InfoPageCase& c : kInfoPages) EXPECT_NE(log.find(c.list), std::string::npos) << log;
  }
}

}  // namespace
