// A new user installs an effect package with the editor on a real display
// (run under Xvfb with the SDL2 back-end), driven with xdotool. The editor
// runs from a program folder of the test's own (its effect folders copied,
// everything else linked), so the install never touches the build's.
// Through the install button and the desktop's file chooser the user opens
// the sample balloon package: its picture shows in the dialog; Install adds
// the balloon at the end of the balloon page, selected, with that page
// shown. After a restart the page still lists it. Dragged onto the caption
// row of a project of three photos, it shows in the preview and in the
// exported MP4's decoded frames. Copies of the sample shape package with
// bytes overwritten in its middle, and with bytes overwritten in the middle
// of its data picture, are refused with the damaged package's message and
// write nothing. The program folder's shape category starts
// empty (no shape tab): the sample shape package installed shows the tab
// and its page at once. A screenshot of each step is kept in the output
// folder and checked for key-coloured pixels.
//
// Environment: VISTREL_INSTALL_PROGRAM (the editor), VISTREL_INSTALL_OUT
// (screenshots, media, the program folder and the private home).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "clips/clip_photo.h"
#include "editor_session.h"
#include "clips/general_manager.h"
#include "files/effect_package.h"
#include "gfx/bitmap.h"
#include "main_window_places.h"
#include "media_clip.h"
#include "ui/toolkit/tests/x_screen.h"
#include "xdotool_driver.h"
#include "xdotool_user_actions.h"

namespace fs = std::filesystem;

namespace {

using namespace xvfb_user;
using namespace xvfb_user::main_window;

constexpr std::int32_t kPhotoMs = 4000;
constexpr const char* kPackage = "Bubble Balloon.eft";
constexpr const char* kShapePackage = "Diamond Shape.eft";
constexpr const char* kShapeClips = "effect_clip/image_clip/image_shape_clip";

// Places in the main window's client pixels (main_window_places.h for the
// rest).
constexpr int kInstall[2] = {413 + 10, 45 + 10};
constexpr int kBalloonTab[2] = {453 + 10 + 3 * 92 + 46, 89 + 10};
// The strip of the caption pages: (3, 11) to (495, 74) of the page, which
// stands under the group's tab row.
constexpr int kStrip[4] = {kListPageX + 3, kListPageY + 11, 492, 63};
// The install dialog (360 x 344): Open, Install, the picture inside its
// frame.
constexpr int kOpen[2] = {150 + 42, 236 + 14};
constexpr int kDeclare[2] = {86 + 42, 304 + 14};
constexpr int kPicture[2] = {39, 218};
constexpr int kVideo[4] = {10 + 10, 82 + 10, 420, 300};
// The photos are dark, so that the white balloon stands out.
constexpr COLORREF kWhite = 0xFFFFFF;

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The package's picture, as the dialog and the pick list show it.
struct Thumbnail {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Thumbnail ReadThumbnail(const std::string& package) {
  Thumbnail t;
  CEffectPackageReader reader;
  if (OpenEffectPackage(reader, package) != 0 || !reader.m_pBody->m_hThumbnail) return t;
  const ClipBitmap& b = *reader.m_pBody->m_hThumbnail;
  if (b.bitsPerPixel != 32) return t;
  t.width = b.width, t.height = b.height;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const std::uint8_t* p = &b.pixels[static_cast<std::size_t>(y) * b.Stride() + 4 * x];
      t.pixels.push_back(RGB(p[2], p[1], p[0]));
    }
  return t;
}

// Where the thumbnail shows whole inside a screen rectangle, checked on a
// grid of its pixels; {-1, -1} when nowhere.
std::pair<int, int> Find(const vs::Bitmap& shot, const Thumbnail& t, int left, int top, int width, int height) {
  for (int y = top; y + t.height <= top + height; ++y)
    for (int x = left; x + t.width <= left + width; ++x) {
      bool same = true;
      for (int sy = 2; same && sy < t.height - 2; sy += 6)
        for (int sx = 2; same && sx < t.width - 2; sx += 6) same = Near(shot.GetPixel(x + sx, y + sy), t.At(sx, sy), 8);
      if (same) return {x, y};
    }
  return {-1, -1};
}

struct Frame {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  int CountNear(COLORREF colour, int tolerance) const {
    int n = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) n += Near(RGB(rgb[i], rgb[i + 1], rgb[i + 2]), colour, tolerance);
    return n;
  }
};

Frame DecodeAt(const fs::path& file, double seconds, int width, int height) {
  Frame f;
  const fs::path raw = file.parent_path() / "frame.rgb";
  if (!Run("ffmpeg -loglevel error -y -ss " + std::to_string(seconds) + " -i '" + file.string() +
           "' -frames:v 1 -f rawvideo -pix_fmt rgb24 '" + raw.string() + "'"))
    return f;
  std::ifstream in(raw, std::ios::binary);
  f.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (f.rgb.size() == static_cast<std::size_t>(width) * height * 3) f.width = width, f.height = height;
  return f;
}

