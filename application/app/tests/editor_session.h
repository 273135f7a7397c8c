// One run of the editor program under Xvfb as a new user works it: the
// user's own home and media folders, the program started and ended, its
// main window's places clicked, numbered screenshots checked for
// key-coloured pixels, windows opened with a click, the desktop's chooser.
// A test keeps one session for its steps (derive to add the steps' state).
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "gfx/bitmap.h"
#include "xdotool_driver.h"

namespace xvfb_user {

class EditorSession {
 public:
  std::filesystem::path program, out, media, home;
  pid_t pid = 0;
  std::string window;  // the main window, once started
  Geometry g;          // its place on the screen
  int shots = 0;

  // Reads the program and the output folder from the two environment
  // variables and starts a new user's session there (see
  // StartNewUserSession); keeps the program's option.ini for End. False
  // when a variable is missing.
  bool Prepare(const char* programVariable, const char* outVariable);
  // Kills a program still running, puts option.ini back, names the
  // screenshots' folder.
  void End();

  // Starts the program (its standard error stream into `log` when given)
  // and waits for its 964 x 700 main window and its first paint.
  bool Start(const std::filesystem::path& log = {});
  // Ends the program with its close button (killed after 30 s); true when
  // it ended by itself with 0.
  bool Quit();
  // Whether the program has ended, without waiting; ExitStatus as waitpid
  // reported it.
  bool Ended();
  int ExitStatus() const { return exitStatus_; }

  // Main-window client pixels on the screen.
  int X(int clientX) const { return g.x + clientX; }
  int Y(int clientY) const { return g.y + clientY; }
  void Click(const int (&at)[2], int button = 1) const;
  // Clicks the place and waits until the client rectangle `area` (x, y,
  // width, height) shows something else and holds still (a page switched,
  // a list filled); false, and said on the output, when it did not change
  // within the bound.
  bool ClickAndWaitRepaint(const int (&at)[2], const int (&area)[4], int seconds = 10) const;
  // The client rectangle holds still on two looks `apartMs` apart (what a
  // hover or a focus change repaints has been painted).
  void WaitUntilStill(const int (&area)[4], int apartMs = 100) const;
  // A context menu opened with a right click at screen (x, y), waited for
  // until painted; false when none showed. A menu opens with its top-left
  // corner at the pointer, or higher when it would reach past the screen's
  // bottom (MenuTop); its first entry's middle lies 13 pixels down.
  static bool OpenContextMenu(int x, int y);
  static int MenuTop(int y);
  // The first entry of the menu opened at screen (x, y) clicked, which opens
  // its submenu beside the menu's right edge; that edge once the submenu
  // shows (the highlighted entry runs to it in one colour above its text).
  static int OpenFirstSubmenu(int x, int y);
  // A drag with the left button held, in eight moves, as a user drags a
  // list item onto a view (main-window client pixels).
  void Drag(const int (&from)[2], const int (&to)[2]) const;
  // The colour palette (224 x 180) opened with the colour button at
  // `button`, its cell `cell` (0 to 29, rows of ten) or, with -1, its
  // "no colour" button clicked, the pointer over it kept as the shot
  // `step`. True once the palette is gone.
  bool PickPaletteColour(const int (&button)[2], int cell, const std::string& step);
  // The whole screen kept as the next numbered shot; expects a shot and no
  // key-coloured pixels on it.
  vs::Bitmap Shot(const std::string& step);

  // Clicks the place until a window of this title and size shows (a busy
  // program may drop a click); the window, empty when none came.
  std::string OpenWindow(const int (&at)[2], const std::string& title, int width, int height, int seconds = 10,
                         int tries = 3) const;
  // The program's message box (360 x 190), empty when none shows.
  static std::string MessageBox();
  // Answers the shown message box with its Cancel button; false when there
  // is none.
  bool CancelMessageBox();
  // Waits for the message box with only OK, keeps the shot `step` of it and
  // answers OK; false when none came or it stayed.
  bool AnswerMessageBox(const std::string& step);
  // The desktop's chooser opened with the button at `button` (again while
  // the program is busy; a question whether to save first answered with
  // Cancel) and worked as WorkChooser does, each step a shot. True once the
  // chooser is gone.
  bool ChooseFile(const int (&button)[2], const std::string& title, const std::filesystem::path& file,
                  int filterSteps = 0);
  // The project opened through the desktop's chooser from the edit tab's
  // load button; true once clips show on the timeline's main row.
  bool OpenProject(const std::filesystem::path& project);
  // The project saved through the desktop's chooser from the edit tab's
  // save button; true once the file is there.
  bool SaveProject(const std::filesystem::path& project);
  // The save wizard opened from the main window, MP4 chosen and Next
  // clicked; true once the wizard has closed after its encode, within
  // `seconds` (the file is Output.MP4 in the home folder). The wizard with
  // MP4 chosen is the shot `step`.
  bool ExportMp4(const std::string& step, int seconds = 120);
  // The colour pop-up (224 x 180) opened with a click at screen (x, y),
  // its "other colour" button, then the desktop's colour chooser worked as
  // a user does: the "+" under "Custom" opens its editor, whose entry takes
  // the colour typed as "#rrggbb", and Return selects it. Each step a shot
  // named after `step`. True once the chooser is gone.
  bool ChooseDesktopColour(int x, int y, COLORREF colour, const std::string& step);

 private:
  int exitStatus_ = -1;
  std::string options_;
};

}  // namespace xvfb_user
