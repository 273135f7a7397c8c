// A new user puts captions on a video with the editor on a real display
// (run under Xvfb with the SDL2 back-end), driven with xdotool: a project of
// two movies made here with ffmpeg is opened through the desktop's file
// chooser; on the caption group's basic page the user picks a Japanese face
// from the font list, a size, bold, the font colour from the colour
// palette, no shadow, an opaque box, and types "Hello 世界"; the caption is
// dragged onto the timeline's caption row, and a frame, its transparency
// set on the image group's frame page, onto the image row. After the basic
// caption, with the play cursor put there on the ruler, come a news caption
// (both lines' colours from the palette), a speech balloon (its right tail
// and a tint) and an action caption (its colour typed into the desktop's
// colour chooser). The preview, sought to each one's time, shows it in its
// chosen colours; the project is exported to MP4 through the save wizard
// and the file's pictures decoded; it is saved through the desktop's
// chooser, the program closed, and the saved clips read back with every
// stamped value; each decoded caption is held against the caption effect's
// own rendering of its saved clip; the program started again opens the
// saved project, whose preview shows the balloon and whose clips, saved
// again, are unchanged. A screenshot of each step is kept in the output
// folder and checked for key-coloured pixels.
//
// Environment: VISTREL_CAPTIONS_PROGRAM (the editor), VISTREL_CAPTIONS_OUT
// (screenshots, media, the projects and the private home),
// VISTREL_RENDER_CAPTION (the program that renders a caption through the
// effect alone).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "caption_rendering.h"
#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "clips/general_manager.h"
#include "editor_session.h"
#include "effects/define_effect.h"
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

// The first movie's grey under the basic caption and the frame, the
// second's, longer, under the captions that follow.
constexpr std::int32_t kFirstMovieMs = 4000, kSecondMovieMs = 14000;
constexpr COLORREF kSecondGrey = 0x909090;

// Places in the main window's client pixels.
using namespace main_window;
constexpr int kDropX = 30;
// The caption group's page under its tab row, and the basic page's
// controls in it.
constexpr int kPageX = kListPageX, kPageY = kListPageY;
constexpr int kFirstItem[2] = {kPageX + 3 + 19 + 5 + 42, kPageY + 11 + 31};
constexpr int kFontList[2] = {kPageX + 92 + 100, kPageY + 103 + 7};
constexpr int kSizeList[2] = {kPageX + 92 + 100, kPageY + 132 + 7};
constexpr int kBold[2] = {kPageX + 17 + 10, kPageY + 163 + 10};
constexpr int kFontColour[2] = {kPageX + 83 + 10, kPageY + 163 + 10};
constexpr int kShadowColour[2] = {kPageX + 105 + 10, kPageY + 163 + 10};
constexpr int kBoxColour[2] = {kPageX + 127 + 10, kPageY + 163 + 10};
constexpr int kSliderLeft = kPageX + 151, kSliderY = kPageY + 180;
constexpr int kText[2] = {kPageX + 17 + 100, kPageY + 192 + 20};
// The image group's button, its frame page's tab, the page's first frame
// (a grid of 85 x 63 cells, 12 and 7 pixels apart) and its transparency
// slider (150 pixels from x 330, under the grid).
constexpr int kImageGroup[2] = {653 + 48, 45 + 16};
constexpr int kFrameTab[2] = {599, 99};
constexpr int kFirstFrame[2] = {kPageX + 12 + 42, kPageY + 7 + 31};
constexpr int kFrameSliderLeft = kPageX + 330, kFrameSliderWidth = 150, kFrameSliderY = kPageY + 242;
constexpr int kSliderThumb = 15;
constexpr int kFrameTransparency = 40;
// The frame's band (x 6 to 17 of a 320-wide picture) in (241, 165, 36),
// laid over the first movie's grey at 60 %.
constexpr COLORREF kFrameOverGrey = RGB(183, 137, 60);  // 0.6 x (241, 165, 36) + 0.4 x 0x60
// The preview's video area.
constexpr int kVideo[4] = {10 + 10, 82 + 10, 420, 300};
// The colour palette's cells the user picks, and their colours.
using colour_popup::Cell;
constexpr int kPaletteCell = 10;  // 0x0000CD: a strong red
constexpr COLORREF kPaletteRed = 0x0000CD;
constexpr int kPaletteBoxCell = 4;  // 0x71B25E: a green
constexpr COLORREF kPaletteGreen = 0x71B25E;

