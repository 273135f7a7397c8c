// A new user exports a video from the editor on a real display (run under
// Xvfb with the SDL2 back-end), driven with xdotool: a project of media made
// here with ffmpeg is opened through the desktop's file chooser, Save opens
// the save wizard, the settings page's six choices are made with the mouse
// and the keyboard, and the progress page is watched while the file is
// encoded (the follower's picture, the percentage and the time left change
// on the screen). The first export (WMV) ends with the finish choice that
// closes the wizard, the second (MP4, other choices) with the one that
// closes the program. FFmpeg then decodes each file and reads its streams,
// frame size, frame rate and length back. Between them, an export with the
// H.264 encoder's class registered to a planted stand-in module that cannot
// be loaded fails: the message box names the failed step, and the program's
// log (its standard error stream, kept in the output folder) holds the
// step's line and its cause. The steps share one session; a screenshot of
// each is kept in the output folder and checked for key-coloured pixels.
//
// Environment: VISTREL_EXPORT_PROGRAM (the editor), VISTREL_EXPORT_OUT
// (screenshots, media, the project and the private home the files go to).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "clips/general_manager.h"
#include "gfx/bitmap.h"
#include "editor_session.h"
#include "gfx/dc.h"
#include "main_window_places.h"
#include "media_clip.h"
#include "shell_command.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/lang_text.h"
#include "ui/toolkit/tests/x_screen.h"
#include "xdotool_driver.h"
#include "xdotool_user_actions.h"

// Xlib's Status macro would rename the registry's Status().
#undef Status
#include "engine_client/tests/planted_class.h"

namespace fs = std::filesystem;

namespace {

using namespace xvfb_user;

// The project: a movie and then a photo, a minute in all.
constexpr std::int32_t kMovieMs = 58000, kPhotoMs = 2000;

using namespace main_window;
using namespace save_wizard;

// The settings page's six combos (format, frame size, frame rate, key-frame
// interval, video and audio bit rate): faces 150 pixels wide at x 200.
constexpr int kComboTops[6] = {32, 104, 134, 164, 194, 266};
// The progress page: the follower's picture, the percentage, the time left
// and the three finish choices.
struct Rect {
  int x, y, width, height;
};
constexpr Rect kPicture{kPageX + 34, kPageY + 8, 320, 240};
constexpr Rect kPercent{kPageX + 100, kPageY + 353, 75, 13};
constexpr Rect kRemaining{kPageX + 285, kPageY + 353, 50, 13};
constexpr int kFinish[3][2] = {{kPageX + 20 + 56, kPageY + 288 + 12},
                               {kPageX + 138 + 56, kPageY + 288 + 12},
                               {kPageX + 256 + 56, kPageY + 288 + 12}};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Watches the progress page from its own connection to the X server, often
// enough to see every redraw of the page: the pictures of the follower's
// window while the encode is under way (a time left shown, the percentage
// not yet its last), the distinct percentages, and whether a time left was
// ever drawn. A screenshot of the wizard is kept for each new percentage
// (the first few).
class ProgressWatch {
 public:
  ProgressWatch(int x, int y, fs::path shots, std::string name)
      : x_(x), y_(y), shots_(std::move(shots)), name_(std::move(name)), thread_([this] { Watch(); }) {}
  ~ProgressWatch() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Call after Stop.
  std::size_t PicturesWhileEncoding() const {
    std::set<std::size_t> pictures;
    for (const Seen& seen : seen_)
      if (seen.timeLeft && seen.percentage != seen_.back().percentage) pictures.insert(seen.picture);
    return pictures.size();
  }
  std::size_t Percentages() const { return percentages_.size(); }
  bool TimeLeftShown() const { return timeLeft_; }
  int KeyColouredShots() const { return keyColoured_; }
  int Shots() const { return saved_; }

