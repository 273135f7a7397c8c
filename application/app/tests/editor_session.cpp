#include "editor_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "main_window_places.h"
#include "ui/toolkit/tests/x_screen.h"
#include "xdotool_user_actions.h"

extern char** environ;

namespace xvfb_user {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

bool EditorSession::Prepare(const char* programVariable, const char* outVariable) {
  const char* programPath = std::getenv(programVariable);
  const char* outPath = std::getenv(outVariable);
  if (!programPath || !outPath) return false;
  program = programPath;
  out = outPath;
  media = out / "media";
  home = out / "home";
  // A home of its own: the desktop chooser's recent files and the editor's
  // settings start empty, whatever other runs left in the real one.
  StartNewUserSession(out.string());
  // Windows of the editor come and go while the test looks at them: a
  // request about one just gone is not the end of the test program.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  // The program keeps the export choices in its option.ini.
  options_ = ReadFile(program.parent_path() / "option.ini");
  return true;
}

void EditorSession::End() {
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
  }
  if (!options_.empty()) std::ofstream(program.parent_path() / "option.ini", std::ios::binary) << options_;
  std::printf("screenshots in %s\n", out.c_str());
}

bool EditorSession::Start(const fs::path& log) {
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!log.empty()) posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid = 0;
    return false;
  }
  exitStatus_ = -1;
  window.clear();
  if (!WaitFor([&] { return !(window = VisibleWindow(program.filename().string(), 964, 700)).empty(); }, 90))
    return false;
  g = GeometryOf(window);
  // Its parts paint one after another: still for a while once done.
  WaitUntilDrawn(g.x, g.y, g.width, g.height, 30, 200);
  return true;
}

bool EditorSession::Quit() {
  Click(main_window::kClose);
  const bool ended = WaitFor([&] { return Ended(); }, 30);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
  }
  return ended && WIFEXITED(exitStatus_) && WEXITSTATUS(exitStatus_) == 0;
}

bool EditorSession::Ended() {
  if (pid > 0 && waitpid(pid, &exitStatus_, WNOHANG) == pid) pid = 0;
  return pid == 0;
}

void EditorSession::Click(const int (&at)[2], int button) const { ClickAt(X(at[0]), Y(at[1]), button); }

bool EditorSession::ClickAndWaitRepaint(const int (&at)[2], const int (&area)[4], int seconds) const {
  return xvfb_user::ClickAndWaitRepaint(X(at[0]), Y(at[1]), X(area[0]), Y(area[1]), area[2], area[3], seconds);
}

void EditorSession::WaitUntilStill(const int (&area)[4], int apartMs) const {
  WaitUntilPainted(X(area[0]), Y(area[1]), area[2], area[3], {}, 10, apartMs);
}

int EditorSession::MenuTop(int y) {
  constexpr int kScreenHeight = 800, kMenuHeight = 149;
  return std::min(y, kScreenHeight - kMenuHeight);
}

bool EditorSession::OpenContextMenu(int x, int y) {
  const vs::Bitmap screen = GrabScreen();
  const std::string menu = ClickForNewWindow(x, y, 3);
  if (menu.empty()) return false;
  const Geometry m = GeometryOf(menu);
  WaitUntilPainted(m.x, m.y, m.width, m.height, Area(screen, m.x, m.y, m.width, m.height));
  return true;
}

int EditorSession::OpenFirstSubmenu(int x, int y) {
  const int top = MenuTop(y);
  const auto menuRight = [&] {
    const std::vector<COLORREF> row = ScreenArea(x + 5, top + 4, 395, 1);
    int right = x + 5;
    while (right < x + 400 && row[right - x - 5] == row[0]) ++right;
    return right;
  };
  // A click the busy program dropped shows no submenu: the edge is read as
  // the menu stands after the time the click took before.
  if (ClickForNewWindow(x + 40, top + 13).empty()) Sleep(600);
  int right = -1;
  WaitFor([&] {
    const int seen = menuRight();
    Sleep(60);
    return (right = menuRight()) == seen;
  }, 10);
  return right;
}