// The caption group's tabs and the places of the news, balloon and action
// pages' own controls.
constexpr int kNewsTab[2] = {691, 99}, kBalloonTab[2] = {783, 99}, kActionTab[2] = {875, 99};
constexpr int kNewsLine1[2] = {kPageX + 17 + 100, kPageY + 192 + 12};
constexpr int kNewsLine2[2] = {kPageX + 251 + 100, kPageY + 192 + 12};
constexpr int kNewsLine2Colour[2] = {kPageX + 317 + 10, kPageY + 163 + 10};
constexpr int kPictureText[2] = {kPageX + 17 + 100, kPageY + 196 + 10};
constexpr int kTailButton[2] = {kPageX + 222 + 22, kPageY + 132 + 10};
constexpr int kBalloonColour[2] = {kPageX + 127 + 10, kPageY + 163 + 10};
// Each caption after the basic one: its sub-kind, where the play cursor is
// put for its drop (ms; the ruler shows 5 pixels a second), its text and
// the colour the preview and the export must show (the news band's second
// line: its first lies under the program's logo).
enum Later { kNews, kBalloon, kAction, kLaterCount };
struct LaterCaption {
  const char* name;
  int subKind, start;
  const char* text;
  COLORREF colour;
};
constexpr int kNewsCell = 2, kNewsLine2Cell = 18, kTintCell = 3;
constexpr COLORREF kNewsYellow = 0x00FEFE, kNewsCrimson = 0x5B14B0, kTint = 0x12D6A9;
// Typed into the desktop's colour chooser: an orange none of the palette's
// cells holds, unlike the logo's blue and the action picture's red.
constexpr COLORREF kChooserOrange = RGB(0xF0, 0x90, 0x20);
constexpr LaterCaption kLater[kLaterCount] = {
    {"news", TEXT_SUBKIND_NEWS, 5000, "Breaking", kNewsCrimson},
    {"balloon", TEXT_SUBKIND_BALLOON, 9000, "Hello!", kTint},
    {"action", TEXT_SUBKIND_ACTION, 13000, "Action!", kChooserOrange},
};
constexpr int kCaptionMs = 4000;  // the default length of a caption
int MiddleOf(Later k) { return kLater[k].start + kCaptionMs / 2; }
constexpr int kPixelsPerSecond = 5;
// Between the basic and the news caption: the second movie alone, with
// the program's logo.
constexpr int kBetweenMs = 4500;

struct Session : EditorSession {
  bool projectOpen = false, captionDropped = false, frameDropped = false, saved = false;
  std::array<bool, kLaterCount> dropped{};
  fs::path renderer, savedProject;
  int width = 0, height = 0;  // the export's

  // Pixels of a colour (within a few levels, as the screen shows it) in a
  // rectangle of the main window.
  int CountNear(const vs::Bitmap& shot, const int (&r)[4], COLORREF colour, int tolerance = 24) const {
    int n = 0;
    for (const COLORREF c : Area(shot, X(r[0]), Y(r[1]), r[2], r[3]))
      n += std::abs(GetRValue(c) - GetRValue(colour)) <= tolerance &&
           std::abs(GetGValue(c) - GetGValue(colour)) <= tolerance &&
           std::abs(GetBValue(c) - GetBValue(colour)) <= tolerance;
    return n;
  }
  // The palette opened by the colour button at `button`; `pick` clicks in
  // it (palette client pixels). True once it is gone.
  bool UsePalette(const int (&button)[2], int pick_x, int pick_y, const std::string& step) {
    const std::string palette = OpenWindow(button, "Vistrel", 224, 180, 5);
    if (palette.empty()) return false;
    const Geometry p = GeometryOf(palette);
    MoveTo(p.x + pick_x, p.y + pick_y);
    WaitUntilPainted(p.x, p.y, p.width, p.height, {}, 10, 100);
    Shot(step);
    ClickAt(p.x + pick_x, p.y + pick_y);
    return WaitWindowGone("Vistrel", 224, 180, 10);
  }
  bool UsePalette(const int (&button)[2], int cell, const std::string& step) {
    return UsePalette(button, Cell(cell)[0], Cell(cell)[1], step);
  }
  // Presses on a page's item and drags it in steps onto the row at `rowY`;
  // true once the row changed.
  bool DragOntoRow(const int (&item)[2], int rowY, const std::string& step) {
    const int drop_x = kTimelineX + kDropX;
    const auto row = [&] { return ScreenArea(X(kTimelineX), Y(rowY), 300, 1); };
    const auto before = row();
    MoveTo(X(item[0]), Y(item[1]));
    Sleep(100);
    Xdotool({"mousedown", "1"});
    for (int step = 1; step <= 8; ++step)
      MoveTo(X(item[0] + (drop_x - item[0]) * step / 8), Y(item[1] + (rowY - item[1]) * step / 8));
    Sleep(200);
    Xdotool({"mouseup", "1"});
    const bool landed = WaitFor([&] { return row() != before; }, 20);
    WaitUntilStill(kTimelinePage, 150);
    Shot(step);
    return landed;
  }
  // The play cursor put at a time with a click on the ruler, again until
  // its red line crosses the music row there (5 pixels right of the time's
  // place: the line is drawn in the middle of its handle); false when it
  // never did.
  bool Seek(int ms) {
    const int x = kTimelineX + ms * kPixelsPerSecond / 1000;
    const auto there = [&] {
      for (const COLORREF c : ScreenArea(X(x + 1), Y(kMusicY), 9, 1))
        if (GetRValue(c) > 180 && GetGValue(c) < 100 && GetBValue(c) < 100) return true;
      return false;
    };
    for (int tries = 0; tries < 3; ++tries) {
      Sleep(600);  // apart from the last click by more than the double-click time
      Click({x, kRulerY});
      if (WaitFor(there, 3)) {
        WaitUntilStill(kVideo, 150);
        return true;
      }
    }
    return false;
  }
  // Clicks a button, again while the pixels around it stay as the pointer
  // over it shows them (a loaded program may take a click as a move
  // only); true once they changed.
  bool Press(const int (&at)[2]) {
    const auto area = [&] { return ScreenArea(X(at[0] - 10), Y(at[1] - 10), 20, 20); };
    MoveTo(X(at[0]), Y(at[1]));
    const int button[4] = {at[0] - 10, at[1] - 10, 20, 20};
    WaitUntilStill(button, 150);
    const auto hovered = area();
    for (int tries = 0; tries < 3; ++tries) {
      Click(at);
      if (WaitFor([&] { return area() != hovered; }, 3)) return true;
    }
    return false;
  }
  // Clicks into a text field and types the text over what it held, again
  // while the field shows no change (the click did not give it the keys).
  // The texts have no spaces: a space the main window gets plays the
  // preview.
  bool TypeInto(const int (&at)[2], const std::string& text) {
    const auto field = [&] { return ScreenArea(X(at[0] - 90), Y(at[1] - 8), 180, 16); };
    const auto before = field();
    for (int tries = 0; tries < 3; ++tries) {
      Click(at);
      Sleep(300);
      Xdotool({"key", "--delay", "60", "ctrl+a", "BackSpace"});
      Xdotool({"type", "--delay", "80", text});
      if (WaitFor([&] { return field() != before; }, 3)) return true;
    }
    return false;
  }
};

