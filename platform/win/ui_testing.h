// Driving the window layer without a person: input injection that takes the
// same routing path as real input, a manual clock, pumping until idle, and
// reading back pixels of windows and of the virtual screen.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "win/ui_clock.h"
#include "win/wnd.h"

namespace vs::testing {

// Starts the layer headless with a manual clock (installed until
// StopHeadlessUi). Returns the clock.
ManualClock& StartHeadlessUi();
void StopHeadlessUi();

void MoveMouse(int screen_x, int screen_y);
void MouseDown(int button = 0);
void MouseUp(int button = 0);
// Moves to the point, pumps, presses and releases with pumping in between.
void Click(int screen_x, int screen_y, int button = 0);
void ClickWindow(CWnd* wnd, int client_x, int client_y);
void MoveToWindow(CWnd* wnd, int client_x, int client_y);
// One wheel message at the pointer (120 per notch, positive away from the user).
void Wheel(int delta);
void KeyDown(UINT vk);
void KeyUp(UINT vk);
void PressKey(UINT vk);
void TypeText(const std::string& utf8);
// An input method's composition in progress (empty: ended without result);
// its result is then typed with TypeText.
void Compose(const std::string& utf8, int cursor = -1);
// The program loses the keyboard to another program.
void LoseFocus();
// The desktop's close of the window's top level (its title bar's close
// button, the window manager's close key).
void CloseFromDesktop(CWnd* wnd);
// Files dropped from another program at a screen point.
void DropFiles(const std::vector<std::string>& files, int screen_x, int screen_y);

// Input that comes while the program is busy: what `user` injects (with the
// functions above) waits unread, and the program reads it all in one go at
// its next retrieval, as from a user quicker than the program.
void QueueInput(const std::function<void()>& user);

// Dispatches queued messages, input and paints until nothing is left.
void PumpUntilIdle();
// Pumps until `done` holds, asking after every message, so a state that a
// busy queue only passes through is seen; false after `limit`.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
// Advances the manual clock in steps, pumping after each, so timers and
// hover delays fire in order.
void Advance(std::uint64_t ms, std::uint64_t step_ms = 10);

// The window's pixels as last painted (its part of its top-level's
// back-buffer), after pending painting.
Bitmap WindowPixels(CWnd* wnd);
// The same without pumping first: what the last paint left, for checks made
// while a queue that never empties (a playing preview) is pumped.
Bitmap WindowPixelsAsPainted(CWnd* wnd);
// The headless virtual screen (shapes applied); empty on other back-ends.
Bitmap Screenshot();

}  // namespace vs::testing