void EditorSession::Drag(const int (&from)[2], const int (&to)[2]) const {
  MoveTo(X(from[0]), Y(from[1]));
  Sleep(100);
  Xdotool({"mousedown", "1"});
  for (int step = 1; step <= 8; ++step)
    MoveTo(X(from[0] + (to[0] - from[0]) * step / 8), Y(from[1] + (to[1] - from[1]) * step / 8));
  Sleep(200);
  Xdotool({"mouseup", "1"});
}

bool EditorSession::PickPaletteColour(const int (&button)[2], int cell, const std::string& step) {
  const std::string palette = OpenWindow(button, "Vistrel", 224, 180, 5);
  if (palette.empty()) return false;
  const Geometry p = GeometryOf(palette);
  // Cells of 15 pixels, 20 apart from (14, 52); "no colour" under them.
  const int x = cell < 0 ? 9 + 50 : 14 + (cell % 10) * 20 + 7, y = cell < 0 ? 142 + 14 : 52 + (cell / 10) * 20 + 7;
  MoveTo(p.x + x, p.y + y);
  Sleep(200);
  Shot(step);
  ClickAt(p.x + x, p.y + y);
  return WaitWindowGone("Vistrel", 224, 180, 10);
}

vs::Bitmap EditorSession::Shot(const std::string& step) {
  vs::Bitmap shot = KeepNumberedShot(out.string(), &shots, step);
  EXPECT_FALSE(shot.IsNull());
  EXPECT_EQ(KeyColoured(shot), 0) << step << ": key-coloured pixels on the screen";
  return shot;
}

std::string EditorSession::OpenWindow(const int (&at)[2], const std::string& title, int width, int height,
                                      int seconds, int tries) const {
  std::string opened;
  for (int i = 0; i < tries && opened.empty(); ++i) {
    Click(at);
    WaitFor([&] { return !(opened = VisibleWindow(title, width, height)).empty(); }, seconds);
  }
  return opened;
}

bool EditorSession::OpenProject(const fs::path& project) {
  const auto row = [&] { return ScreenArea(X(main_window::kTimelineX), Y(main_window::kMainY), 100, 1); };
  const auto empty = row();
  return ChooseFile(main_window::kProjectLoad, "Open File", project) && WaitFor([&] { return row() != empty; }, 60);
}

bool EditorSession::SaveProject(const fs::path& project) {
  return ChooseFile(main_window::kProjectSave, "Save File", project) && WaitFor([&] { return fs::exists(project); }, 30);
}

bool EditorSession::ExportMp4(const std::string& step, int seconds) {
  const std::string wizard = OpenWindow(main_window::kSaveVideo, "Vistrel", save_wizard::kWidth, save_wizard::kHeight);
  EXPECT_FALSE(wizard.empty()) << "Save opened no wizard";
  if (wizard.empty()) return false;
  const Geometry w = GeometryOf(wizard);
  WaitUntilDrawn(w.x, w.y, w.width, w.height);
  // The video file choice leads to the format page.
  const int page[4] = {w.x + save_wizard::kPageX, w.y + save_wizard::kPageY, 388, 377};
  const auto index = ScreenArea(page[0], page[1], page[2], page[3]);
  ClickAt(w.x + save_wizard::kVideoFileChoice[0], w.y + save_wizard::kVideoFileChoice[1]);
  if (!WaitUntilPainted(page[0], page[1], page[2], page[3], index)) Sleep(1000);
  // MP4: the format list's second entry, the keys to the open list.
  Xdotool({"windowfocus", "--sync", wizard});
  const std::string list = ClickForNewWindow(w.x + save_wizard::kFormatCombo[0], w.y + save_wizard::kFormatCombo[1]);
  if (list.empty()) Sleep(300);
  Xdotool({"key", "--delay", "40", "Up", "Up", "Up", "Down"});
  Keys({"Return"});
  if (!list.empty()) WaitFor([&] { return !Shown(list); }, 10);
  WaitUntilPainted(page[0], page[1], page[2], page[3]);
  Shot(step);
  ClickAt(w.x + save_wizard::kNext[0], w.y + save_wizard::kNext[1]);  // the encode starts
  return WaitFor([&] { return VisibleWindow("Vistrel", save_wizard::kWidth, save_wizard::kHeight).empty(); }, seconds);
}

