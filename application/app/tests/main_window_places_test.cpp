// The places the tests under Xvfb click (main_window_places.h) are where the
// generated layout of every edition puts those parts: a part moved in the
// layout data fails here, by name, instead of as a click that misses.
#include "main_window_places.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_face.h"
#include "ui/toolkit/skin_layout.h"

namespace {

using namespace xvfb_user;

// Every entry's CtrlPoint in a section, by its type and Cid.
std::map<std::pair<std::string, int>, POINT> Points(const AppContext& context, const char* section) {
  // Keyed by type and Cid together, since a Cid alone does not name one entry: in
  // //IDD_MEDIA_VIEW, 520 is both an EXT_CONTROL_POSITION and an EXT_CONTROL_IMAGE. Should a type
  // and Cid come twice, the later entry's point replaces the earlier one.
  std::map<std::pair<std::string, int>, POINT> points;
  ForEachSkinControlEntry(context, section, "the test finds no places", [&](std::string_view type, const SkinAttrs& a) {
    // The type arrives as a view, so the key takes its own copy of the text and does not depend on
    // the entry after the callback returns.
    points[{std::string(type), a.Int("Cid")}] = a.Pair("CtrlPoint");
  });
  return points;
}

// The header's origins are compared exactly, without tolerance, because the click points are sums
// built on them: the cut button's is 10 + 298 + 12 = 320 across and 82 + 340 + 10 = 432 down.
TEST(MainWindowPlaces, TheTestsPlacesAreTheGeneratedLayouts) {
  struct Case {
    // Points are relative to the part the section describes, not to the main window; the header
    // adds the part's own origin.
    const char* section;
    const char* type;
    // Unique only together with the section and type: 1142 is the wizard's Next button in one
    // section and the format combo in another.
    int cid;
    // The three edit tab buttons expect y 0, as they stand in the tab row at the very top; the
    // header keeps only their x.
    int x, y;
  } cases[] = {
      {"//IDD_VISTREL_DIALOG", "KUB_SKIN_BTN", 1000, main_window::kSaveAt[0], main_window::kSaveAt[1]},
      {"//IDD_VISTREL_DIALOG", "KUB_SKIN_BTN", 1002, main_window::kOpenAt[0], main_window::kOpenAt[1]},
      {"//IDD_VISTREL_DIALOG", "ZRHOVER_BTN", 1004, main_window::kTextGroupAt[0], main_window::kTextGroupAt[1]},
      {"//IDD_VISTREL_DIALOG", "ZRHOVER_BTN", 1006, main_window::kTransGroupAt[0], main_window::kTransGroupAt[1]},
      {"//IDD_VISTREL_DIALOG", "ZRHOVER_BTN", 1007, main_window::kTitleGroupAt[0], main_window::kTitleGroupAt[1]},
      {"//IDD_VISTREL_DIALOG", "KUB_SKIN_BTN", 1008, main_window::kCloseAt[0], main_window::kCloseAt[1]},
      {"//IDD_VISTREL_DIALOG", "EXT_CONTROL_POSITION", 145, main_window::kPreviewAt[0], main_window::kPreviewAt[1]},
      {"//IDD_VISTREL_DIALOG", "EXT_CONTROL_POSITION", 501, main_window::kMediaBarAt[0], main_window::kMediaBarAt[1]},
      {"//IDD_VISTREL_DIALOG", "EXT_CONTROL_POSITION", 1111111, main_window::kEditTabAt[0], main_window::kEditTabAt[1]},
      {"//IDD_EDIT_TAB", "KUB_SKIN_BTN", 1204, main_window::kProjectLoadX, 0},
      {"//IDD_EDIT_TAB", "KUB_SKIN_BTN", 1205, main_window::kProjectSaveX, 0},
      {"//IDD_EDIT_TAB", "KUB_SKIN_BTN", 1206, main_window::kZoomInX, 0},
      {"//IDD_MEDIA_VIEW", "KUB_SKIN_BTN", 1020, main_window::kCutAt[0], main_window::kCutAt[1]},
      {"//IDD_MEDIA_VIEW", "EXT_CONTROL_POSITION", 520, main_window::kTrimAt[0], main_window::kTrimAt[1]},
      {"//IDD_MEDIA_VIEW", "EXT_DRAW_POSITION", 1019, main_window::kTimeDisplayAt[0], main_window::kTimeDisplayAt[1]},
      {"//IDD_MEDIA_VIEW", "EXT_DRAW_POSITION", 1022, main_window::kBottomStripAt[0], main_window::kBottomStripAt[1]},
      {"//IDD_MEDIA_VIEW", "EXT_DRAW_POSITION", 1023, main_window::kBannerFrameAt[0], main_window::kBannerFrameAt[1]},
      {"//IDD_VISTREL_DIALOG", "EXT_CONTROL_POSITION", 522, main_window::kDropStripAt[0], main_window::kDropStripAt[1]},
      {"//IDD_DROP_STRIP", "EXT_DRAW_POSITION", 10002, main_window::kDropItemsAt[0], main_window::kDropItemsAt[1]},
      {"//IDD_SAVE_MAIN", "KUB_SKIN_BTN", 1142, save_wizard::kNextAt[0], save_wizard::kNextAt[1]},
      {"//IDD_SAVE_SUB_INDEX", "KUB_SKIN_BTN", 1141, save_wizard::kVideoFileAt[0], save_wizard::kVideoFileAt[1]},
      {"//IDD_SAVE_SUB_FILE_SAVE_INFO", "KUBCOMBO_BOX", 1142, save_wizard::kFormatAt[0], save_wizard::kFormatAt[1]},
  };
  for (const char* edition : {"Vistrel", "Vistrel(EN)", "Vistrel(JP)"}) {
    AppContext context(std::string(VISTREL_PROGRAM_DIR) + "/", edition);
    for (const Case& c : cases) {
      // The trace lasts for this pass of the loop, so a failure below names the edition and the
      // entry it belongs to.
      SCOPED_TRACE(std::string(edition) + " " + c.section + " " + c.type + " " + std::to_string(c.cid));
      const auto points = Points(context, c.section);
      const auto at = points.find({c.type, c.cid});
      // Must come before the iterator is used, as end() cannot be dereferenced. A missing entry
      // ends the whole test, so later cases, later editions and the size checks do not run; a
      // wrong coordinate is reported and the loop goes on.
      ASSERT_NE(at, points.end()) << "the layout has no such entry";
      EXPECT_EQ(at->second.x, c.x);
      EXPECT_EQ(at->second.y, c.y);
    }
  }
  // The trim slider's width, on which the end mark's place depends, and the
  // banner frame's size, whose light corner the Xvfb check looks for.
  AppContext context(std::string(VISTREL_PROGRAM_DIR) + "/", "Vistrel(EN)");
  // Not const, because operator[] is used below: a Cid the layout lacks gives an all-zero RECT,
  // whose width of 0 fails the comparison.
  std::map<int, RECT> preview = GetSkinControlPlaces(context, "//IDD_MEDIA_VIEW");
  // The end mark is clicked at 10 + 8 + 418 - 8 = 428, so a slider of another width would put that
  // click off the mark even with its origin unchanged.
  EXPECT_EQ(preview[520].right - preview[520].left, main_window::kTrimWidth);
  EXPECT_EQ(preview[1023].right - preview[1023].left, main_window::kBannerFrameSize[0]);
  EXPECT_EQ(preview[1023].bottom - preview[1023].top, main_window::kBannerFrameSize[1]);
}

// The pictures the windows read from their sections instead of naming them:
// each edition's layout gives each one, below the program's skin folder,
// and the picture loads.
TEST(MainWindowPlaces, ThePicturesOfThePreviewTheStripsAndTheBoxesAreTheGeneratedLayouts) {
  struct Case {
    const char* section;
    const char* type;
    int cid;
    // The attribute that holds the picture's path. One entry can have several, as 520 does for its
    // channel, cut and thumb.
    const char* role;
    // Compared as text, so the case of the ending counts: .kub and .KUB are different here.
    const char* picture;  // below skin/skin00/
  } cases[] = {
      {"//IDD_MEDIA_VIEW", "KUB_SKIN_BTN", 1016, "OnPath", "btn/media_view_btn_pause.kub"},
      {"//IDD_MEDIA_VIEW", "KUB_SKIN_BTN", 1021, "OnPath", "btn/media_view_btn_mute_volume.KUB"},
      {"//IDD_MEDIA_VIEW", "EXT_DRAW_POSITION", 1019, "BasePath", "img/media_view_img_number.kub"},
      {"//IDD_MEDIA_VIEW", "EXT_DRAW_POSITION", 1022, "BasePath", "bg/media_view_bg_bottom.kub"},
      {"//IDD_MEDIA_VIEW", "EXT_CONTROL_IMAGE", 520, "ChannelPath", "slider/slider_cut_bg.kub"},
      {"//IDD_MEDIA_VIEW", "EXT_CONTROL_IMAGE", 520, "CutPath", "slider/slider_cut_cut.kub"},
      {"//IDD_MEDIA_VIEW", "EXT_CONTROL_IMAGE", 520, "ThumbPath", "slider/slider_cut_thumb.kub"},
      {"//IDD_MEDIA_VIEW", "EXT_CONTROL_IMAGE", 521, "ChannelPath", "slider/slider_volume.kub"},
      {"//IDD_MEDIA_VIEW", "EXT_CONTROL_IMAGE", 521, "MutePath", "slider/slider_volume_mute.kub"},
      {"//IDD_DROP_STRIP", "EXT_CONTROL_IMAGE", 10000, "BasePath", "ctrl/cmn_list_spin_btn_left.KUB"},
      {"//IDD_DROP_STRIP", "EXT_CONTROL_IMAGE", 10001, "BasePath", "ctrl/cmn_list_spin_btn_right.KUB"},
      {"//IDD_DROP_STRIP", "EXT_DRAW_POSITION", 10002, "BasePath", "def/def_cmm_spin.KUB"},
      {"//IDD_EFFECT_SPIN_LIST", "EXT_CONTROL_IMAGE", 10000, "BasePath", "ctrl/cmn_list_spin_btn_left.KUB"},
      {"//IDD_EFFECT_SPIN_LIST", "EXT_CONTROL_IMAGE", 10001, "BasePath", "ctrl/cmn_list_spin_btn_right.KUB"},
      {"//IDD_EFFECT_SPIN_LIST", "EXT_DRAW_POSITION", 10002, "BasePath", "def/def_cmm_spin.KUB"},
  };
  for (const char* edition : {"Vistrel", "Vistrel(EN)", "Vistrel(JP)"}) {
    AppContext context(std::string(VISTREL_PROGRAM_DIR) + "/", edition);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(edition) + " " + c.section + " " + c.type + " " + std::to_string(c.cid) + " " + c.role);
      // Entries of one type only, which is why the Cid alone can serve as the key.
      const std::map<int, SkinAttrs> entries = GetSkinControlEntries(context, c.section, c.type);
      const std::string path = SkinEntryPath(entries, c.cid, c.role);
      // The expected path is joined without a separator, so it relies on the program folder ending
      // in the slash given to the context above.
      EXPECT_EQ(path, context.ProgramFolder() + "skin/skin00/" + c.picture);
      // A new face for each picture, so that no earlier load can affect the result. Loading is
      // checked besides the path, since a correct path may still lead to a missing or unreadable
      // file.
      SkinFace face;
      EXPECT_TRUE(face.Load(path));
    }
    // The volume slider's mute icon's place comes with its pictures.
    const std::map<int, SkinAttrs> sliders = GetSkinControlEntries(context, "//IDD_MEDIA_VIEW", "EXT_CONTROL_IMAGE");
    // Stops the test before at(), which would throw for a missing entry.
    ASSERT_EQ(sliders.count(521), 1u);
    // The parentheses round the POINT keep the macro from taking the comma inside its braces as
    // one between arguments.
    EXPECT_EQ(sliders.at(521).Pair("MutePoint"), (POINT{8, 66}));
  }
}

}  // namespace
