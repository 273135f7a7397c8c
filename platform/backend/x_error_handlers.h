// The program's own X error handlers for the SDL2 back-end: a wake-up sent on
// the window layer's own connection (see window_layer_displays.h) to a window
// already destroyed is ignored, and a lost display ends the program at once
// with a message.
#pragma once

namespace vs {

// Puts the handlers in force, or back in force where a library reached Xlib
// past the program (the handler it left is then the one every error that is
// not a wake-up's goes to). The back-end calls it once SDL has opened the
// display, and again before SDL closes it.
void InstallXErrorHandlers();

}  // namespace vs
