// A new user puts a transition and two titles on a project of photos with
// the editor on a real display (run under Xvfb with the SDL2 back-end),
// driven with xdotool: a project of three photos in flat colours, made here
// with ffmpeg, is opened through the desktop's file chooser; the fade is
// dragged from the transition page into the storyboard's gap between the
// first two photos; on the title pages an opening and an ending title are
// given a text, a face, bold and colours from the palette (the ending's
// caption moved up in its position preview) and dragged onto the
// timeline's video row; a picture frame from the image group is laid over
// the opening title. The preview, sought to each, shows them; the
// project is exported to MP4 through the save wizard and the file's
// pictures decoded: the fade half-way is a blend of the two photos, the
// titles show in their colours and places, the frame over the opening. The project saved through the
// chooser keeps what was set. A screenshot of each step is kept in the
// output folder and checked for key-coloured pixels.
//
// Environment: VISTREL_TITLES_PROGRAM (the editor), VISTREL_TITLES_OUT
// (screenshots, media, the projects and the private home).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "clips/clip_photo.h"
#include "clips/clip_text.h"
#include "clips/general_manager.h"
#include "editor_session.h"
#include "files/project_file.h"
#include "gfx/bitmap.h"
#include "gfx/font_list.h"
#include "main_window_places.h"
#include "media_clip.h"
#include "shell_command.h"
#include "ui/toolkit/tests/x_screen.h"
#include "xdotool_driver.h"
#include "xdotool_user_actions.h"

namespace fs = std::filesystem;

namespace {

using namespace xvfb_user;
using namespace xvfb_user::main_window;

// The photos (RGB) and their length; the options' default durations of a
// transition and a title.
constexpr COLORREF kPhotos[3] = {RGB(220, 40, 40), RGB(40, 200, 40), RGB(40, 60, 220)};
constexpr std::int32_t kPhotoMs = 3000, kFadeMs = 1000, kTitleMs = 5000;
// The timeline then: the opening title, the photos (the second one led in
// by the fade over the first's last second), the ending title.
constexpr std::int32_t kFadeStartMs = kTitleMs + kPhotoMs - kFadeMs;
constexpr std::int32_t kEndingStartMs = kTitleMs + 3 * kPhotoMs - kFadeMs;
// Half-way through a title its caption is fully shown (it fades in over
// the first 1.5 s and out over the last).
constexpr double kOpeningMid = kTitleMs / 2000.0, kFadeMid = (kFadeStartMs + kFadeMs / 2) / 1000.0,
                 kEndingMid = (kEndingStartMs + kTitleMs / 2) / 1000.0;

// The palette's cells (0x00BBGGRR): the opening's yellow text on dark blue,
// the ending's orange text on purple.
struct TitleStyle {
  const char* text;
  int font_cell, background_cell;
  COLORREF font, background;
};
constexpr TitleStyle kOpening{"Opening", 2, 16, 0x00FEFE, 0x8B400A};
constexpr TitleStyle kEnding{"The End", 11, 17, 0x007EFE, 0x7B1B4C};

// The group's page under its tab row; on the transition page the grid's
// first cell; on the title pages the strip's first item, the panel's
// controls and the position preview (its cursor at the caption's centre).
constexpr int kPageX = kListPageX, kPageY = kListPageY;
constexpr int kFirstTransition[2] = {kPageX + 12 + 42, kPageY + 7 + 31};
constexpr int kFirstTitle[2] = {kPageX + 3 + 19 + 5 + 42, kPageY + 11 + 31};
constexpr int kFontList[2] = {kPageX + 92 + 100, kPageY + 103 + 7};
constexpr int kBold[2] = {kPageX + 17 + 10, kPageY + 163 + 10};
// A style toggle's face while it is on.
constexpr COLORREF kToggleOn = RGB(0x44, 0x96, 0xE8);
constexpr int kFontColour[2] = {kPageX + 83 + 10, kPageY + 163 + 10};
constexpr int kBackgroundColour[2] = {kPageX + 127 + 10, kPageY + 163 + 10};
constexpr int kText[2] = {kPageX + 17 + 100, kPageY + 192 + 20};
// The image group's button, its frame page's first cell and the timeline's
// image row; the first frame's border colour (its outer 6 pixels white).
constexpr int kImageGroup[2] = {652 + 48, 45 + 16};
constexpr int kFirstFrame[2] = {kPageX + 12 + 42, kPageY + 7 + 31};
constexpr int kImageY = kTimelineY + 86;
constexpr COLORREF kFrameBorder = RGB(241, 165, 36);
constexpr int kPreview[2] = {kPageX + 281, kPageY + 99};
constexpr int kPositionCentre[2] = {kPreview[0] + 100, kPreview[1] + 75};
// The ending's caption moved 45 of the preview's 150 pixels up: its centre
// at 2000/10000 of the frame's height.
constexpr int kMovedUp = 45, kEndingTop = (75 - kMovedUp) * 10000 / 150;
// The preview's video area; the timeline's 5 pixels a second.
constexpr int kVideo[4] = {10 + 10, 82 + 10, 420, 300};
int RulerAt(double seconds) { return kTimelineX + static_cast<int>(seconds * 5); }

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}
// The colour of a RGB value given as the clip's 0x00BBGGRR word.
COLORREF Rgb(COLORREF word) { return RGB(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF); }

