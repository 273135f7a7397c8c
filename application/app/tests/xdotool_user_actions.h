// A user's hands for the editor programs under Xvfb: pointer moves, clicks
// and keys through xdotool, waits that poll for what the user waits to see,
// and the desktop's file chooser worked as a user works it.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"

namespace xvfb_user {

// Polls until the condition holds; the bound only keeps a broken run from
// hanging (a loaded machine is slow, never wrong).
bool WaitFor(const std::function<bool()>& done, int seconds = 60);
// Clicks there and waits for a top-level window that was not shown before
// (a menu, a submenu, a pop-up); the window, empty when none came.
std::string ClickForNewWindow(int x, int y, int button = 1, int seconds = 10);
// Waits until the screen's rectangle shows the same on two looks `apartMs`
// apart, after the rectangle showed something other than `before` (when
// given); false when that did not happen within the bound.
bool WaitUntilPainted(int left, int top, int width, int height, const std::vector<COLORREF>& before = {},
                      int seconds = 10, int apartMs = 60);
// Typed waits on what a user sees, each bounded like WaitFor.
// A window of this title (and size, when given) shown: its id, empty when
// none came.
std::string WaitForWindow(const std::string& title, int width = 0, int height = 0, int seconds = 10);
// No window of this title (and size, when given) shown any more.
bool WaitWindowGone(const std::string& title, int width = 0, int height = 0, int seconds = 10);
// The rectangle holds more than one colour and shows the same on two looks
// `apartMs` apart: a window drawn, not its bare background.
bool WaitUntilDrawn(int left, int top, int width, int height, int seconds = 10, int apartMs = 60);
// Clicks there and waits until the screen's rectangle shows something
// else and holds still (a page switched, a box ticked); false, and said on
// the output, when it did not change within the bound.
bool ClickAndWaitRepaint(int x, int y, int left, int top, int width, int height, int seconds = 10);
// The same for any act (keys, a drag).
bool DoAndWaitRepaint(const std::function<void()>& act, int left, int top, int width, int height, int seconds = 10);
// The file is there and holds `text` (any content when empty): a file
// written, or a line of a program's log.
bool WaitForFileText(const std::string& path, const std::string& text = {}, int seconds = 30);
// The pointer moved there (waiting until it is).
void MoveTo(int x, int y);
void ClickAt(int x, int y, int button = 1);
// Key names as xdotool knows them ("Down", "Return", "ctrl+l", "F17": F13 to
// F24 pressed as a PC keyboard sends them, see MapFunctionKeys).
void Keys(const std::vector<std::string>& keys);
// The whole screen, kept in folder as "NN-step.png" (NN counts up from
// *count); the shot is returned, null when the screen could not be read.
vs::Bitmap KeepNumberedShot(const std::string& folder, int* count, const std::string& step);
// The pixels of a rectangle of a screenshot, for comparisons.
std::vector<COLORREF> Area(const vs::Bitmap& shot, int left, int top, int width, int height);
// The same read from the screen now: only the rectangle is fetched, so
// that a wait can look often without grabbing the whole screen each time.
std::vector<COLORREF> ScreenArea(int left, int top, int width, int height);

// The desktop's chooser window `chooser` titled `title` ("Open File",
// "Save File"), worked as a user does: the filter picked `filterSteps`
// entries away from the one it shows, the file's path typed into its
// location, Enter. `shot` is called before Enter, with a name for the step.
// True once the chooser is gone.
bool WorkChooser(const std::string& chooser, const std::string& title, const std::string& file, int filterSteps,
                 const std::function<void(const std::string&)>& shot);
// The same with the chooser opened by `open` (again while none shows: a
// program still busy drops the click).
bool ChooseFile(const std::function<void()>& open, const std::string& title, const std::string& file,
                int filterSteps, const std::function<void(const std::string&)>& shot);

// A program folder of the test's own at `into` (emptied first) beside the
// build's, for a check of what the program writes there while other tests
// run the same build: option.ini and the effect folders copied, the
// program file linked hard (so that it finds this folder as its own),
// everything else linked. The program's path there.
std::filesystem::path PrivateProgramFolder(const std::filesystem::path& program, const std::filesystem::path& into);

// A new user's session under `out` (emptied first): `out`/media for the
// test's files and `out`/home as the user's home and XDG config folder,
// without a desktop folder; the program on the SDL2 back-end, sound
// without a device.
void StartNewUserSession(const std::string& out);

}  // namespace xvfb_user