Session s;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_CAPTIONS_PROGRAM", "VISTREL_CAPTIONS_OUT"))
        << "VISTREL_CAPTIONS_PROGRAM and VISTREL_CAPTIONS_OUT are needed";
    const char* renderer = std::getenv("VISTREL_RENDER_CAPTION");
    ASSERT_TRUE(renderer) << "VISTREL_RENDER_CAPTION is needed";
    s.renderer = renderer;
    // Two movies in greys, so that the caption's colours stand out.
    const std::string ff = "ffmpeg -loglevel error -y ";
    const std::string m = s.media.string() + "/";
    const struct {
      const char* file;
      const char* grey;
      int ms;
    } movies[] = {{"first.mp4", "0x606060", kFirstMovieMs}, {"second.mp4", "0x909090", kSecondMovieMs}};
    CClipGeneralManager clips;
    for (const auto& movie : movies) {
      ASSERT_TRUE(RunCommand(ff + "-f lavfi -i color=c=" + movie.grey +
                             ":size=320x240:rate=25 -f lavfi -i sine=frequency=440 -t " + std::to_string(movie.ms / 1000) +
                             " -pix_fmt yuv420p -c:v libx264 -c:a aac -shortest '" + m + movie.file + "'"));
      AddMediaClip(clips, new CClipMovie, m + movie.file, movie.ms);
    }
    ASSERT_TRUE(WriteProject(clips, s.out / "two.vpj"));
  }
  void TearDown() override { s.End(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

TEST(EditorCaptions, Step1_TheEditorStartsAndOpensTwoMovies) {
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.OpenProject(s.out / "two.vpj")) << "no clips on the main row";
  s.WaitUntilStill(kVideo, 150);
  s.Shot("project-opened");
  s.projectOpen = true;
}

TEST(EditorCaptions, Step2_ABasicCaptionIsStyledAndDraggedOntoTheCaptionRow) {
  if (!s.projectOpen) GTEST_SKIP() << "no project open";
  s.ClickAndWaitRepaint(kTextGroup, kRightPanel);
  s.Shot("caption-group");
  // The font list: its entries are the machine's families in name order;
  // the user opens it and walks to the Japanese face.
  const std::vector<std::string> families = vs::EnumFontFamilies();
  const auto japanese = std::find(families.begin(), families.end(), "IPAGothic");
  ASSERT_NE(japanese, families.end());
  // A list opens with six rows, its choice on the fifth; the user clicks
  // the wanted entry in it.
  auto choose = [&](const int(&list)[2], int current, int wanted, const std::string& step) {
    const int top = std::max(0, current - 4), row = wanted - top;
    ASSERT_TRUE(row >= 0 && row < 6) << step << ": the entry is not in the open list";
    const int entry[2] = {list[0] - 40, list[1] - 7 + 29 + 17 * row};
    const auto below = [&] { return ScreenArea(s.X(entry[0]), s.Y(list[1] + 12), 60, 100); };
    const auto closed = below();
    // A click that comes too soon after the previous list closed can be
    // taken as its double click; the user waits a moment and clicks again.
    bool opened = false;
    for (int i = 0; i < 3 && !opened; ++i) {
      Sleep(600);
      s.Click(list);
      opened = WaitFor([&] { return below() != closed; }, 4);
    }
    ASSERT_TRUE(opened) << step << ": the list did not open";
    const int shown[4] = {entry[0], list[1] + 12, 60, 100};
    s.WaitUntilStill(shown);
    MoveTo(s.X(entry[0]), s.Y(entry[1]));
    s.WaitUntilStill(shown);
    s.Shot(step);
    s.Click(entry);
    WaitFor([&] { return below() == closed; }, 10);
    s.WaitUntilStill(kRightPanel, 150);
  };
  const int japanese_index = static_cast<int>(japanese - families.begin());
  int default_face = 0;
  for (const char* face : {"Arial", "Liberation Sans"}) {
    const auto at = std::find(families.begin(), families.end(), face);
    if (at != families.end()) {
      default_face = static_cast<int>(at - families.begin());
      break;
    }
  }
  choose(kFontList, default_face, japanese_index, "font-list");
  choose(kSizeList, 4, 5, "size-list");  // "50%" to "60%"
  ASSERT_TRUE(s.Press(kBold)) << "bold did not take the click";
  s.WaitUntilStill(kRightPanel);
  ASSERT_TRUE(s.UsePalette(kFontColour, kPaletteCell, "font-colour-palette"));
  ASSERT_TRUE(s.UsePalette(kShadowColour, colour_popup::kNone[0], colour_popup::kNone[1], "shadow-none"));
  ASSERT_TRUE(s.UsePalette(kBoxColour, kPaletteBoxCell, "box-colour-palette"));
  // The opacity slider's thumb dragged to its left end: an opaque box.
  // The palette had the keyboard and the pointer: the main window again.
  Xdotool({"windowfocus", "--sync", s.window});
  s.WaitUntilStill(kRightPanel, 150);
  // The thumb's place in the middle, seen with the pointer away from it: a
  // drag that a busy program dropped leaves it there, and the user drags
  // again.
  const auto thumb = [&] { return ScreenArea(s.X(kSliderLeft + 115 / 2 - 6), s.Y(kSliderY - 6), 12, 12); };
  const auto middle = thumb();
  for (int tries = 0; tries < 3; ++tries) {
    MoveTo(s.X(kSliderLeft + 115 / 2), s.Y(kSliderY));
    const int slider[4] = {kSliderLeft - 10, kSliderY - 10, 135, 20};
    s.WaitUntilStill(slider, 150);
    Xdotool({"mousedown", "1"});
    Sleep(200);
    for (int x = kSliderLeft + 50; x >= kSliderLeft - 20; x -= 10) {
      MoveTo(s.X(x), s.Y(kSliderY));
      Sleep(60);
    }
    Xdotool({"mouseup", "1"});
    Sleep(200);
    MoveTo(s.X(kText[0]), s.Y(kText[1]));
    if (WaitFor([&] { return thumb() != middle; }, 2)) break;
  }
  ASSERT_NE(thumb(), middle) << "the box transparency slider did not take the drag";
  s.Click(kText);
  Sleep(300);
  // The keyboard gets keys for 世 and 界 (xdotool would lend one for a
  // moment only, which a loaded program may read too late).
  MapSpareKeys("世界");
  Xdotool({"type", "--delay", "80", "Hello 世界"});
  s.WaitUntilStill(kRightPanel, 150);
  s.Shot("caption-styled");
  // The first basic caption dragged onto the caption row, inside the project.
  ASSERT_TRUE(s.DragOntoRow(kFirstItem, kCaptionY, "caption-dropped")) << "nothing landed on the caption row";
  s.captionDropped = true;
}

TEST(EditorCaptions, Step2b_AFrameWithItsTransparencyIsDraggedOntoTheImageRow) {
  if (!s.captionDropped) GTEST_SKIP() << "no caption on the timeline";
  s.ClickAndWaitRepaint(kImageGroup, kRightPanel);
  s.ClickAndWaitRepaint(kFrameTab, kRightPanel);
  s.Shot("frame-page");
  // The slider's thumb put at 40 with a click, then the first frame picked
  // and dragged onto the image row (it lands at the play cursor).
  const int room = kFrameSliderWidth - kSliderThumb;
  s.ClickAndWaitRepaint({kFrameSliderLeft + kSliderThumb / 2 + room * kFrameTransparency / 100, kFrameSliderY},
                        kRightPanel);
  ASSERT_TRUE(s.DragOntoRow(kFirstFrame, kTimelineY + 86, "frame-dropped")) << "nothing landed on the image row";
  s.frameDropped = true;
}

// The caption group's page for a later caption, the play cursor put at
// its start, its own settings made by `style`, and its first entry
// dragged onto the caption row.
void DropLaterCaption(Later k, const int (&tab)[2], const std::function<void()>& style) {
  if (!s.captionDropped) GTEST_SKIP() << "no basic caption on the timeline";
  // The keys go to the main window (a pop-up may have had them last).
  Xdotool({"windowfocus", "--sync", s.window});
  // The group may show already; the tab is another than the last.
  s.Click(kTextGroup);
  s.WaitUntilStill(kRightPanel, 150);
  s.ClickAndWaitRepaint(tab, kRightPanel);
  s.Shot(std::string(kLater[k].name) + "-page");
  style();
  if (::testing::Test::HasFatalFailure()) return;
  Xdotool({"windowfocus", "--sync", s.window});
  ASSERT_TRUE(s.Seek(kLater[k].start)) << "the play cursor did not come to " << kLater[k].start << " ms";
  ASSERT_TRUE(s.DragOntoRow(kFirstItem, kCaptionY, std::string(kLater[k].name) + "-dropped"))
      << "nothing landed on the caption row";
  s.dropped[k] = true;
}

TEST(EditorCaptions, Step2c_ANewsCaptionWithBothLinesColouredFollows) {
  DropLaterCaption(kNews, kNewsTab, [] {
    ASSERT_TRUE(s.TypeInto(kNewsLine1, kLater[kNews].text));
    ASSERT_TRUE(s.TypeInto(kNewsLine2, "Flash"));
    ASSERT_TRUE(s.UsePalette(kFontColour, kNewsCell, "news-line1-colour"));
    ASSERT_TRUE(s.UsePalette(kNewsLine2Colour, kNewsLine2Cell, "news-line2-colour"));
  });
}

TEST(EditorCaptions, Step2d_ABalloonWithItsRightTailAndATintFollows) {
  DropLaterCaption(kBalloon, kBalloonTab, [] {
    const std::string tails = s.OpenWindow(kTailButton, "Vistrel", tail_chooser::kWidth, tail_chooser::kHeight);
    ASSERT_FALSE(tails.empty()) << "no tail chooser";
    const Geometry t = GeometryOf(tails);
    WaitUntilDrawn(t.x, t.y, t.width, t.height);
    s.Shot("balloon-tails");
    ClickAt(t.x + tail_chooser::kRight[0], t.y + tail_chooser::kRight[1]);
    ASSERT_TRUE(WaitWindowGone("Vistrel", tail_chooser::kWidth, tail_chooser::kHeight, 10));
    ASSERT_TRUE(s.UsePalette(kBalloonColour, kTintCell, "balloon-tint"));
    Xdotool({"windowfocus", "--sync", s.window});
    ASSERT_TRUE(s.TypeInto(kPictureText, kLater[kBalloon].text));
    s.Shot("balloon-styled");
  });
}

TEST(EditorCaptions, Step2e_AnActionCaptionColouredInTheDesktopsChooserFollows) {
  DropLaterCaption(kAction, kActionTab, [] {
    ASSERT_TRUE(s.ChooseDesktopColour(s.X(kFontColour[0]), s.Y(kFontColour[1]), kChooserOrange, "action-colour"))
        << "the desktop's colour chooser";
    Xdotool({"windowfocus", "--sync", s.window});
    s.WaitUntilStill(kRightPanel, 150);
    ASSERT_TRUE(s.TypeInto(kPictureText, kLater[kAction].text));
    s.Shot("action-styled");
  });
}

TEST(EditorCaptions, Step3_ThePreviewSoughtToTheCaptionShowsItInItsColours) {
  if (!s.captionDropped) GTEST_SKIP() << "no caption on the timeline";
  // A click on the ruler inside the caption (it lies from the project's
  // start: 2 s in at the timeline's 5 pixels a second).
  s.Click({kTimelineX + 10, kRulerY});
  WaitFor([&] { return s.CountNear(GrabScreen(), kVideo, kPaletteGreen) > 200; }, 20);
  s.WaitUntilStill(kVideo, 150);
  const vs::Bitmap shot = s.Shot("preview-at-caption");
  EXPECT_GT(s.CountNear(shot, kVideo, kPaletteGreen), 200) << "no box in the chosen colour";
  EXPECT_GT(s.CountNear(shot, kVideo, kPaletteRed, 40), 30) << "no text in the chosen colour";
  if (s.frameDropped) {
    EXPECT_GT(s.CountNear(shot, kVideo, kFrameOverGrey, 30), 200) << "no frame at its transparency";
  }
}

// What the preview and the export show of each later caption: its colour
// on at least this many pixels of the preview's video area (420 x 300) and
// of the exported frame.
constexpr int kShownPixels[kLaterCount] = {40, 400, 40};

TEST(EditorCaptions, Step3b_ThePreviewSoughtToEachLaterCaptionShowsItInItsColours) {
  for (const Later k : {kNews, kBalloon, kAction}) {
    if (!s.dropped[k]) continue;
    const COLORREF colour = kLater[k].colour;
    EXPECT_TRUE(s.Seek(MiddleOf(k))) << kLater[k].name;
    WaitFor([&] { return s.CountNear(GrabScreen(), kVideo, colour, 40) > kShownPixels[k]; }, 20);
    s.WaitUntilStill(kVideo, 150);
    const vs::Bitmap shot = s.Shot(std::string("preview-at-") + kLater[k].name);
    const int shown = s.CountNear(shot, kVideo, colour, 40);
    std::printf("%s: %d pixels in its colour in the preview\n", kLater[k].name, shown);
    EXPECT_GT(shown, kShownPixels[k]) << kLater[k].name << ": not in its colour in the preview";
  }
}

TEST(EditorCaptions, Step4_TheExportedMp4ShowsTheCaptionInItsColoursAndPlace) {
  if (!s.captionDropped) GTEST_SKIP() << "no caption on the timeline";
  ASSERT_TRUE(s.ExportMp4("wizard-mp4")) << "the export did not end";
  const fs::path file = s.home / "Output.MP4";
  ASSERT_TRUE(fs::exists(file)) << file;
  s.Shot("exported");
  ASSERT_TRUE(VideoSize(file, &s.width, &s.height));
  const int width = s.width, height = s.height;
  // Inside the caption: the box across the frame's middle in the chosen
  // green, the text on it in the chosen red; between it and the news
  // caption the second movie shows no caption.
  Picture inside;
  ASSERT_TRUE(DecodePicture(file, 2.0, width, height, s.out / "basic-exported.rgb", &inside));
  const auto band = inside.BandOf(kPaletteGreen, 40);
  ASSERT_GE(band.first, 0) << "no box band in the chosen colour";
  const int middle = (band.first + band.second) / 2;
  EXPECT_NEAR(middle, height / 2, height / 10) << "the box is not centred where the caption was placed";
  EXPECT_GT(inside.CountNear(kPaletteRed, 60), width * height / 400) << "no text in the chosen colour";
  if (s.frameDropped) {
    const COLORREF band = inside.Colour(12 * width / 320, height / 4);
    std::printf("frame band %d,%d,%d\n", GetRValue(band), GetGValue(band), GetBValue(band));
    EXPECT_NEAR(GetRValue(band), GetRValue(kFrameOverGrey), 25);
    EXPECT_NEAR(GetGValue(band), GetGValue(kFrameOverGrey), 25);
    EXPECT_NEAR(GetBValue(band), GetBValue(kFrameOverGrey), 25);
  }
  Picture after;
  ASSERT_TRUE(DecodePicture(file, kBetweenMs / 1000.0, width, height, s.out / "between-exported.rgb", &after));
  EXPECT_LT(after.CountNear(kPaletteGreen, 40), width) << "the caption outlasts its clip";
  // Each later caption in its chosen colour at its time; the export is at
  // least the preview's size.
  for (const Later k : {kNews, kBalloon, kAction}) {
    if (!s.dropped[k]) continue;
    Picture frame;
    ASSERT_TRUE(DecodePicture(file, MiddleOf(k) / 1000.0, width, height,
                              s.out / (std::string(kLater[k].name) + "-exported.rgb"), &frame));
    const int shown = frame.CountNear(kLater[k].colour, 50);
    std::printf("%s: %d pixels in its colour in the export\n", kLater[k].name, shown);
    EXPECT_GT(shown, kShownPixels[k]) << kLater[k].name << ": not in its colour in the export";
    // The caption before it has ended.
    const COLORREF before = k == kNews ? kPaletteGreen : kLater[k - 1].colour;
    EXPECT_LT(frame.CountNear(before, 40), kShownPixels[k] / 4) << kLater[k].name << ": the caption before shows too";
  }
}

// The saved caption of each kind, by its sub-kind.
std::map<int, const CClipText*> CaptionsByKind(const CClipGeneralManager& clips) {
  std::map<int, const CClipText*> kinds;
  for (int i = 0; i < clips.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT); ++i)
    if (const auto* c = dynamic_cast<const CClipText*>(clips.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT, i)))
      kinds[c->m_nSubKind] = c;
  return kinds;
}