// Strictly between two colours in every channel where they differ by
// much, and far from both: both pictures blended.
bool Blend(COLORREF c, COLORREF a, COLORREF b) {
  const auto between = [](int v, int x, int y) { return std::abs(x - y) < 60 || (v > std::min(x, y) + 20 && v < std::max(x, y) - 20); };
  return between(GetRValue(c), GetRValue(a), GetRValue(b)) && between(GetGValue(c), GetGValue(a), GetGValue(b)) &&
         between(GetBValue(c), GetBValue(a), GetBValue(b)) && !Near(c, a, 30) && !Near(c, b, 30);
}

// A picture as rows of colours: a screen rectangle or a decoded frame.
struct Picture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  int CountNear(COLORREF colour, int tolerance) const {
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [&](COLORREF c) { return Near(c, colour, tolerance); }));
  }
  // The mean row of the pixels near the colour, -1 without any; and the
  // first and last rows mostly of it.
  double MeanRowOf(COLORREF colour, int tolerance) const {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (Near(At(x, y), colour, tolerance)) sum += y, ++n;
    return n ? sum / n : -1;
  }
  std::pair<int, int> RowsOf(COLORREF colour, int tolerance) const {
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y) {
      int n = 0;
      for (int x = 0; x < width; ++x) n += Near(At(x, y), colour, tolerance);
      if (n > width / 2) {
        if (first < 0) first = y;
        last = y;
      }
    }
    return {first, last};
  }
};