 private:
  static constexpr int kWidth = 440, kHeight = 500;
  std::size_t Hash(XImage* image, const Rect& r) const {
    std::size_t h = 1469598103934665603u;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) h = (h ^ XGetPixel(image, x, y)) * 1099511628211u;
    return h;
  }
  // Dark pixels: the page draws its texts in black on light grey.
  static int Ink(XImage* image, const Rect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) ++n;
      }
    return n;
  }
  void Keep(XImage* image) {
    vs::Bitmap shot = vs::Bitmap::Create(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        shot.SetPixel(x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
      }
    shot.SavePng((shots_ / (name_ + "-progress-" + std::to_string(++saved_) + ".png")).string());
    if (KeyColoured(shot) != 0) ++keyColoured_;
  }
  void Watch() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    while (!stop_) {
      XImage* image =
          XGetImage(display, DefaultRootWindow(display), x_, y_, kWidth, kHeight, AllPlanes, ZPixmap);
      if (image) {
        const Seen seen{Hash(image, kPicture), Hash(image, kPercent), Ink(image, kRemaining) > 10};
        seen_.push_back(seen);
        const bool newPercentage = percentages_.insert(seen.percentage).second;
        if (seen.timeLeft) timeLeft_ = true;
        if (newPercentage && saved_ < 6) Keep(image);
        XDestroyImage(image);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XCloseDisplay(display);
  }

  const int x_, y_;
  const fs::path shots_;
  const std::string name_;
  struct Seen {
    std::size_t picture, percentage;
    bool timeLeft;
  };
  std::vector<Seen> seen_;
  std::set<std::size_t> percentages_;
  std::atomic<bool> stop_{false}, timeLeft_{false};
  int saved_ = 0, keyColoured_ = 0;
  std::thread thread_;
};

// The editor's session shared by the steps.
struct Session : EditorSession {
  bool projectOpen = false;

  fs::path Log() const { return out / "editor.log"; }
};

Session s;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    // A new user: a home of its own, without a desktop folder, so the
    // wizard offers its files there.
    ASSERT_TRUE(s.Prepare("VISTREL_EXPORT_PROGRAM", "VISTREL_EXPORT_OUT"))
        << "VISTREL_EXPORT_PROGRAM and VISTREL_EXPORT_OUT are needed";
    const std::string ff = "ffmpeg -loglevel error -y ";
    const std::string m = s.media.string() + "/";
    // A movie whose every picture differs (its hue turns) with a tone,
    // and a photo, in colours away from the skin's key colour. The movie
    // is long enough for the encode to last a few seconds, so the screen
    // shows the follower's picture moving while it runs.
    ASSERT_TRUE(RunCommand(ff + "-f lavfi -i 'color=c=0x2070A0:size=160x120:rate=25,hue=H=t*2' -f lavfi -i sine=frequency=440 -t " +
                    std::to_string(kMovieMs / 1000) + " -pix_fmt yuv420p -c:v libx264 -c:a aac -shortest '" + m + "kite.mp4'"));
    ASSERT_TRUE(RunCommand(ff + "-f lavfi -i color=c=0xC06030:size=160x120 -frames:v 1 '" + m + "sand.jpg'"));
    CClipGeneralManager clips;
    auto add = [&](CClipBase* c, const char* file, std::int32_t length) { AddMediaClip(clips, c, m + file, length); };
    add(new CClipMovie, "kite.mp4", kMovieMs);
    add(new CClipPhoto, "sand.jpg", kPhotoMs);
    ASSERT_TRUE(WriteProject(clips, s.out / "kite.vpj"));
  }
  void TearDown() override { s.End(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// One export as the user makes it.
struct Preset {
  const char* name;
  std::array<int, 6> choices;  // the entry chosen in each combo, counted from the top
  int finish;                  // the finish choice clicked (0 close the wizard, 1 close the program)
  const char* file;
  std::string streams;  // what ffprobe reads back
  int frames;           // decoded pictures of the whole project
};

// Opens the save wizard and makes the preset's six choices on its settings
// page; *wizard is the wizard's window.
void ChooseThroughTheWizard(const Preset& p, std::string* wizardOut) {
  s.Shot(std::string(p.name) + "-before");
  std::string& wizard = *wizardOut;
  wizard = s.OpenWindow(kSaveVideo, "Vistrel", kWidth, kHeight);
  ASSERT_FALSE(wizard.empty()) << "Save opened no wizard";
  const Geometry w = GeometryOf(wizard);
  WaitUntilDrawn(w.x, w.y, w.width, w.height);
  const auto page = [&] { return ScreenArea(w.x + kPageX, w.y + kPageY, 388, 377); };
  const auto index = page();
  s.Shot(std::string(p.name) + "-wizard-index");
  ClickAt(w.x + kVideoFileChoice[0], w.y + kVideoFileChoice[1]);
  ASSERT_TRUE(WaitFor([&] { return page() != index; }, 20)) << "the video-file choice showed no settings page";
  ASSERT_TRUE(VisibleWindow("Vistrel", 360, 190).empty()) << "a message box instead of the settings page";
  WaitUntilPainted(w.x + kPageX, w.y + kPageY, 388, 377);
  s.Shot(std::string(p.name) + "-wizard-settings");
  // Each combo: its list opened with a click, the top entry reached with Up,
  // then Down to the wanted one, Enter.
  Xdotool({"windowfocus", "--sync", wizard});
  for (int i = 0; i < 6; ++i) {
    const std::string list = ClickForNewWindow(w.x + kPageX + 200 + 75, w.y + kPageY + kComboTops[i] + 8);
    if (list.empty()) {
      Sleep(300);
    } else {
      const Geometry l = GeometryOf(list);
      WaitUntilDrawn(l.x, l.y, l.width, l.height);
    }
    std::vector<std::string> keys{"key", "--delay", "20"};
    keys.insert(keys.end(), 8, "Up");
    keys.insert(keys.end(), p.choices[i], "Down");
    Xdotool(keys);
    if (i == 0) s.Shot(std::string(p.name) + "-format-list");
    Keys({"Return"});
    if (list.empty() || !WaitFor([&] { return !Shown(list); }, 10)) Sleep(200);
    WaitUntilPainted(w.x + kPageX, w.y + kPageY, 388, 377);
  }
  const vs::Bitmap made = s.Shot(std::string(p.name) + "-choices-made");
  // Each face shows its choice: dark text on its white field.
  for (int i = 0; i < 6; ++i) {
    int ink = 0;
    for (const COLORREF c : Area(made, w.x + kPageX + 204, w.y + kPageY + kComboTops[i] + 2, 120, 14))
      ink += GetRValue(c) < 0x60 && GetGValue(c) < 0x60 && GetBValue(c) < 0x60;
    EXPECT_GT(ink, 10) << "combo " << i << " shows no choice";
  }
}

// Saves the project through the wizard with the preset and watches its
// progress page until the finish choice has acted.
void ExportThroughTheWizard(const Preset& p) {
  std::string wizard;
  ChooseThroughTheWizard(p, &wizard);
  if (::testing::Test::HasFatalFailure()) return;
  const Geometry w = GeometryOf(wizard);
  ProgressWatch watch(w.x, w.y, s.out, p.name);
  ClickAt(w.x + kNext[0], w.y + kNext[1]);
  if (p.finish != 0) ClickAt(w.x + kFinish[p.finish][0], w.y + kFinish[p.finish][1]);
  if (p.finish == 0) {
    EXPECT_TRUE(WaitWindowGone("Vistrel", 440, 500, 60)) << "the wizard did not close after the export";
  } else {
    EXPECT_TRUE(WaitFor([&] { return s.Ended(); }, 60)) << "the program did not close after the export";
  }
  watch.Stop();
  std::printf("%s: %zu pictures of the follower while encoding, %zu percentages, time left %s, %d screenshots\n",
              p.name, watch.PicturesWhileEncoding(), watch.Percentages(),
              watch.TimeLeftShown() ? "shown" : "never shown", watch.Shots());
  EXPECT_GE(watch.PicturesWhileEncoding(), 2u) << "the follower's picture did not move while encoding";
  // Before, during and at the end.
  EXPECT_GE(watch.Percentages(), 3u) << "the percentage did not move";
  EXPECT_TRUE(watch.TimeLeftShown()) << "no time left was shown";
  EXPECT_EQ(watch.KeyColouredShots(), 0) << "key-coloured pixels on the progress page";
  EXPECT_TRUE(VisibleWindow("Vistrel", 360, 190).empty()) << "a message box after the export";
  if (p.finish == 0) s.Shot(std::string(p.name) + "-done");
}

// FFmpeg decodes the whole file without a complaint and reads back the
// streams, frame size and rate, the number of pictures and the length.
void CheckFile(const Preset& p) {
  const fs::path file = s.home / p.file;
  ASSERT_TRUE(fs::exists(file)) << file;
  std::string errors;
  EXPECT_TRUE(RunCommand("ffmpeg -v error -i '" + file.string() + "' -f null - 2>&1", &errors));
  EXPECT_EQ(errors, "") << "decoding " << p.file;
  std::string streams, frames, length;
  RunCommand("ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height,r_frame_rate -of default=nw=1 '" +
          file.string() + "' && ffprobe -v error -select_streams a -show_entries stream=codec_name,sample_rate,channels "
          "-of default=nw=1 '" + file.string() + "'",
      &streams);
  EXPECT_EQ(streams, p.streams);
  RunCommand("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 '" +
          file.string() + "'",
      &frames);
  EXPECT_NEAR(std::atoi(frames.c_str()), p.frames, 2) << "decoded pictures";
  RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "'", &length);
  EXPECT_NEAR(std::atof(length.c_str()), (kMovieMs + kPhotoMs) / 1000.0, 0.15) << "length in seconds";
  for (const auto& e : fs::directory_iterator(s.home))
    EXPECT_EQ(e.path().filename().string().find("partial"), std::string::npos) << e.path();
}

const Preset kWmv{"wmv",
                  {0, 1, 3, 0, 1, 1},
                  0,
                  "Output.WMV",
                  "codec_name=wmv2\nwidth=176\nheight=132\nr_frame_rate=25/1\n"
                  "codec_name=wmav2\nsample_rate=44100\nchannels=2\n",
                  1500};  // 60 s at 25 per second
const Preset kMp4{"mp4",
                  {1, 0, 4, 1, 0, 0},
                  1,
                  "Output.MP4",
                  "codec_name=h264\nwidth=160\nheight=120\nr_frame_rate=30000/1001\n"
                  "codec_name=aac\nsample_rate=44100\nchannels=2\n",
                  1798};  // 60 s at 29.97 per second

class EditorExport : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!s.projectOpen) GTEST_SKIP() << "no project open in the editor";
  }
};