struct Session : EditorSession {
  Thumbnail balloon, diamond;
  fs::path damaged, damaged_picture;
  bool installed = false, dropped = false;

  int CountNear(const vs::Bitmap& shot, const int (&r)[4], COLORREF colour, int tolerance) const {
    int n = 0;
    for (const COLORREF c : Area(shot, X(r[0]), Y(r[1]), r[2], r[3])) n += Near(c, colour, tolerance);
    return n;
  }
  // Where the balloon's picture shows in the pick-list strip.
  std::pair<int, int> BalloonInStrip() const {
    return Find(GrabScreen(), balloon, X(kStrip[0]), Y(kStrip[1]) - 2, kStrip[2], kStrip[3] + 4);
  }
};

Session s;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_INSTALL_PROGRAM", "VISTREL_INSTALL_OUT"));
    s.program = PrivateProgramFolder(s.program, s.out / "program");
    s.balloon = ReadThumbnail((s.program.parent_path() / "effect_package" / kPackage).string());
    ASSERT_GT(s.balloon.width, 12);
    const fs::path shapes = s.program.parent_path() / "effect_package" / kShapePackage;
    s.diamond = ReadThumbnail(shapes.string());
    ASSERT_GT(s.diamond.width, 12);
    // A category without effects: no shape tab at start.
    fs::remove_all(s.program.parent_path() / kShapeClips);
    fs::create_directories(s.program.parent_path() / kShapeClips);
    // A copy of the shape package with 2,000 bytes in its middle overwritten.
    std::ifstream in(shapes, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4000u);
    std::uint32_t noise = 12345;
    for (std::size_t i = bytes.size() / 2 - 1000; i < bytes.size() / 2 + 1000; ++i)
      bytes[i] = static_cast<char>((noise = noise * 1103515245u + 12345u) >> 24);
    s.damaged = s.out / "Damaged Diamond.eft";
    std::ofstream(s.damaged, std::ios::binary) << bytes;
    // Another with 8 bytes in the middle of its .epn picture overwritten.
    {
      CEffectPackageReader intact;
      ASSERT_EQ(OpenEffectPackage(intact, shapes.string()), 0);
      ASSERT_EQ(intact.m_pBody->m_arrDataOffsets.size(), 1u);
      const std::size_t middle = intact.m_pBody->m_arrDataOffsets[0] + intact.m_pBody->m_arrDataSizes[0] / 2;
      std::string picture_damaged = intact.m_bytes;
      ASSERT_EQ(picture_damaged.size(), fs::file_size(shapes));
      for (std::size_t i = middle; i < middle + 8; ++i) picture_damaged[i] = static_cast<char>(picture_damaged[i] ^ 0x5A);
      s.damaged_picture = s.out / "Diamond With A Damaged Picture.eft";
      std::ofstream(s.damaged_picture, std::ios::binary) << picture_damaged;
    }
    const std::string m = s.media.string() + "/";
    CClipGeneralManager clips;
    for (const char* photo : {"0x203060", "0x602030", "0x206030"}) {
      const std::string path = m + photo + ".png";
      ASSERT_TRUE(Run("ffmpeg -loglevel error -y -f lavfi -i color=c=" + std::string(photo) +
                      ":size=320x240 -frames:v 1 '" + path + "'"));
      AddMediaClip(clips, new CClipPhoto, path, kPhotoMs);
    }
    ASSERT_TRUE(WriteProject(clips, s.out / "photos.vpj"));
  }
  void TearDown() override { s.End(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

TEST(PackageInstall, Step1_TheSamplePackageIsChosenShownAndInstalled) {
  ASSERT_TRUE(s.Start());
  s.Shot("started");
  EXPECT_EQ(s.BalloonInStrip().first, -1);
  const std::string dialog = s.OpenWindow(kInstall, "Vistrel", 360, 344);
  ASSERT_FALSE(dialog.empty()) << "the install button opened no dialog";
  const Geometry d = GeometryOf(dialog);
  Sleep(500);
  s.Shot("install-dialog");
  const fs::path package = s.program.parent_path() / "effect_package" / kPackage;
  const int open[2] = {d.x - s.g.x + kOpen[0], d.y - s.g.y + kOpen[1]};
  ASSERT_TRUE(s.ChooseFile(open, "Open File", package));
  ASSERT_TRUE(WaitFor([&] { return Find(GrabScreen(), s.balloon, d.x + kPicture[0] - 2, d.y + kPicture[1] - 2,
                                        s.balloon.width + 4, s.balloon.height + 4).first >= 0; }, 20))
      << "the package's picture does not show in its frame";
  Sleep(300);
  s.Shot("package-shown");
  ClickAt(d.x + kDeclare[0], d.y + kDeclare[1]);
  ASSERT_TRUE(WaitFor([&] { return VisibleWindow("Vistrel", 360, 344).empty(); }, 20)) << "the dialog stayed";
  ASSERT_TRUE(WaitFor([&] { return s.BalloonInStrip().first >= 0; }, 20)) << "the balloon page does not list it";
  Sleep(500);
  const vs::Bitmap shot = s.Shot("installed");
  // The new item is the fourth of the strip, and selected: its slot's frame
  // is drawn in the focus colour round it.
  const auto at = s.BalloonInStrip();
  EXPECT_GT(at.first, s.X(kStrip[0]) + 3 * 85) << "not after the three balloons installed with the program";
  int framed = 0;
  for (int x = at.first; x < at.first + s.balloon.width; ++x)
    framed += !Near(shot.GetPixel(x, at.second - 1), 0x111111, 8) || !Near(shot.GetPixel(x, at.second + s.balloon.height), 0x111111, 8);
  EXPECT_GT(framed, s.balloon.width / 2) << "the new item is not shown selected";
  EXPECT_TRUE(fs::exists(s.program.parent_path() / "effect_clip/text_clip/text_balloon_clip/text_balloon_90.lca"));
  s.installed = true;
}

TEST(PackageInstall, Step2_TheBalloonIsListedAfterARestart) {
  if (!s.installed) GTEST_SKIP() << "nothing installed";
  ASSERT_TRUE(s.Quit());
  ASSERT_TRUE(s.Start());
  s.Click(kTextGroup);
  Sleep(800);
  s.Click(kBalloonTab);
  ASSERT_TRUE(WaitFor([&] { return s.BalloonInStrip().first >= 0; }, 20)) << "the balloon is gone after a restart";
  s.Shot("restarted-balloons");
}

TEST(PackageInstall, Step3_TheBalloonDraggedOntoTheCaptionRowShowsInThePreview) {
  if (!s.installed) GTEST_SKIP() << "nothing installed";
  const auto row = [&] { return ScreenArea(s.X(kTimelineX), s.Y(kCaptionY), 300, 1); };
  const auto main_row = [&] { return ScreenArea(s.X(kTimelineX), s.Y(kMainY), 100, 1); };
  const auto empty = main_row();
  ASSERT_TRUE(s.ChooseFile(kProjectLoad, "Open File", s.out / "photos.vpj"));
  ASSERT_TRUE(WaitFor([&] { return main_row() != empty; }, 60)) << "no photos on the main row";
  Sleep(800);
  s.Click(kTextGroup);
  Sleep(500);
  s.Click(kBalloonTab);
  std::pair<int, int> at;
  ASSERT_TRUE(WaitFor([&] { return (at = s.BalloonInStrip()).first >= 0; }, 20));
  const int from_x = at.first + s.balloon.width / 2, from_y = at.second + s.balloon.height / 2;
  const int to_x = s.X(kTimelineX + 30), to_y = s.Y(kCaptionY);
  const auto before = row();
  MoveTo(from_x, from_y);
  Sleep(100);
  Xdotool({"mousedown", "1"});
  for (int step = 1; step <= 8; ++step) MoveTo(from_x + (to_x - from_x) * step / 8, from_y + (to_y - from_y) * step / 8);
  Sleep(200);
  Xdotool({"mouseup", "1"});
  ASSERT_TRUE(WaitFor([&] { return row() != before; }, 20)) << "nothing landed on the caption row";
  Sleep(800);
  s.Shot("balloon-dropped");
  s.dropped = true;
  // The preview sought into the balloon (from the project's start, at the
  // timeline's 5 pixels a second).
  s.Click({kTimelineX + 10, kRulerY});
  WaitFor([&] { return s.CountNear(GrabScreen(), kVideo, kWhite, 16) > 400; }, 20);
  Sleep(300);
  const vs::Bitmap shot = s.Shot("preview-at-balloon");
  EXPECT_GT(s.CountNear(shot, kVideo, kWhite, 16), 400) << "no white balloon in the preview";
}

TEST(PackageInstall, Step4_TheExportedMp4ShowsTheBalloon) {
  if (!s.dropped) GTEST_SKIP() << "no balloon on the timeline";
  ASSERT_TRUE(s.ExportMp4("wizard-mp4")) << "the export did not end";
  const fs::path file = s.home / "Output.MP4";
  ASSERT_TRUE(fs::exists(file)) << file;
  s.Shot("exported");
  int width = 0, height = 0;
  FILE* probe = popen(
      ("ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=p=0:s=x '" + file.string() + "'")
          .c_str(),
      "r");
  char buffer[64] = {};
  if (probe) {
    if (!std::fgets(buffer, sizeof buffer, probe)) buffer[0] = 0;
    pclose(probe);
  }
  ASSERT_EQ(std::sscanf(buffer, "%dx%d", &width, &height), 2) << buffer;
  // White beyond what the frame shows without the balloon (the logo).
  const Frame inside = DecodeAt(file, 2.0, width, height);
  ASSERT_EQ(inside.width, width);
  const Frame after = DecodeAt(file, 10.0, width, height);
  ASSERT_EQ(after.width, width);
  EXPECT_GT(inside.CountNear(kWhite, 24) - after.CountNear(kWhite, 24), width * height / 50)
      << "no white balloon in the exported picture, or it outlasts its clip";
}

// The install dialog opened with the install button; its geometry, or
// none when it did not come.
bool OpenInstallDialog(Geometry* d) {
  const std::string dialog = s.OpenWindow(kInstall, "Vistrel", 360, 344);
  if (dialog.empty()) return false;
  *d = GeometryOf(dialog);
  Sleep(500);
  return true;
}

TEST(PackageInstall, Step5_DamagedPackagesAreRefusedAndWriteNothing) {
  if (s.Ended()) {
    ASSERT_TRUE(s.Start());
  }
  const struct {
    const fs::path* package;
    std::string step;
  } damaged[] = {{&s.damaged, "damaged-package"}, {&s.damaged_picture, "damaged-data-picture"}};
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.step);
    Geometry d;
    ASSERT_TRUE(OpenInstallDialog(&d)) << "the install button opened no dialog";
    const int open[2] = {d.x - s.g.x + kOpen[0], d.y - s.g.y + kOpen[1]};
    ASSERT_TRUE(s.ChooseFile(open, "Open File", *c.package));
    ASSERT_TRUE(s.AnswerMessageBox(c.step + "-refused")) << "no message for a damaged package";
    // No picture in the frame, and Install does nothing: the dialog stays.
    EXPECT_EQ(Find(GrabScreen(), s.diamond, d.x + kPicture[0] - 2, d.y + kPicture[1] - 2, s.diamond.width + 4,
                   s.diamond.height + 4)
                  .first,
              -1);
    ClickAt(d.x + kDeclare[0], d.y + kDeclare[1]);
    Sleep(800);
    EXPECT_FALSE(VisibleWindow("Vistrel", 360, 344).empty());
    EXPECT_TRUE(s.MessageBox().empty()) << "Install did something";
    s.Shot(c.step + "-not-installed");
    Keys({"Escape"});
    ASSERT_TRUE(WaitFor([] { return VisibleWindow("Vistrel", 360, 344).empty(); }, 10));
    EXPECT_TRUE(fs::is_empty(s.program.parent_path() / kShapeClips)) << "a damaged package wrote a clip file";
    EXPECT_FALSE(fs::exists(s.program.parent_path() / "effect_data/image_data/image_shape_data/diamond.epn"));
  }
}

