// A new user puts a caption on a video with the editor on a real display
// (run under Xvfb with the SDL2 back-end), driven with xdotool: a project of
// two movies made here with ffmpeg is opened through the desktop's file
// chooser; on the caption group's basic page the user picks a Japanese face
// from the font list, a size, bold, the font colour from the colour
// palette, no shadow, an opaque box, and types "Hello 世界"; the caption is
// dragged onto the timeline's caption row, and a frame, its transparency
// set on the image group's frame page, onto the image row; the preview,
// sought to their time, shows them in the chosen colours; the project is
// exported to MP4 through the save wizard and the file's pictures decoded;
// it is saved through the desktop's chooser, the program closed, and the
// saved caption and frame read back with every stamped value. A screenshot of each step is kept in the output
// folder and checked for key-coloured pixels.
//
// Environment: VISTREL_CAPTIONS_PROGRAM (the editor), VISTREL_CAPTIONS_OUT
// (screenshots, media, the projects and the private home).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "clips/clip_movie.h"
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

constexpr std::int32_t kMovieMs = 4000;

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
// The colour palette: its cells (15 pixels, 20 apart from (14, 52)), and
// its "no colour" button.
constexpr int kPaletteCell = 10;  // 0x0000CD: a strong red
constexpr COLORREF kPaletteRed = 0x0000CD;
constexpr int kPaletteNone[2] = {9 + 50, 142 + 14};
constexpr int kPaletteBoxCell = 4;  // 0x71B25E: a green
constexpr COLORREF kPaletteGreen = 0x71B25E;

// One picture of a video file at a time, decoded by ffmpeg.
struct Frame {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  COLORREF At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
  int CountNear(COLORREF colour, int tolerance) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const COLORREF c = At(x, y);
        n += std::abs(GetRValue(c) - GetRValue(colour)) <= tolerance &&
             std::abs(GetGValue(c) - GetGValue(colour)) <= tolerance &&
             std::abs(GetBValue(c) - GetBValue(colour)) <= tolerance;
      }
    return n;
  }
  // The rows where most pixels are near the colour.
  std::pair<int, int> BandOf(COLORREF colour, int tolerance) const {
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y) {
      int n = 0;
      for (int x = 0; x < width; ++x) {
        const COLORREF c = At(x, y);
        n += std::abs(GetRValue(c) - GetRValue(colour)) <= tolerance &&
             std::abs(GetGValue(c) - GetGValue(colour)) <= tolerance &&
             std::abs(GetBValue(c) - GetBValue(colour)) <= tolerance;
      }
      if (n > width / 2) {
        if (first < 0) first = y;
        last = y;
      }
    }
    return {first, last};
  }
};

Frame DecodeAt(const fs::path& file, double seconds, int width, int height) {
  Frame f;
  const fs::path raw = file.parent_path() / "frame.rgb";
  if (!RunCommand("ffmpeg -loglevel error -y -ss " + std::to_string(seconds) + " -i '" + file.string() +
           "' -frames:v 1 -f rawvideo -pix_fmt rgb24 '" + raw.string() + "'"))
    return f;
  std::ifstream in(raw, std::ios::binary);
  f.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (f.rgb.size() == static_cast<std::size_t>(width) * height * 3) {
    f.width = width;
    f.height = height;
  }
  return f;
}

struct Session : EditorSession {
  bool projectOpen = false, captionDropped = false, frameDropped = false;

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
    Sleep(200);
    Shot(step);
    ClickAt(p.x + pick_x, p.y + pick_y);
    return WaitFor([&] { return VisibleWindow("Vistrel", 224, 180).empty(); }, 10);
  }
};