bool EditorSession::ChooseDesktopColour(int x, int y, COLORREF colour, const std::string& step) {
  using namespace colour_popup;
  std::string palette;
  for (int tries = 0; tries < 3 && palette.empty(); ++tries) {
    ClickAt(x, y);
    WaitFor([&] { return !(palette = VisibleWindow("Vistrel", kWidth, kHeight)).empty(); }, 8);
  }
  if (palette.empty()) return false;
  const Geometry p = GeometryOf(palette);
  WaitUntilDrawn(p.x, p.y, p.width, p.height);
  ClickAt(p.x + kOther[0], p.y + kOther[1]);
  const std::string chooser = WaitForWindow("Colour", 0, 0, 20);
  if (chooser.empty()) return false;
  const Geometry c = GeometryOf(chooser);
  WaitUntilDrawn(c.x, c.y, c.width, c.height);
  Shot(step + "-chooser");
  const std::vector<COLORREF> palettes = ScreenArea(c.x, c.y, c.width, c.height);
  ClickAt(c.x + 36, c.y + c.height - 63);
  // The custom colour editor takes the palettes' place.
  WaitUntilPainted(c.x, c.y, c.width, c.height, palettes);
  Shot(step + "-custom");
  char hex[16];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  // The editor's entry lies at the top, right of the colour's swatch.
  const Geometry e = GeometryOf(chooser);
  Xdotool({"windowfocus", "--sync", chooser});
  ClickAt(e.x + 290, e.y + 28);
  Sleep(300);
  Xdotool({"key", "--delay", "60", "ctrl+a"});
  Xdotool({"type", "--delay", "60", hex});
  Keys({"Return"});
  Sleep(600);
  Shot(step + "-typed");
  // Return may only take the entry's text: then its Select button.
  if (!VisibleWindow("Colour").empty()) ClickAt(e.x + e.width - 50, e.y + e.height - 24);
  return WaitWindowGone("Colour", 0, 0, 10);
}

std::string EditorSession::MessageBox() { return VisibleWindow("Vistrel", 360, 190); }

bool EditorSession::CancelMessageBox() {
  const std::string box = MessageBox();
  if (box.empty()) return false;
  Shot("question");
  const Geometry b = GeometryOf(box);
  ClickAt(b.x + 181 + 42, b.y + 140 + 13);
  return WaitFor([&] { return MessageBox().empty(); }, 10);
}

bool EditorSession::AnswerMessageBox(const std::string& step) {
  if (!WaitFor([] { return !MessageBox().empty(); }, 20)) return false;
  const Geometry b = GeometryOf(MessageBox());
  WaitUntilDrawn(b.x, b.y, b.width, b.height);
  Shot(step);
  // The OK button stands alone in the middle of the button row.
  ClickAt(b.x + 180, b.y + 140 + 13);
  return WaitFor([] { return MessageBox().empty(); }, 10);
}

// While the previous files still load the button does nothing, and the
// user clicks again.
bool EditorSession::ChooseFile(const int (&button)[2], const std::string& title, const fs::path& file,
                               int filterSteps) {
  std::string chooser;
  for (int tries = 0; tries < 20 && chooser.empty(); ++tries) {
    Click(button);
    WaitFor([&] { return !(chooser = VisibleWindow(title)).empty() || !MessageBox().empty(); }, 3);
    // Asked whether to save the changed project first: the user answers
    // Cancel (no save) and the chooser comes.
    if (chooser.empty() && CancelMessageBox())
      WaitFor([&] { return !(chooser = VisibleWindow(title)).empty(); }, 10);
  }
  return !chooser.empty() &&
         WorkChooser(chooser, title, file.string(), filterSteps, [&](const std::string& step) { Shot(step); });
}

}  // namespace xvfb_user
