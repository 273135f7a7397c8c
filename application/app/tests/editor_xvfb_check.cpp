// The editor program on a real display (run under Xvfb), worked with
// xdotool as a user would: it starts with its splash (seen as it is mapped,
// painted with its version band, and gone once the main window is up), its
// shaped main window appears at its size, the five group buttons are clicked
// and show checked, Save opens the save wizard (whose video-file choice
// answers an empty project with the message box), Options opens and a
// length raised with its spin button is saved (option.ini has it after the
// program ends), Help opens the help page through the desktop's opener, and
// the close button ends the program with exit code 0. A screenshot of each
// step is kept and checked for key-coloured pixels.
//
// Then a project of two photos (made by ffmpeg) is opened through the edit
// tab's project button and the desktop's file chooser, its first clip is
// picked with the timeline's context menu and deleted with the Delete key.
// Closing now asks to save: OK then a cancelled save chooser keeps the
// program open; closing again asks again, and Cancel ends it without saving.
//
// Usage: editor_xvfb_check <program> <screenshot folder>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/profile.h"
#include "base/run_program.h"
#include "base/utf.h"
#include "clips/clip_photo.h"
#include "clips/general_manager.h"
#include "files/project_file.h"
#include "gdiplus/diagnostics.h"
#include "gfx/bitmap.h"
#include "main_window_places.h"
#include "ui/toolkit/tests/x_screen.h"
#include "xdotool_driver.h"
#include "xdotool_user_actions.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

using namespace xvfb_user;

int failures = 0;
void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++failures;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

vs::Bitmap Shot(const fs::path& folder, const std::string& step) {
  vs::Bitmap shot = GrabScreen();
  if (!shot.IsNull()) shot.SavePng((folder / (step + ".png")).string());
  Check(!shot.IsNull() && KeyColoured(shot) == 0, step + ": screenshot without key-coloured pixels");
  return shot;
}

// A checked group button shows the primary blue face near its left edge.
bool LooksChecked(const vs::Bitmap& shot, int x, int y) {
  COLORREF c = shot.GetPixel(x + 6, y + 16);
  return GetBValue(c) > 180 && GetRValue(c) < 120;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The project the check opens: two ten-second photos of distinct colours on
// the main track; its path.
fs::path MakeProject(const fs::path& folder, const std::string& edition) {
  fs::create_directories(folder);
  CClipGeneralManager clips;
  const char* colours[] = {"0x2050C0", "0xC05020"};
  for (int i = 0; i < 2; ++i) {
    const fs::path photo = folder / ("photo" + std::to_string(i) + ".jpg");
    vs::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", std::string("color=c=") + colours[i] + ":s=320x240",
                    "-frames:v", "1", photo.string()});
    if (!fs::exists(photo)) return fs::path();
    auto* clip = new CClipPhoto();
    clip->m_strPath = photo.string();
    clip->SetOriginalPath(photo.string());
    clip->m_strName = photo.stem().string();
    clip->m_tmLength = clip->m_tmOut = 10000;
    clip->m_llEffectId = static_cast<std::int64_t>(fs::file_size(photo));
    clips.AddClip(clip);
  }
  clips.m_Premier.RelayoutMainTrack();
  const fs::path project = folder / "two photos.vpj";
  return CProjectHandler(edition).SaveProject(project.string(), clips) == 1 ? project : fs::path();
}

// The timeline's main row at a time (ms, zoom 5, not scrolled) shows a clip:
// the bars of photos are yellow.
bool ClipBarAt(const vs::Bitmap& shot, const Geometry& g, int ms) {
  const COLORREF c = shot.GetPixel(g.x + 11 + 2 + 105 + ms * 5 / 1000, g.y + 497 + 24 + 2 + 40);
  return GetRValue(c) > 150 && GetGValue(c) > 120 && GetBValue(c) < 110;
}