TEST(EditorExportStart, TheEditorStartsAndOpensTheProject) {
  // The program's log: its standard error stream, kept for the steps to read.
  ASSERT_TRUE(s.Start(s.Log())) << "no main window of 964 x 700";
  s.Shot("started");
  const auto row = [&] { return ScreenArea(s.X(kTimelineX), s.Y(kMainY), 100, 1); };
  const auto empty = row();
  ASSERT_TRUE(s.ChooseFile(kProjectLoad, "Open File", s.out / "kite.vpj")) << "the chooser did not close";
  ASSERT_TRUE(WaitFor([&] { return row() != empty; }, 60)) << "no clips on the main row";
  s.WaitUntilStill(kTimelinePage, 150);
  s.Shot("project-opened");
  s.projectOpen = true;
}

TEST_F(EditorExport, AWmvExportWithTheFinishChoiceThatClosesTheWizard) {
  ExportThroughTheWizard(kWmv);
  EXPECT_FALSE(s.Ended()) << "the program ended";
  EXPECT_FALSE(VisibleWindow(s.program.filename().string(), 964, 700).empty()) << "the main window is gone";
  CheckFile(kWmv);
}

// The dark pixels of the box's text area in a picture of the box.
std::vector<bool> TextInk(const vs::Bitmap& box, int left, int top) {
  const RECT r = CCommDefDlg::kTextRect;
  std::vector<bool> ink;
  for (const COLORREF c : Area(box, left + r.left, top + r.top, RectWidth(r), RectHeight(r)))
    ink.push_back(GetRValue(c) < 0x60 && GetGValue(c) < 0x60 && GetBValue(c) < 0x60);
  return ink;
}