// Every value a pick stamps on a caption, in one line for comparisons.
std::string StampedValues(const CClipBase& c) {
  const ClipRect r = c.GetPositionRect();
  std::ostringstream line;
  line << c.m_nSubKind << " " << c.m_nEffectIndex << " " << c.m_llEffectId << " '" << c.GetFontName() << "' "
       << c.GetFontSize() << " " << c.GetTextStyle() << " " << std::hex << c.GetFontColor() << " " << c.GetShadowColor()
       << " " << c.GetFillColor() << std::dec << " " << c.m_nOpacity << " " << c.GetBalloonTail() << " '"
       << c.GetText(0) << "' '" << c.GetText(1) << "' " << r.left << "," << r.top << "," << r.right << "," << r.bottom
       << " " << c.m_tmStart.m_nTime << " " << c.m_tmIn.m_nTime << " " << c.m_tmOut.m_nTime << " " << c.m_tmLength.m_nTime;
  return line.str();
}

TEST(EditorCaptions, Step5_TheSavedProjectKeepsEveryStampedValue) {
  if (!s.captionDropped) GTEST_SKIP() << "no caption on the timeline";
  const fs::path saved = s.savedProject = s.home / "captioned.vpj";
  ASSERT_TRUE(s.SaveProject(saved));
  EXPECT_TRUE(s.Quit()) << "the program did not end with 0";

  CProjectHandler handler("Vistrel(EN)");
  ASSERT_EQ(handler.LoadProject(saved.string()), 1);
  CClipGeneralManager clips;
  clips.AdoptProject(handler.LoadedClips());
  s.saved = true;
  const int later = static_cast<int>(std::count(s.dropped.begin(), s.dropped.end(), true));
  ASSERT_EQ(clips.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT), 1 + later);
  auto kinds = CaptionsByKind(clips);
  const CClipText* caption = kinds[TEXT_SUBKIND_BASE];
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->m_nSubKind, TEXT_SUBKIND_BASE);
  EXPECT_EQ(caption->GetFontName(), "IPAGothic");
  EXPECT_EQ(caption->GetFontSize(), 5);
  EXPECT_EQ(caption->GetTextStyle(), 0x1);
  EXPECT_EQ(caption->GetFontColor(), kPaletteRed);
  EXPECT_EQ(caption->GetShadowColor(), 0xFF00FFu);
  EXPECT_EQ(caption->GetFillColor(), kPaletteGreen);
  EXPECT_EQ(caption->m_nOpacity & 0xFFFF, 0);
  EXPECT_EQ(caption->GetText(0), "Hello 世界");
  EXPECT_EQ(caption->GetPositionRect().left, 5000);
  EXPECT_EQ(caption->GetPositionRect().top, 5000);
  EXPECT_EQ(caption->m_tmStart.m_nTime, 0);
  // The later captions where the play cursor stood (a ruler pixel is 200
  // ms), each with its page's stamp; the picture captions with the text
  // rectangle the untouched preview holds.
  for (const Later k : {kNews, kBalloon, kAction}) {
    if (!s.dropped[k]) continue;
    const CClipText* c = kinds[kLater[k].subKind];
    ASSERT_NE(c, nullptr) << kLater[k].name;
    SCOPED_TRACE(kLater[k].name);
    EXPECT_NEAR(c->m_tmStart.m_nTime, kLater[k].start, 200);
    EXPECT_EQ(c->m_tmOut.m_nTime - c->m_tmIn.m_nTime, kCaptionMs);
    EXPECT_EQ(c->m_nEffectIndex, 0);
    EXPECT_EQ(c->GetText(0), kLater[k].text);
    EXPECT_EQ(c->m_nOpacity & 0xFFFF, 0);
    if (k == kNews) {
      EXPECT_EQ(c->GetFontColor(), kNewsYellow);
      EXPECT_EQ(c->GetText(1), "Flash");
      EXPECT_EQ(c->GetFillColor(), kNewsCrimson);  // the second line's colour
      continue;
    }
    const ClipRect r = c->GetPositionRect();
    EXPECT_EQ(r.left, 500);
    EXPECT_EQ(r.top, 666);
    EXPECT_EQ(r.right, 5000);
    EXPECT_EQ(r.bottom, 6666);
    if (k == kBalloon) {
      EXPECT_EQ(c->GetBalloonTail(), 2);
      EXPECT_EQ(c->GetFillColor(), kTint);
    } else {
      EXPECT_EQ(c->GetFontColor(), kChooserOrange);
    }
  }
  if (!s.frameDropped) return;
  ASSERT_EQ(clips.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE), 1);
  const CClipBase* frame = clips.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE, 0);
  EXPECT_EQ(frame->m_nSubKind, IMAGE_SUBKIND_FRAME);
  EXPECT_EQ(frame->m_nEffectIndex, 0);
  // The click lands on a pixel: a step of the slider either side.
  EXPECT_NEAR(frame->m_nOpacity & 0xFFFF, kFrameTransparency, 1);
}