TEST(PackageInstall, Step6_AShapeInstalledIntoTheEmptyCategoryShowsItsTabAtOnce) {
  Geometry d;
  ASSERT_TRUE(OpenInstallDialog(&d)) << "the install button opened no dialog";
  const int open[2] = {d.x - s.g.x + kOpen[0], d.y - s.g.y + kOpen[1]};
  ASSERT_TRUE(s.ChooseFile(open, "Open File", s.program.parent_path() / "effect_package" / kShapePackage));
  ASSERT_TRUE(WaitFor([&] { return Find(GrabScreen(), s.diamond, d.x + kPicture[0] - 2, d.y + kPicture[1] - 2,
                                        s.diamond.width + 4, s.diamond.height + 4).first >= 0; }, 20));
  s.Shot("shape-package-shown");
  ClickAt(d.x + kDeclare[0], d.y + kDeclare[1]);
  ASSERT_TRUE(WaitFor([&] { return VisibleWindow("Vistrel", 360, 344).empty(); }, 20)) << "the dialog stayed";
  const auto listed = [] {
    return Find(GrabScreen(), s.diamond, s.X(kListPageX), s.Y(kListPageY) - 20, 496, 240).first >= 0;
  };
  ASSERT_TRUE(WaitFor(listed, 20)) << "the new shape does not show without a restart";
  Sleep(500);
  s.Shot("shape-tab-shown");
  EXPECT_TRUE(fs::exists(s.program.parent_path() / kShapeClips / "image_shape_90.ica"));
}

}  // namespace