// Works the desktop's chooser found by its title as a user does: put where
// it is seen (without a window manager it opens larger than the screen),
// given the keyboard, the full path typed (the open chooser wants Ctrl+L
// first, the save chooser's name field takes it as it is) and Return, or
// Escape for no path. True once the chooser is gone. The keys go to the
// focused chooser as a keyboard's would, not with xdotool's --window: that
// presses a key on the focused window through XTEST but sends its release
// as an event once the window is gone, so a key that closes the chooser
// stayed held in the X server and repeated into the program (the next
// question box took the repeated Escape as its Cancel).
bool ChooseInChooser(const std::string& title, const std::string& path, bool location) {
  const std::string chooser = WaitForWindow(title, 0, 0, 30);
  if (chooser.empty()) return false;
  Xdotool({"windowsize", "--sync", chooser, "900", "600"});
  Xdotool({"windowmove", "--sync", chooser, "0", "0"});
  Xdotool({"windowfocus", "--sync", chooser});
  WaitUntilDrawn(0, 0, 900, 600);
  if (path.empty()) {
    Xdotool({"key", "Escape"});
  } else {
    Xdotool({"key", location ? "ctrl+l" : "ctrl+a"});
    Sleep(300);  // the location entry takes the keyboard: nothing to see until typed
    Xdotool({"type", "--delay", "20", path});
    WaitUntilPainted(0, 0, 900, 600, {}, 10, 150);
    Xdotool({"key", "Return"});
  }
  return WaitWindowGone(title, 0, 0, 30);
}

// Watches the windows the program maps, from before it starts: the splash
// may be up for a moment only, so it is caught as it is mapped and its
// picture read while it is still there.
class MapWatcher {
 public:
  struct Mapped {
    int width, height;
  };
  MapWatcher() : thread_([this] { Run(); }) {
    while (!ready_) Sleep(5);
  }
  ~MapWatcher() {
    stop_ = true;
    thread_.join();
  }
  std::vector<Mapped> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  vs::Bitmap Splash() {
    std::lock_guard lock(mutex_);
    return splash_;
  }