TEST(EditorCaptions, Step6_EachExportedCaptionIsAsTheEffectDrawsItsSavedClip) {
  if (!s.saved || s.width == 0) GTEST_SKIP() << "no export or no saved project";
  const fs::path file = s.home / "Output.MP4";
  CDefineEffect library(s.program.parent_path().string() + "/");
  ASSERT_EQ(library.LoadEffectLibrary(), 1);
  CProjectHandler handler("Vistrel(EN)");
  ASSERT_EQ(handler.LoadProject(s.savedProject.string()), 1);
  CClipGeneralManager clips;
  clips.AdoptProject(handler.LoadedClips());
  auto kinds = CaptionsByKind(clips);
  const CaptionRendering effect(s.renderer, s.program.parent_path(), library, s.width, s.height, kSecondGrey);
  Picture logo;
  ASSERT_TRUE(DecodePicture(file, kBetweenMs / 1000.0, s.width, s.height, s.out / "between-exported.rgb", &logo));
  for (const Later k : {kNews, kBalloon, kAction}) {
    if (!s.dropped[k]) continue;
    const char* name = kLater[k].name;
    Picture exported;
    ASSERT_TRUE(DecodePicture(file, MiddleOf(k) / 1000.0, s.width, s.height,
                              s.out / (std::string(name) + "-exported.rgb"), &exported));
    Difference same, wrong;
    ASSERT_TRUE(effect.Compare(*kinds[kLater[k].subKind], MiddleOf(k), exported, logo, s.out / name, &same, &wrong))
        << name;
    std::printf("%s: %.1f levels from the effect's own rendering over %d pixels (%.1f when moved)\n", name, same.mean,
                same.pixels, wrong.mean);
    // The encoder's loss blurs edges by a few levels on average; a caption
    // moved, recoloured or missing differs by several times that.
    EXPECT_GT(same.pixels, 100) << name << ": the effect drew nothing";
    EXPECT_LT(same.mean, 12) << name;
    EXPECT_GT(wrong.mean, 2 * same.mean) << name << ": the comparison cannot tell a wrong place";
  }
}

