// The places the tests under Xvfb click (main_window_places.h) are where the
// generated layout of every edition puts those parts: a part moved in the
// layout data fails here, by name, instead of as a click that misses.
#include "main_window_places.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"

namespace {

using namespace xvfb_user;

// Every entry's CtrlPoint in a section, by its type and Cid.
std::map<std::pair<std::string, int>, POINT> Points(const AppContext& context, const char* section) {
  std::map<std::pair<std::string, int>, POINT> points;
  ForEachSkinControlEntry(context, section, "the test finds no places", [&](std::string_view type, const SkinAttrs& a) {
    points[{std::string(type), a.Int("Cid")}] = a.Pair("CtrlPoint");
  });
  return points;
}

TEST(MainWindowPlaces, TheTestsPlacesAreTheGeneratedLayouts) {
  struct Case {
    const char* section;
    const char* type;
    int cid;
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
      {"//IDD_SAVE_MAIN", "KUB_SKIN_BTN", 1142, save_wizard::kNextAt[0], save_wizard::kNextAt[1]},
      {"//IDD_SAVE_SUB_INDEX", "KUB_SKIN_BTN", 1141, save_wizard::kVideoFileAt[0], save_wizard::kVideoFileAt[1]},
      {"//IDD_SAVE_SUB_FILE_SAVE_INFO", "KUBCOMBO_BOX", 1142, save_wizard::kFormatAt[0], save_wizard::kFormatAt[1]},
  };
  for (const char* edition : {"Vistrel", "Vistrel(EN)", "Vistrel(JP)"}) {
    AppContext context(std::string(VISTREL_PROGRAM_DIR) + "/", edition);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(edition) + " " + c.section + " " + c.type + " " + std::to_string(c.cid));
      const auto points = Points(context, c.section);
      const auto at = points.find({c.type, c.cid});
      ASSERT_NE(at, points.end()) << "the layout has no such entry";
      EXPECT_EQ(at->second.x, c.x);
      EXPECT_EQ(at->second.y, c.y);
    }
  }
  // The trim slider's width, on which the end mark's place depends.
  AppContext context(std::string(VISTREL_PROGRAM_DIR) + "/", "Vistrel(EN)");
  const RECT trim = GetSkinControlPlaces(context, "//IDD_MEDIA_VIEW")[520];
  EXPECT_EQ(trim.right - trim.left, main_window::kTrimWidth);
}

}  // namespace
