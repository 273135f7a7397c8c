// The pieces both editor programs under Xvfb use to act as a user: xdotool
// for the pointer and the keys, the X server for finding windows by title
// and size, and the check
// for key-coloured pixels left on a screenshot.
#pragma once
#include <string>
#include <vector>

#include "gfx/bitmap.h"

namespace xvfb_user {

void Sleep(int ms);
// Runs xdotool with these arguments and answers what it printed.
std::string Xdotool(const std::vector<std::string>& args);

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};
Geometry GeometryOf(const std::string& id);

// A visible window of exactly this title and, when given, this size (the
// splash, the message box and the main window of the plain edition share a
// title). Empty when there is none.
std::string VisibleWindow(const std::string& title, int width = 0, int height = 0);

// The viewable top-level windows, for telling which one a click opened.
std::vector<std::string> VisibleWindows();
// Whether the window of this id is viewable.
bool Shown(const std::string& id);
// The pointer's place on the screen.
void PointerAt(int* x, int* y);

// How many keys the X server holds down (a key pressed by XTEST and
// released by another way stays down and repeats).
int KeysHeld();

// Binds the characters of a UTF-8 text that the keyboard lacks to keycodes
// that carry none, for the rest of the X session, so that xdotool types
// them (it would lend a key for a moment only, which a loaded program may
// read too late).
void MapSpareKeys(const std::string& text);

// Binds F13 to F24, where the keymap lacks them, to the keycodes of those
// keys on a PC keyboard, for the rest of the X session. Xvfb's keymap gives
// those keycodes to launcher keys, and xdotool would lend F17 a keycode of
// no key, which the program drops; a user's F17 key sends its own keycode.
void MapFunctionKeys();

// Pixels of the skins' transparent key colour.
int KeyColoured(const vs::Bitmap& shot);

}  // namespace xvfb_user