Picture Decoded(const fs::path& file, double seconds, int width, int height) {
  Picture p;
  const fs::path raw = file.parent_path() / "frame.rgb";
  if (!RunCommand("ffmpeg -loglevel error -y -ss " + std::to_string(seconds) + " -i '" + file.string() +
                  "' -frames:v 1 -f rawvideo -pix_fmt rgb24 '" + raw.string() + "'"))
    return p;
  std::ifstream in(raw, std::ios::binary);
  const std::vector<unsigned char> rgb{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (rgb.size() != static_cast<std::size_t>(width) * height * 3) return p;
  p.width = width, p.height = height;
  for (std::size_t i = 0; i < rgb.size(); i += 3) p.pixels.push_back(RGB(rgb[i], rgb[i + 1], rgb[i + 2]));
  return p;
}

struct Session : EditorSession {
  bool projectOpen = false, transitionDropped = false, titlesDropped = false, frameDropped = false, exported = false;
  std::string face;  // the face picked for the opening title

  Picture VideoArea(const vs::Bitmap& shot) const {
    return Picture{kVideo[2], kVideo[3], Area(shot, X(kVideo[0]), Y(kVideo[1]), kVideo[2], kVideo[3])};
  }
  // An item dragged from a pick list onto a view; true once the watched
  // rectangle of the view changed, kept as the shot `step`.
  bool DropOnto(const int (&from)[2], const int (&to)[2], const int (&watch)[4], const std::string& step) {
    const auto area = [&] { return ScreenArea(X(watch[0]), Y(watch[1]), watch[2], watch[3]); };
    const auto before = area();
    Drag(from, to);
    if (!WaitFor([&] { return area() != before; }, 20)) return false;
    WaitUntilStill(watch, 150);
    WaitUntilStill(kVideo, 150);
    Shot(step);
    return true;
  }
  // The preview sought with a click on the timeline's ruler; the video
  // area once `shows` holds for it (or after 20 s), kept as a shot.
  Picture PreviewAt(double seconds, const std::string& step, const std::function<bool(const Picture&)>& shows) {
    Click({RulerAt(seconds), kRulerY});
    WaitFor([&] { return shows(VideoArea(GrabScreen())); }, 20);
    WaitUntilStill(kVideo, 150);
    return VideoArea(Shot(step));
  }
  // The title page's panel set: text typed, the face `faceSteps` entries
  // down (or up) the list from the selected one `face` (the list opens
  // with six rows, the selected one on the fifth, 17 pixels apart), bold,
  // the palette's colours.
  void StyleTitle(const TitleStyle& style, int face, int faceSteps, const std::string& name) {
    if (faceSteps != 0) {
      const int row = std::min(face, 4) + faceSteps;
      ASSERT_TRUE(row >= 0 && row < 6) << "the face is not in the open list";
      const int entry[2] = {kFontList[0] - 40, kFontList[1] - 7 + 29 + 17 * row};
      const auto below = [&] { return ScreenArea(X(entry[0]), Y(kFontList[1] + 12), 60, 100); };
      const auto closed = below();
      bool opened = false;
      for (int i = 0; i < 3 && !opened; ++i) {
        Click(kFontList);
        opened = WaitFor([&] { return below() != closed; }, 4);
      }
      ASSERT_TRUE(opened) << "the font list did not open";
      const int shown[4] = {entry[0], kFontList[1] + 12, 60, 100};
      WaitUntilStill(shown);
      MoveTo(X(entry[0]), Y(entry[1]));
      WaitUntilStill(shown);
      Shot(name + "-font-list");
      Click(entry);
      WaitFor([&] { return below() == closed; }, 10);
      WaitUntilStill(kRightPanel, 150);
    }
    // A click soon after the list closed may be taken for a double click,
    // which leaves the toggle as it was: the user looks and clicks again.
    // The toggle is on when its face is the skin's pressed blue; any other
    // change (a hover light, the focus) does not count.
    const auto boldOn = [&] {
      int blue = 0;
      for (COLORREF pixel : ScreenArea(X(kBold[0] - 6), Y(kBold[1] - 6), 12, 12))
        blue += Near(pixel, kToggleOn, 24) ? 1 : 0;
      return blue > 12 * 12 / 2;
    };
    MoveTo(X(kText[0]), Y(kText[1]));
    const int boldButton[4] = {kBold[0] - 10, kBold[1] - 10, 20, 20};
    WaitUntilStill(boldButton, 150);
    ASSERT_FALSE(boldOn()) << "bold was on before it was chosen";
    bool bold = false;
    for (int i = 0; i < 3 && !bold; ++i) {
      Sleep(600);
      Click(kBold);
      MoveTo(X(kText[0]), Y(kText[1]));
      bold = WaitFor(boldOn, 5);
    }
    ASSERT_TRUE(bold) << "bold did not switch on";
    ASSERT_TRUE(PickPaletteColour(kFontColour, style.font_cell, name + "-font-colour"));
    ASSERT_TRUE(PickPaletteColour(kBackgroundColour, style.background_cell, name + "-background-colour"));
    Xdotool({"windowfocus", "--sync", window});
    // The text shows in the page's preview in the font colour once typed;
    // a click that did not reach the text field is made again.
    const auto typed = [&] {
      const Picture preview{200, 150, ScreenArea(X(kPreview[0]), Y(kPreview[1]), 200, 150)};
      return preview.CountNear(Rgb(style.font), 40) > 20;
    };
    for (int i = 0; i < 3 && !typed(); ++i) {
      Sleep(600);
      Click(kText);
      Sleep(300);
      Xdotool({"type", "--delay", "80", style.text});
      WaitFor(typed, 3);
    }
    ASSERT_TRUE(typed()) << "the text did not reach its field";
  }
};

Session s;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_TITLES_PROGRAM", "VISTREL_TITLES_OUT"))
        << "VISTREL_TITLES_PROGRAM and VISTREL_TITLES_OUT are needed";
    CClipGeneralManager clips;
    for (int i = 0; i < 3; ++i) {
      char colour[16];
      std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", GetRValue(kPhotos[i]), GetGValue(kPhotos[i]),
                    GetBValue(kPhotos[i]));
      const std::string path = (s.media / (std::string("photo") + colour + ".png")).string();
      ASSERT_TRUE(RunCommand("ffmpeg -loglevel error -y -f lavfi -i color=c=" + std::string(colour) +
                             ":size=320x240 -frames:v 1 '" + path + "'"));
      AddMediaClip(clips, new CClipPhoto, path, kPhotoMs);
    }
    ASSERT_TRUE(WriteProject(clips, s.out / "photos.vpj"));
  }
  void TearDown() override { s.End(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

TEST(EditorTitles, Step1_TheEditorOpensAProjectOfThreePhotos) {
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.OpenProject(s.out / "photos.vpj")) << "no photos on the main row";
  s.WaitUntilStill(kVideo, 150);
  s.projectOpen = true;
}

TEST(EditorTitles, Step2_TheFadeIsDroppedBetweenTheFirstTwoPhotosOnTheStoryboard) {
  if (!s.projectOpen) GTEST_SKIP() << "no project open";
  s.ClickAndWaitRepaint(kStoryboardTab, kTimelinePage);
  s.ClickAndWaitRepaint(kTransitionGroup, kRightPanel);
  s.Shot("storyboard-and-transitions");
  const auto gap = StoryboardGap(0);
  ASSERT_TRUE(s.DropOnto(kFirstTransition, {gap[0], gap[1]}, {gap[0] - 10, gap[1] - 30, 20, 60}, "fade-dropped"))
      << "nothing landed in the gap";
  s.transitionDropped = true;
}

TEST(EditorTitles, Step3_TwoStyledTitlesAreDroppedOntoTheVideoRow) {
  if (!s.projectOpen) GTEST_SKIP() << "no project open";
  s.ClickAndWaitRepaint(kTimelineTab, kTimelinePage);
  s.ClickAndWaitRepaint(kTitleGroup, kRightPanel);
  // The group opens on this tab: nothing may change.
  s.Click({GroupTab(0)[0], GroupTab(0)[1]});
  s.WaitUntilStill(kRightPanel, 150);
  s.Shot("title-group");
  // The opening title in a serif face near the default one in the list
  // (the caption effect takes face names of up to 15 characters).
  const std::vector<std::string> families = vs::EnumFontFamilies();
  int face = 0;
  for (const char* name : {"Arial", "Liberation Sans"})
    if (const auto at = std::find(families.begin(), families.end(), name); at != families.end()) {
      face = static_cast<int>(at - families.begin());
      break;
    }
  const auto serif = std::find(families.begin(), families.end(), "DejaVu Serif");
  ASSERT_NE(serif, families.end());
  s.face = *serif;
  const int steps = static_cast<int>(serif - families.begin()) - face;
  s.StyleTitle(kOpening, face, steps, "opening");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  s.Shot("opening-styled");
  const int drop[2] = {kTimelineX + 40, kMainY}, row[4] = {kTimelineX, kMainY, 200, 1};
  ASSERT_TRUE(s.DropOnto(kFirstTitle, drop, row, "opening-dropped")) << "the opening title did not land";

  s.ClickAndWaitRepaint({GroupTab(1)[0], GroupTab(1)[1]}, kRightPanel);
  s.StyleTitle(kEnding, 0, 0, "ending");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // The caption's cursor dragged up in the position preview.
  MoveTo(s.X(kPositionCentre[0]), s.Y(kPositionCentre[1]));
  Sleep(200);
  Xdotool({"mousedown", "1"});
  for (int step = 1; step <= 5; ++step) MoveTo(s.X(kPositionCentre[0]), s.Y(kPositionCentre[1] - kMovedUp * step / 5));
  Sleep(200);
  Xdotool({"mouseup", "1"});
  s.WaitUntilStill(kRightPanel, 150);
  s.Shot("ending-styled");
  ASSERT_TRUE(s.DropOnto(kFirstTitle, drop, row, "ending-dropped")) << "the ending title did not land";
  s.titlesDropped = true;
}

// The first frame of the image group dragged onto the image row: it lands
// at the play cursor, put first at the opening title's start, and lasts
// past its middle.
TEST(EditorTitles, Step3b_AFramePictureIsLaidOverTheOpeningTitle) {
  if (!s.titlesDropped) GTEST_SKIP() << "no titles on the timeline";
  s.Click({RulerAt(0), kRulerY});
  s.WaitUntilStill(kTimelinePage, 150);
  s.ClickAndWaitRepaint(kImageGroup, kRightPanel);
  s.ClickAndWaitRepaint({GroupTab(1)[0], GroupTab(1)[1]}, kRightPanel);
  s.Shot("frame-page");
  const int drop[2] = {kTimelineX + 20, kImageY}, row[4] = {kTimelineX, kImageY, 200, 1};
  ASSERT_TRUE(s.DropOnto(kFirstFrame, drop, row, "frame-dropped")) << "nothing landed on the image row";
  s.frameDropped = true;
}

TEST(EditorTitles, Step4_ThePreviewShowsTheTitlesAndTheFadeHalfWay) {
  if (!s.titlesDropped) GTEST_SKIP() << "no titles on the timeline";
  const int area = kVideo[2] * kVideo[3];
  for (const auto& [style, at, name] :
       {std::tuple{kOpening, kOpeningMid, "preview-opening"}, std::tuple{kEnding, kEndingMid, "preview-ending"}}) {
    SCOPED_TRACE(name);
    const COLORREF background = Rgb(style.background), font = Rgb(style.font);
    const Picture shown =
        s.PreviewAt(at, name, [&](const Picture& p) { return p.CountNear(background, 24) > area / 4; });
    EXPECT_GT(shown.CountNear(background, 24), area / 4) << "no background in the chosen colour";
    EXPECT_GT(shown.CountNear(font, 40), 40) << "no text in the chosen colour";
    // Where the text stands inside the title's picture.
    const auto rows = shown.RowsOf(background, 24);
    const double text = shown.MeanRowOf(font, 40);
    ASSERT_GE(rows.first, 0);
    const double place = (text - rows.first) / (rows.second - rows.first + 1);
    const double wanted = style.text == kEnding.text ? kEndingTop / 10000.0 : 0.5;
    EXPECT_NEAR(place, wanted, 0.08) << "the caption is not where it was placed";
    if (style.text == kOpening.text && s.frameDropped) {
      EXPECT_GT(shown.CountNear(kFrameBorder, 40), area / 20) << "the frame over the title does not show";
    }
  }
  if (!s.transitionDropped) return;
  // Half-way through the fade a point of the picture lies between the two
  // photos' colours.
  const Picture fade = s.PreviewAt(kFadeMid, "preview-fade", [&](const Picture& p) {
    return Blend(p.At(p.width / 2, p.height / 3), kPhotos[0], kPhotos[1]);
  });
  const COLORREF c = fade.At(fade.width / 2, fade.height / 3);
  EXPECT_TRUE(Blend(c, kPhotos[0], kPhotos[1]))
      << "not a blend: " << int(GetRValue(c)) << "," << int(GetGValue(c)) << "," << int(GetBValue(c));
}

TEST(EditorTitles, Step5_TheExportedMp4ShowsTheFadeAndTheTitles) {
  if (!s.titlesDropped) GTEST_SKIP() << "no titles on the timeline";
  ASSERT_TRUE(s.ExportMp4("wizard-mp4")) << "the export did not end";
  const fs::path file = s.home / "Output.MP4";
  ASSERT_TRUE(fs::exists(file)) << file;
  s.Shot("exported");
  s.exported = true;
  std::string size;
  ASSERT_TRUE(RunCommand("ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=p=0:s=x '" +
                             file.string() + "'",
                         &size));
  int width = 0, height = 0;
  ASSERT_EQ(std::sscanf(size.c_str(), "%dx%d", &width, &height), 2) << size;
  for (const auto& [style, at, wanted] :
       {std::tuple{kOpening, kOpeningMid, 0.5}, std::tuple{kEnding, kEndingMid, kEndingTop / 10000.0}}) {
    SCOPED_TRACE(style.text);
    const Picture title = Decoded(file, at, width, height);
    ASSERT_EQ(title.width, width);
    EXPECT_GT(title.CountNear(Rgb(style.background), 24), width * height / 2) << "no background in its colour";
    EXPECT_GT(title.CountNear(Rgb(style.font), 40), width * height / 400) << "no text in its colour";
    EXPECT_NEAR(title.MeanRowOf(Rgb(style.font), 40) / height, wanted, 0.06) << "the caption is not where placed";
    if (style.text == kOpening.text && s.frameDropped) {
      EXPECT_GT(title.CountNear(kFrameBorder, 40), width * height / 20) << "the frame over the title is not in the file";
      // Its border runs down the left edge, 6 to 18 pixels of 320 in.
      const int x = width * 12 / 320;
      int border = 0;
      for (int y = height / 4; y < height * 3 / 4; ++y) border += Near(title.At(x, y), kFrameBorder, 40);
      EXPECT_GT(border, height * 2 / 5) << "no frame border down the left edge";
    }
  }
  // Before, half-way through and after the fade.
  const int x = width / 2, y = height / 3;
  const Picture first = Decoded(file, kFadeStartMs / 1000.0 - 0.5, width, height);
  const Picture fade = Decoded(file, kFadeMid, width, height);
  const Picture second = Decoded(file, (kFadeStartMs + kFadeMs) / 1000.0 + 0.5, width, height);
  ASSERT_EQ(fade.width, width);
  ASSERT_EQ(first.width, width);
  ASSERT_EQ(second.width, width);
  EXPECT_TRUE(Near(first.At(x, y), kPhotos[0], 20));
  EXPECT_TRUE(Near(second.At(x, y), kPhotos[1], 20));
  const COLORREF c = fade.At(x, y);
  EXPECT_TRUE(Blend(c, kPhotos[0], kPhotos[1]))
      << "not a blend: " << int(GetRValue(c)) << "," << int(GetGValue(c)) << "," << int(GetBValue(c));
}

TEST(EditorTitles, Step6_TheSavedProjectKeepsTheFadeAndTheTitlesAsSet) {
  if (!s.titlesDropped) GTEST_SKIP() << "no titles on the timeline";
  const fs::path saved = s.home / "titled.vpj";
  ASSERT_TRUE(s.SaveProject(saved));
  EXPECT_TRUE(s.Quit()) << "the program did not end with 0";

  CProjectHandler handler("Vistrel(EN)");
  ASSERT_EQ(handler.LoadProject(saved.string()), 1);
  CClipGeneralManager clips;
  clips.AdoptProject(handler.LoadedClips());
  ASSERT_EQ(clips.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 5);
  if (s.transitionDropped) {
    ASSERT_EQ(clips.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_TRANS), 1);
    const CClipBase* fade = clips.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_TRANS, 0);
    EXPECT_EQ(fade->m_nEffectIndex, 0);
    EXPECT_EQ(fade->m_tmLength.m_nTime, kFadeMs);
    EXPECT_EQ(fade->m_tmOut.m_nTime, kFadeMs);
    EXPECT_EQ(fade->m_tmStart.m_nTime, kFadeStartMs);
  }
  for (const auto& [index, style, kind] :
       {std::tuple{0, kOpening, TITLE_SUBKIND_OPENING}, std::tuple{4, kEnding, TITLE_SUBKIND_ENDING}}) {
    SCOPED_TRACE(style.text);
    const auto* title = dynamic_cast<const CClipText*>(clips.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, index));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->m_nClipType, CLIP_TYPE_TITLE);
    EXPECT_EQ(title->m_nSubKind, kind);
    EXPECT_EQ(title->GetText(0), style.text);
    EXPECT_EQ(title->GetTextStyle() & TEXT_STYLE_BOLD, TEXT_STYLE_BOLD);
    EXPECT_EQ(title->GetFontColor(), style.font);
    EXPECT_EQ(title->GetFillColor(), style.background);
    EXPECT_EQ(title->m_tmOut.m_nTime, kTitleMs);
    EXPECT_EQ(title->GetPositionRect().left, 5000);
    EXPECT_NEAR(title->GetPositionRect().top, kind == TITLE_SUBKIND_ENDING ? kEndingTop : 5000, 100);
  }
  const auto* opening = dynamic_cast<const CClipText*>(clips.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0));
  ASSERT_NE(opening, nullptr);
  EXPECT_EQ(opening->GetFontName(), s.face);
}

}  // namespace