// How well the box's text on the screen matches `text` drawn as the box draws
// it: the share of the dark pixels of either that are dark in both.
double TextMatch(const vs::Bitmap& screen, int left, int top, const std::string& text) {
  vs::Bitmap drawn = vs::Bitmap::Create(360, 190);
  {
    vs::DC dc(drawn);
    dc.FillSolidRect(0, 0, 360, 190, RGB(0xFF, 0xFF, 0xFF));
    dc.SelectFont(vs::LogFont{"Tahoma", -13, 400, false, false});
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    RECT r = CCommDefDlg::kTextRect;
    dc.DrawText(ReplaceLineMarks(text, "\n\n"), &r, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
  }
  const std::vector<bool> shown = TextInk(screen, left, top), expected = TextInk(drawn, 0, 0);
  std::size_t both = 0, either = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    both += shown[i] && expected[i];
    either += shown[i] || expected[i];
  }
  return either == 0 ? 0.0 : double(both) / double(either);
}

TEST_F(EditorExport, AnExportWhoseEncoderCannotBeLoadedShowsTheFailedStepAndLogsIt) {
  const client_test::PlantedClass planted("Varnoth AVC Encoder", s.out / "planted" / "VarnothEncoders.so");
  ASSERT_TRUE(planted.Planted()) << "the H.264 encoder's class was not found in the registry";
  const Preset failing{"failing", kMp4.choices, 0, "Output.MP4", "", 0};
  std::string wizard;
  ChooseThroughTheWizard(failing, &wizard);
  if (HasFatalFailure()) return;
  const Geometry w = GeometryOf(wizard);
  ClickAt(w.x + kNext[0], w.y + kNext[1]);
  std::string box;
  ASSERT_TRUE(WaitFor([&] { return !(box = VisibleWindow("Vistrel", 360, 190)).empty(); }, 60))
      << "no message box for the failed export";
  const Geometry b = GeometryOf(box);
  WaitUntilDrawn(b.x, b.y, b.width, b.height);
  const vs::Bitmap shown = s.Shot("failing-message");

  // The log: the step's line, its cause beneath it, and the export's line,
  // whose text is what the box shows under its heading.
  const std::string log = ReadAll(s.Log());
  EXPECT_NE(log.find("[error] output: MP4 output: the H.264 encoder cannot be created"), std::string::npos) << log;
  EXPECT_NE(log.find("[error] com: the server " + planted.Module().string() + " cannot be loaded"), std::string::npos)
      << log;
  const std::string exportLine = "[error] export: ";
  const std::size_t at = log.rfind(exportLine);
  ASSERT_NE(at, std::string::npos) << log;
  const std::string error = log.substr(at + exportLine.size(), log.find('\n', at) - at - exportLine.size());
  EXPECT_NE(error.find("MP4 output: the H.264 encoder cannot be created"), std::string::npos) << error;

  const AppContext edition(s.program.parent_path().string() + "/", "Vistrel(EN)");
  const std::string heading = edition.LangText("main_msg", "export_failed");
  const double named = TextMatch(shown, b.x, b.y, heading + "@@@" + error);
  const double plain = TextMatch(shown, b.x, b.y, heading + "@@@The project could not be prepared for encoding.");
  std::printf("the box's text matches the failed step's message by %.2f, the old message by %.2f\n", named, plain);
  EXPECT_GT(named, 0.8) << "the box does not show the failed step";
  EXPECT_GT(named, plain + 0.2);

  ClickAt(b.x + 138 + 42, b.y + 140 + 14);
  EXPECT_TRUE(WaitWindowGone("Vistrel", 440, 500, 20)) << "the wizard stayed";
  EXPECT_FALSE(fs::exists(s.home / "Output.MP4"));
  for (const auto& e : fs::directory_iterator(s.home))
    EXPECT_EQ(e.path().filename().string().find("partial"), std::string::npos) << e.path();
}

TEST_F(EditorExport, AnMp4ExportWithOtherChoicesAndTheFinishChoiceThatClosesTheProgram) {
  ExportThroughTheWizard(kMp4);
  ASSERT_TRUE(s.Ended());
  EXPECT_TRUE(WIFEXITED(s.ExitStatus()) && WEXITSTATUS(s.ExitStatus()) == 0) << "the program did not end with 0";
  CheckFile(kMp4);
  // The first export is still there as it was made.
  EXPECT_TRUE(fs::exists(s.home / kWmv.file));
}

}  // namespace