 private:
  void Run() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
      ready_ = true;
      return;
    }
    XSetErrorHandler(IgnoreXErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    ready_ = true;
    while (!stop_) {
      if (!XPending(display)) {
        Sleep(1);
        continue;
      }
      XEvent e;
      XNextEvent(display, &e);
      if (e.type != MapNotify) continue;
      XWindowAttributes a;
      if (!XGetWindowAttributes(display, e.xmap.window, &a)) continue;
      {
        std::lock_guard lock(mutex_);
        seen_.push_back({a.width, a.height});
      }
      if (a.width == 400 && a.height == 295) ReadSplash(display, e.xmap.window);
    }
    XCloseDisplay(display);
  }
  // The splash's picture once its version band is painted (for up to 2 s
  // while it stays mapped).
  void ReadSplash(Display* display, Window window) {
    for (int i = 0; i < 400; ++i, Sleep(5)) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return;
      XImage* image = XGetImage(display, window, 0, 0, 400, 295, AllPlanes, ZPixmap);
      if (!image) return;
      vs::Bitmap picture = vs::Bitmap::Create(400, 295);
      for (int y = 0; y < 295; ++y)
        for (int x = 0; x < 400; ++x) {
          unsigned long p = XGetPixel(image, x, y);
          picture.SetPixel(x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
      XDestroyImage(image);
      if (OrangeInk(picture) > 50) {
        std::lock_guard lock(mutex_);
        splash_ = picture;
        return;
      }
    }
  }

 public:
  // Pixels of the version text's gradient (0xF8AA50 to 0xFF6E00) in its band.
  static int OrangeInk(const vs::Bitmap& picture) {
    int n = 0;
    for (int y = 218; y < 240; ++y)
      for (int x = 0; x < 400; ++x) {
        const COLORREF c = picture.GetPixel(x, y);
        if (GetRValue(c) > 220 && GetGValue(c) > 90 && GetGValue(c) < 190 && GetBValue(c) < 100) ++n;
      }
    return n;
  }

 private:
  std::atomic<bool> ready_{false}, stop_{false};
  std::mutex mutex_;
  std::vector<Mapped> seen_;
  vs::Bitmap splash_;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <program> <screenshot folder>\n", argv[0]);
    return 2;
  }
  setvbuf(stdout, nullptr, _IONBF, 0);  // each step shows even when the test is stopped
  const fs::path out = argv[2];
  fs::create_directories(out);
  // The program from a folder of its own: the other tests running the
  // build's program change its folder's option.ini meanwhile (the export
  // choices), which this check holds unchanged.
  const fs::path program = PrivateProgramFolder(argv[1], out / "program");
  const std::string edition = program.filename().string();

  // A home of its own, as a new user's, so that the editions checked side by
  // side never share the user's settings.
  const fs::path home = out / "home";
  fs::remove_all(home);
  fs::create_directories(home / ".config");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);

  // The desktop's opener is a script that notes what it was given.
  const fs::path opener = out / "opener.sh", opened = out / "opened.txt";
  fs::remove(opened);
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  setenv("VISTREL_DESKTOP_OPENER", opener.c_str(), 1);
  setenv("VISTREL_BACKEND", "sdl2", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  // option.ini of the program folder holds the defaults and stays as it is;
  // the user's values go to the user's configuration folder. The user's file
  // is set aside now and put back at the end.
  const std::string option_file = (program.parent_path() / "option.ini").string();
  const std::string options = ReadAll(option_file);
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  const fs::path user_config = config_home && *config_home ? fs::path(config_home)
                                                           : fs::path(std::getenv("HOME") ? std::getenv("HOME") : "/") / ".config";
  const std::string user_option_file = (user_config / "vistrel" / "option.ini").string();
  const bool had_user_options = fs::exists(user_option_file);
  const std::string user_options = had_user_options ? ReadAll(user_option_file) : std::string();
  fs::remove(user_option_file);
  const long photo_before = std::atol(vs::GetProfileString(option_file, "function", "t_clip_photo", "0").c_str());
  auto watcher = std::make_unique<MapWatcher>();

  std::string path = program.string();
  char* child_argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, child_argv, environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", path.c_str());
    return 1;
  }

  // A wide bound: a loaded machine starts slowly.
  const std::string main = WaitForWindow(edition, 964, 700, 60);
  Check(!main.empty(), "the main window appears at 964 x 700 with the edition's name as its title");
  if (main.empty()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return 1;
  }
  {
    const Geometry m = GeometryOf(main);
    WaitUntilDrawn(m.x, m.y, m.width, m.height, 30, 200);
  }
  {
    const auto seen = watcher->Seen();
    int splash = -1, window = -1;
    for (int i = 0; i < static_cast<int>(seen.size()); ++i) {
      if (seen[i].width == 400 && seen[i].height == 295 && splash < 0) splash = i;
      if (seen[i].width == 964 && seen[i].height == 700 && window < 0) window = i;
    }
    Check(splash >= 0 && window >= 0 && splash < window, "the splash (400 x 295) is mapped before the main window");
    vs::Bitmap picture = watcher->Splash();
    if (!picture.IsNull()) picture.SavePng((out / (edition + "-0-splash.png")).string());
    Check(!picture.IsNull() && MapWatcher::OrangeInk(picture) > 50 && KeyColoured(picture) == 0,
          "the splash shows its version band, without key-coloured pixels");
    Check(VisibleWindow("Vistrel", 400, 295).empty(), "the splash is gone once the main window is up");
    watcher.reset();
  }
  const Geometry g = GeometryOf(main);
  // The first paint on the screen as the checks below read it: the media
  // group's button checked, the preview's bottom strip drawn.
  WaitFor(
      [&] {
        const vs::Bitmap look = GrabScreen();
        const int x = g.x + main_window::kPreviewAt[0] + 2;
        const int strip = g.y + main_window::kPreviewAt[1] + main_window::kBottomStripAt[1];
        return LooksChecked(look, g.x + 450, g.y + 45) && look.GetPixel(x, strip) != look.GetPixel(x, strip + 2);
      },
      20);
  Check(g.x == (1280 - 964) / 2 && g.y == (800 - 700) / 2, "the main window is centred on the screen");
  vs::Bitmap shot = Shot(out, edition + "-1-started");
  // The outline cuts the rounded corner: the desktop shows there.
  Check(shot.GetPixel(g.x, g.y) == shot.GetPixel(0, 0), "the window is shaped by its outline");
  Check(LooksChecked(shot, g.x + 450, g.y + 45), "the media group is checked at start");
  {
    // The preview paints its bottom strip and the banner's frame where its
    // layout puts them: the strip's lighter top line, the frame's dark and
    // light corners on it.
    using namespace main_window;
    const int x = g.x + kPreviewAt[0], y = g.y + kPreviewAt[1];
    const int strip = y + kBottomStripAt[1], fx = x + kBannerFrameAt[0], fy = y + kBannerFrameAt[1];
    Check(shot.GetPixel(x + 2, strip) != shot.GetPixel(x + 2, strip + 2) &&
              shot.GetPixel(x + 2, strip - 1) != shot.GetPixel(x + 2, strip + 2),
          "the preview's bottom strip starts where its layout puts it");
    Check(shot.GetPixel(fx, fy) == RGB(0, 0, 0) && shot.GetPixel(fx - 1, fy) != RGB(0, 0, 0) &&
              shot.GetPixel(fx + kBannerFrameSize[0] - 1, fy + kBannerFrameSize[1] - 1) == RGB(0x51, 0x51, 0x55),
          "the banner's frame stands where the preview's layout puts it");
  }

  struct Group {
    const char* name;
    int x;
  };
  for (const Group& group : {Group{"transitions", 551}, Group{"images", 652}, Group{"captions", 753},
                             Group{"titles", 854}, Group{"media", 450}}) {
    ClickAt(g.x + group.x + 48, g.y + 45 + 16);
    bool only = false;
    for (int i = 0; i < 100 && !only; ++i, Sleep(100)) {  // the repaint may lag on a loaded machine
      shot = GrabScreen();
      only = LooksChecked(shot, g.x + group.x, g.y + 45);
      for (int other : {450, 551, 652, 753, 854})
        if (other != group.x && LooksChecked(shot, g.x + other, g.y + 45)) only = false;
    }
    Shot(out, edition + "-2-group-" + group.name);
    Check(only, std::string("clicking ") + group.name + " checks its button alone");
  }

  // Save: the save wizard opens on its index page; with nothing in the
  // project its video-file choice answers with the message box, OK closes
  // that, and the wizard's Cancel closes the wizard.
  ClickAt(g.x + 10 + 48, g.y + 45 + 16);
  const std::string wizard = WaitForWindow("Vistrel", 440, 500, 60);
  Check(!wizard.empty(), "Save opens the save wizard");
  if (!wizard.empty()) {
    Shot(out, edition + "-3-save-wizard");
    const Geometry w = GeometryOf(wizard);
    ClickAt(w.x + 26 + 44 + 150, w.y + 52 + 120 + 24);
    const std::string box = WaitForWindow("Vistrel", 360, 190, 60);
    Check(!box.empty(), "the video-file choice of an empty project answers with the message box");
    if (!box.empty()) {
      Shot(out, edition + "-3-save-box");
      const Geometry b = GeometryOf(box);
      ClickAt(b.x + 138 + 42, b.y + 140 + 14);
      const bool gone = WaitWindowGone("Vistrel", 360, 190, 15);
      Check(gone, "OK closes the message box");
    }
    ClickAt(w.x + 268 + 42, w.y + 456 + 14);
    const bool closed = WaitWindowGone("Vistrel", 440, 500, 15);
    Check(closed, "Cancel closes the save wizard");
  }

  // Options: the first page's photo length goes up a quarter second with its
  // spin button, and Save keeps it (option.ini gets it when the program ends).
  ClickAt(g.x + 111 + 48, g.y + 45 + 16);
  const std::string options_box = WaitForWindow("Vistrel", 440, 450, 60);
  Check(!options_box.empty(), "Options opens the options dialog");
  if (!options_box.empty()) {
    const Geometry o = GeometryOf(options_box);
    WaitUntilDrawn(o.x, o.y, o.width, o.height);
    Shot(out, edition + "-4-options");
    // The page sits 2 pixels into the tab bar (18, 40) below its 24-pixel row;
    // the first spin button is at (340, 20), 16 x 24: its upper half.
    ClickAt(o.x + 18 + 2 + 340 + 8, o.y + 40 + 24 + 20 + 6);
    Shot(out, edition + "-5-options-changed");
    // The logo tab (the second 92 x 22 button of the bar, from x 10): the
    // program does not allow logo editing, so the page shows its description
    // (dark text on the page grey) and no position picker.
    ClickAt(o.x + 18 + 10 + 92 + 46, o.y + 40 + 11);
    int text = 0, picker = 0;
    // Looked at until the page shows its description alone (the repaint may
    // lag on a loaded machine), as it stands after a while otherwise.
    for (int i = 0; i < 50 && !(text > 30 && picker == 0); ++i, Sleep(100)) {
      const vs::Bitmap logo_page = GrabScreen();
      text = picker = 0;
      for (int y = o.y + 40 + 24 + 40; y < o.y + 40 + 24 + 120; ++y)
        for (int x = o.x + 18 + 2 + 40; x < o.x + 18 + 2 + 380; ++x) {
          const COLORREF c = logo_page.GetPixel(x, y);
          if (GetRValue(c) < 0x60 && GetGValue(c) < 0x60 && GetBValue(c) < 0x60) ++text;
        }
      // The picker's frame picture is dark blue; the description's page is grey.
      for (int y = o.y + 40 + 24 + 150; y < o.y + 40 + 24 + 220; ++y)
        for (int x = o.x + 18 + 2 + 70; x < o.x + 18 + 2 + 330; ++x) {
          const COLORREF c = logo_page.GetPixel(x, y);
          if (GetBValue(c) > GetRValue(c) + 30) ++picker;
        }
    }
    Shot(out, edition + "-5b-options-logo");
    Check(text > 30 && picker == 0, "the logo page shows its description alone without logo editing");
    ClickAt(o.x + 128 + 42, o.y + 402 + 14);
    const bool gone = WaitWindowGone("Vistrel", 440, 450, 15);
    Check(gone, "Save closes the options dialog");
  }

  ClickAt(g.x + 897 + 9, g.y + 18 + 9);
  std::string help;
  if (WaitForFileText(opened.string(), {}, 5)) help = ReadAll(opened);
  Check(help == program.parent_path().string() + "/" + edition + "_Help.html\n", "Help opens the help page");

  // A project opened through the edit tab's project button and the chooser.
  const fs::path project = MakeProject(out / "project", edition);
  Check(!project.empty(), "ffmpeg made the photos and the project was written");
  const std::string project_bytes = ReadAll(project);
  ClickAt(g.x + 11 + 197 + 10, g.y + 497 + 12);
  Check(ChooseInChooser("Open File", project.string(), true), "the project button opens the desktop's chooser");
  bool loaded = false;
  for (int i = 0; i < 300 && !loaded; ++i, Sleep(100)) {
    shot = GrabScreen();
    loaded = ClipBarAt(shot, g, 5000) && ClipBarAt(shot, g, 15000) && !ClipBarAt(shot, g, 25000);
  }
  Shot(out, edition + "-6-project-loaded");
  Check(loaded, "the project's two photos are on the timeline");
  // The first clip picked on the timeline (its context menu selects it; the
  // menu is closed with Escape) and deleted with the Delete key: the second
  // moves to the start.
  bool deleted = false;
  for (int attempt = 0; attempt < 3 && loaded && !deleted; ++attempt) {
    const std::string menu = ClickForNewWindow(g.x + 11 + 2 + 105 + 25, g.y + 497 + 24 + 2 + 40, 3);
    if (menu.empty()) {
      Sleep(700);
    } else {
      const Geometry m = GeometryOf(menu);
      WaitUntilDrawn(m.x, m.y, m.width, m.height);
    }
    Shot(out, edition + "-7a-clip-menu");
    Xdotool({"key", "Escape"});
    if (menu.empty() || !WaitFor([&] { return !Shown(menu); }, 10)) Sleep(400);
    // Without a window manager nothing gives the focus back once the menu
    // is gone: the user's click on the window would.
    Xdotool({"windowfocus", "--sync", main});
    Sleep(200);
    Xdotool({"key", "Delete"});
    for (int i = 0; i < 30 && !deleted; ++i, Sleep(100)) {
      shot = GrabScreen();
      deleted = ClipBarAt(shot, g, 5000) && !ClipBarAt(shot, g, 15000);
    }
  }
  Shot(out, edition + "-7-clip-deleted");
  Check(deleted, "a click picks the first clip and the Delete key removes it");

  // Closing asks to save (Save, Don't save, Cancel side by side, 84 pixels
  // wide, 4 apart, centred); Save, then the save chooser cancelled: still open.
  const int save_x = 50 + 42, discard_x = 50 + 88 + 42;
  const std::string question =
      vs::GetProfileString((program.parent_path() / "lang.xml").string(), "pop_msg", "save_exit", "");
  Gdiplus::Font font(u"Tahoma", 13, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Check(!question.empty() && Gdiplus::CountMissingGlyphs(font, vs::Utf8ToUtf16(question)) == 0,
        "the question to save has a glyph for every character");
  ClickAt(g.x + 939 + 9, g.y + 18 + 9);
  std::string ask = WaitForWindow("Vistrel", 360, 190, 60);
  Shot(out, edition + "-8-save-question");
  Check(!ask.empty(), "closing the changed project asks to save it");
  int status = -1;
  if (!ask.empty()) {
    Geometry b = GeometryOf(ask);
    ClickAt(b.x + save_x, b.y + 140 + 14);
    Check(ChooseInChooser("Save File", "", false), "Save opens the save chooser, and Escape closes it");
    Check(KeysHeld() == 0, "no key is left held once the chooser is gone");
    // Open for a second after the chooser went: a program closing anyway
    // would be gone by then.
    bool open = true;
    for (int i = 0; i < 10 && open; ++i, Sleep(100))
      open = waitpid(pid, &status, WNOHANG) == 0 && !VisibleWindow(edition, 964, 700).empty() &&
             VisibleWindow("Vistrel", 360, 190).empty();
    Check(open, "a cancelled save keeps the program open");
    Shot(out, edition + "-9-still-open");

    // Escape on the question and the question's own close button stay in
    // the editor with the clips on the timeline.
    const struct {
      const char* how;
      bool escape;
    } backs[] = {{"Escape", true}, {"the question's close button", false}};
    for (const auto& back : backs) {
      ask.clear();
      ClickAt(g.x + 939 + 9, g.y + 18 + 9);
      ask = WaitForWindow("Vistrel", 360, 190, 15);
      Check(!ask.empty(), std::string("closing again asks again before ") + back.how);
      if (ask.empty()) continue;
      b = GeometryOf(ask);
      if (back.escape) {
        Xdotool({"windowfocus", "--sync", ask});
        Sleep(150);
        Xdotool({"key", "Escape"});
      } else {
        ClickAt(b.x + 331 + 9, b.y + 10 + 9);
      }
      const bool gone = WaitWindowGone("Vistrel", 360, 190, 5);
      Sleep(500);
      shot = GrabScreen();
      Shot(out, edition + (back.escape ? "-9a-escape-stays" : "-9b-close-box-stays"));
      Check(gone && waitpid(pid, &status, WNOHANG) == 0 && !VisibleWindow(edition, 964, 700).empty(),
            std::string(back.how) + " on the question leaves the editor open");
      Check(ClipBarAt(shot, g, 5000), std::string("after ") + back.how + " the clip is still on the timeline");
      Xdotool({"windowfocus", "--sync", main});
      Sleep(200);
    }

    ask.clear();
    ClickAt(g.x + 939 + 9, g.y + 18 + 9);
    ask = WaitForWindow("Vistrel", 360, 190, 15);
    Check(!ask.empty(), "closing again asks again");
    if (!ask.empty()) {
      b = GeometryOf(ask);
      ClickAt(b.x + discard_x, b.y + 140 + 14);
    }
    for (int i = 0; i < 200; ++i, Sleep(100))
      if (waitpid(pid, &status, WNOHANG) == pid) break;
    const std::string ending = status == -1          ? "still running"
                               : WIFEXITED(status)     ? "exit code " + std::to_string(WEXITSTATUS(status))
                               : WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                       : "stopped";
    Check(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0,
          "Don't save ends the program with exit code 0 (" + ending + ")");
    Check(ReadAll(project) == project_bytes, "the opened project file is untouched");
  }
  if (status == -1 || waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  const long photo_after =
      std::atol(vs::GetProfileString(user_option_file, "function", "t_clip_photo", "0").c_str());
  Check(photo_after == photo_before + 250, "the user's option.ini holds the photo length saved in the options (" +
                                               std::to_string(photo_before) + " ms + 250 ms, found " +
                                               std::to_string(photo_after) + ")");
  Check(ReadAll(option_file) == options, "the program folder's option.ini is left as it was");
  std::ofstream(option_file, std::ios::binary) << options;
  if (had_user_options)
    std::ofstream(user_option_file, std::ios::binary) << user_options;
  else
    fs::remove(user_option_file);
  std::printf("editor_xvfb_check %s: %d failure(s); screenshots in %s\n", edition.c_str(), failures, out.c_str());
  return failures == 0 ? 0 : 1;
}