TEST(EditorCaptions, Step7_ReopenedTheProjectShowsAndKeepsEveryCaption) {
  if (!s.saved) GTEST_SKIP() << "no saved project";
  ASSERT_TRUE(s.Start()) << "the program did not start again";
  const auto row = [&] { return ScreenArea(s.X(kTimelineX), s.Y(kCaptionY), 100, 1); };
  const auto empty = row();
  ASSERT_TRUE(s.ChooseFile(kProjectLoad, "Open File", s.savedProject));
  ASSERT_TRUE(WaitFor([&] { return row() != empty; }, 60)) << "no captions on the caption row";
  s.WaitUntilStill(kTimelinePage, 150);
  s.Shot("reopened");
  // The balloon, sought to, in its tint.
  if (s.dropped[kBalloon]) {
    EXPECT_TRUE(s.Seek(MiddleOf(kBalloon)));
    WaitFor([&] { return s.CountNear(GrabScreen(), kVideo, kTint, 40) > kShownPixels[kBalloon]; }, 20);
    const vs::Bitmap shot = s.Shot("reopened-preview-at-balloon");
    EXPECT_GT(s.CountNear(shot, kVideo, kTint, 40), kShownPixels[kBalloon]) << "the reopened balloon is not shown";
  }
  // The reopened program's clips, saved again, hold what the first save held.
  const fs::path again = s.home / "reopened.vpj";
  ASSERT_TRUE(s.SaveProject(again));
  EXPECT_TRUE(s.Quit()) << "the program did not end with 0";
  std::vector<std::string> values[2];
  for (int i = 0; i < 2; ++i) {
    CProjectHandler handler("Vistrel(EN)");
    ASSERT_EQ(handler.LoadProject((i == 0 ? s.savedProject : again).string()), 1);
    CClipGeneralManager clips;
    clips.AdoptProject(handler.LoadedClips());
    for (int c = 0; c < clips.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT); ++c)
      values[i].push_back(StampedValues(*clips.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT, c)));
    for (int c = 0; c < clips.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE); ++c)
      values[i].push_back(StampedValues(*clips.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE, c)));
  }
  EXPECT_EQ(values[1], values[0]);
  EXPECT_EQ(values[0].size(),
            static_cast<std::size_t>((s.frameDropped ? 2 : 1) + std::count(s.dropped.begin(), s.dropped.end(), true)));
}

}  // namespace