Session s;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_CAPTIONS_PROGRAM", "VISTREL_CAPTIONS_OUT"))
        << "VISTREL_CAPTIONS_PROGRAM and VISTREL_CAPTIONS_OUT are needed";
    // Two movies in greys, so that the caption's colours stand out.
    const std::string ff = "ffmpeg -loglevel error -y ";
    const std::string m = s.media.string() + "/";
    for (const char* movie : {"first.mp4", "second.mp4"})
      ASSERT_TRUE(RunCommand(ff + "-f lavfi -i color=c=" + (movie[0] == 'f' ? "0x606060" : "0x909090") +
                      ":size=320x240:rate=25 -f lavfi -i sine=frequency=440 -t 4 -pix_fmt yuv420p -c:v libx264 "
                      "-c:a aac -shortest '" +
                      m + movie + "'"));
    CClipGeneralManager clips;
    AddMediaClip(clips, new CClipMovie, m + "first.mp4", kMovieMs);
    AddMediaClip(clips, new CClipMovie, m + "second.mp4", kMovieMs);
    clips.m_Premier.RelayoutMainTrack();
    ASSERT_EQ(CProjectHandler("Vistrel(EN)").SaveProject((s.out / "two.vpj").string(), clips), 1);
  }
  void TearDown() override { s.End(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

TEST(EditorCaptions, Step1_TheEditorStartsAndOpensTwoMovies) {
  ASSERT_TRUE(s.Start());
  const auto row = [&] { return Area(GrabScreen(), s.X(kTimelineX), s.Y(kMainY), 100, 1); };
  const auto empty = row();
  ASSERT_TRUE(s.ChooseFile(kProjectLoad, "Open File", s.out / "two.vpj"));
  ASSERT_TRUE(WaitFor([&] { return row() != empty; }, 60)) << "no clips on the main row";
  Sleep(500);
  s.Shot("project-opened");
  s.projectOpen = true;
}

TEST(EditorCaptions, Step2_ABasicCaptionIsStyledAndDraggedOntoTheCaptionRow) {
  if (!s.projectOpen) GTEST_SKIP() << "no project open";
  s.Click(kTextGroup);
  Sleep(800);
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
    const auto below = [&] { return Area(GrabScreen(), s.X(entry[0]), s.Y(list[1] + 12), 60, 100); };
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
    Sleep(400);
    MoveTo(s.X(entry[0]), s.Y(entry[1]));
    Sleep(200);
    s.Shot(step);
    s.Click(entry);
    WaitFor([&] { return below() == closed; }, 10);
    Sleep(500);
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
  // The list just closed; a loaded program takes a moment to be ready.
  Sleep(800);
  s.Click(kBold);
  Sleep(500);
  ASSERT_TRUE(s.UsePalette(kFontColour, 14 + (kPaletteCell % 10) * 20 + 7, 52 + (kPaletteCell / 10) * 20 + 7,
                           "font-colour-palette"));
  ASSERT_TRUE(s.UsePalette(kShadowColour, kPaletteNone[0], kPaletteNone[1], "shadow-none"));
  ASSERT_TRUE(s.UsePalette(kBoxColour, 14 + kPaletteBoxCell * 20 + 7, 52 + 7, "box-colour-palette"));
  // The opacity slider's thumb dragged to its left end: an opaque box.
  // The palette had the keyboard and the pointer: the main window again.
  Xdotool({"windowfocus", "--sync", s.window});
  Sleep(800);
  MoveTo(s.X(kSliderLeft + 115 / 2), s.Y(kSliderY));
  Sleep(500);
  Xdotool({"mousedown", "1"});
  Sleep(200);
  for (int x = kSliderLeft + 50; x >= kSliderLeft - 20; x -= 10) {
    MoveTo(s.X(x), s.Y(kSliderY));
    Sleep(60);
  }
  Xdotool({"mouseup", "1"});
  Sleep(200);
  s.Click(kText);
  Sleep(300);
  // The keyboard gets keys for 世 and 界 (xdotool would lend one for a
  // moment only, which a loaded program may read too late).
  MapSpareKeys("世界");
  Xdotool({"type", "--delay", "80", "Hello 世界"});
  Sleep(500);
  s.Shot("caption-styled");
  // The first basic caption dragged onto the caption row, inside the project.
  const int drop_x = kTimelineX + kDropX;
  const auto row = [&] { return Area(GrabScreen(), s.X(kTimelineX), s.Y(kCaptionY), 300, 1); };
  const auto before = row();
  MoveTo(s.X(kFirstItem[0]), s.Y(kFirstItem[1]));
  Sleep(100);
  Xdotool({"mousedown", "1"});
  for (int step = 1; step <= 8; ++step)
    MoveTo(s.X(kFirstItem[0] + (drop_x - kFirstItem[0]) * step / 8),
           s.Y(kFirstItem[1] + (kCaptionY - kFirstItem[1]) * step / 8));
  Sleep(200);
  Xdotool({"mouseup", "1"});
  ASSERT_TRUE(WaitFor([&] { return row() != before; }, 20)) << "nothing landed on the caption row";
  Sleep(800);
  s.Shot("caption-dropped");
  s.captionDropped = true;
}

TEST(EditorCaptions, Step2b_AFrameWithItsTransparencyIsDraggedOntoTheImageRow) {
  if (!s.captionDropped) GTEST_SKIP() << "no caption on the timeline";
  s.Click(kImageGroup);
  Sleep(800);
  s.Click(kFrameTab);
  Sleep(800);
  s.Shot("frame-page");
  // The slider's thumb put at 40 with a click, then the first frame picked
  // and dragged onto the image row (it lands at the play cursor).
  const int room = kFrameSliderWidth - kSliderThumb;
  ClickAt(s.X(kFrameSliderLeft + kSliderThumb / 2 + room * kFrameTransparency / 100), s.Y(kFrameSliderY));
  Sleep(500);
  const int imageY = kTimelineY + 86, drop_x = kTimelineX + kDropX;
  const auto row = [&] { return Area(GrabScreen(), s.X(kTimelineX), s.Y(imageY), 300, 1); };
  const auto before = row();
  MoveTo(s.X(kFirstFrame[0]), s.Y(kFirstFrame[1]));
  Sleep(100);
  Xdotool({"mousedown", "1"});
  for (int step = 1; step <= 8; ++step)
    MoveTo(s.X(kFirstFrame[0] + (drop_x - kFirstFrame[0]) * step / 8),
           s.Y(kFirstFrame[1] + (imageY - kFirstFrame[1]) * step / 8));
  Sleep(200);
  Xdotool({"mouseup", "1"});
  ASSERT_TRUE(WaitFor([&] { return row() != before; }, 20)) << "nothing landed on the image row";
  Sleep(800);
  s.Shot("frame-dropped");
  s.frameDropped = true;
}

TEST(EditorCaptions, Step3_ThePreviewSoughtToTheCaptionShowsItInItsColours) {
  if (!s.captionDropped) GTEST_SKIP() << "no caption on the timeline";
  // A click on the ruler inside the caption (it lies from the project's
  // start: 2 s in at the timeline's 5 pixels a second).
  s.Click({kTimelineX + 10, kRulerY});
  WaitFor([&] { return s.CountNear(GrabScreen(), kVideo, kPaletteGreen) > 200; }, 20);
  Sleep(300);
  const vs::Bitmap shot = s.Shot("preview-at-caption");
  EXPECT_GT(s.CountNear(shot, kVideo, kPaletteGreen), 200) << "no box in the chosen colour";
  EXPECT_GT(s.CountNear(shot, kVideo, kPaletteRed, 40), 30) << "no text in the chosen colour";
  if (s.frameDropped) {
    EXPECT_GT(s.CountNear(shot, kVideo, kFrameOverGrey, 30), 200) << "no frame at its transparency";
  }
}

TEST(EditorCaptions, Step4_TheExportedMp4ShowsTheCaptionInItsColoursAndPlace) {
  if (!s.captionDropped) GTEST_SKIP() << "no caption on the timeline";
  ASSERT_TRUE(s.ExportMp4("wizard-mp4")) << "the export did not end";
  const fs::path file = s.home / "Output.MP4";
  ASSERT_TRUE(fs::exists(file)) << file;
  s.Shot("exported");
  std::string size_text;
  FILE* probe = popen(
      ("ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=p=0:s=x '" + file.string() + "'")
          .c_str(),
      "r");
  char buffer[64] = {};
  if (probe) {
    if (std::fgets(buffer, sizeof buffer, probe)) size_text = buffer;
    pclose(probe);
  }
  int width = 0, height = 0;
  ASSERT_EQ(std::sscanf(size_text.c_str(), "%dx%d", &width, &height), 2) << size_text;
  // Inside the caption: the box across the frame's middle in the chosen
  // green, the text on it in the chosen red; the second movie's time has
  // no caption.
  const Frame inside = DecodeAt(file, 2.0, width, height);
  ASSERT_EQ(inside.width, width);
  const auto band = inside.BandOf(kPaletteGreen, 40);
  ASSERT_GE(band.first, 0) << "no box band in the chosen colour";
  const int middle = (band.first + band.second) / 2;
  EXPECT_NEAR(middle, height / 2, height / 10) << "the box is not centred where the caption was placed";
  EXPECT_GT(inside.CountNear(kPaletteRed, 60), width * height / 400) << "no text in the chosen colour";
  if (s.frameDropped) {
    const COLORREF band = inside.At(12 * width / 320, height / 4);
    std::printf("frame band %d,%d,%d\n", GetRValue(band), GetGValue(band), GetBValue(band));
    EXPECT_NEAR(GetRValue(band), GetRValue(kFrameOverGrey), 25);
    EXPECT_NEAR(GetGValue(band), GetGValue(kFrameOverGrey), 25);
    EXPECT_NEAR(GetBValue(band), GetBValue(kFrameOverGrey), 25);
  }
  const Frame after = DecodeAt(file, 6.0, width, height);
  ASSERT_EQ(after.width, width);
  EXPECT_LT(after.CountNear(kPaletteGreen, 40), width) << "the caption outlasts its clip";
}

TEST(EditorCaptions, Step5_TheSavedProjectKeepsEveryStampedValue) {
  if (!s.captionDropped) GTEST_SKIP() << "no caption on the timeline";
  const fs::path saved = s.home / "captioned.vpj";
  ASSERT_TRUE(s.ChooseFile(kProjectSave, "Save File", saved));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(saved); }, 20));
  EXPECT_TRUE(s.Quit()) << "the program did not end with 0";

  CProjectHandler handler("Vistrel(EN)");
  ASSERT_EQ(handler.LoadProject(saved.string()), 1);
  CClipGeneralManager clips;
  clips.AdoptProject(handler.LoadedClips());
  ASSERT_EQ(clips.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT), 1);
  const auto* caption = dynamic_cast<const CClipText*>(clips.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT, 0));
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
  if (!s.frameDropped) return;
  ASSERT_EQ(clips.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE), 1);
  const CClipBase* frame = clips.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE, 0);
  EXPECT_EQ(frame->m_nSubKind, IMAGE_SUBKIND_FRAME);
  EXPECT_EQ(frame->m_nEffectIndex, 0);
  // The click lands on a pixel: a step of the slider either side.
  EXPECT_NEAR(frame->m_nOpacity & 0xFFFF, kFrameTransparency, 1);
}

}  // namespace
