// The button state machine on its own: event scripts in, states, clicks and
// capture requests out.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ctl/button_state_tracker.h"

namespace {

using Rule = ButtonStateTracker::CheckRule;

struct Outcome {
  int clicks = 0;
  int captures = 0;
  int releases = 0;
};

Outcome Play(ButtonStateTracker& t, const std::string& script) {
  Outcome o;
  std::istringstream in(script);
  std::string e;
  while (in >> e) {
    unsigned fx = 0;
    if (e == "down-in") fx = t.ButtonDown(true);
    else if (e == "down-out") fx = t.ButtonDown(false);
    else if (e == "up-in") fx = t.ButtonUp(true);
    else if (e == "up-out") fx = t.ButtonUp(false);
    else if (e == "move-in") fx = t.PointerMoved(true);
    else if (e == "move-out") fx = t.PointerMoved(false);
    else if (e == "lost") fx = t.CaptureLost();
    else if (e == "space-down") fx = t.KeyDown(0x20);
    else if (e == "space-up") fx = t.KeyUp(0x20);
    else if (e == "enter-up") fx = t.KeyUp(0x0D);
    else if (e == "blur") fx = t.FocusLost();
    else if (e == "hover") fx = t.SetHover(true);
    else if (e == "unhover") fx = t.SetHover(false);
    else if (e == "disable") fx = t.SetEnabled(false);
    else if (e == "enable") fx = t.SetEnabled(true);
    else ADD_FAILURE() << "unknown event " << e;
    if (fx & ButtonStateTracker::kClick) ++o.clicks;
    if (fx & ButtonStateTracker::kCapture) ++o.captures;
    if (fx & ButtonStateTracker::kReleaseCapture) ++o.releases;
  }
  return o;
}

struct Case {
  const char* script;
  Rule rule;
  bool hover, pressed, captured;
  int checked;
  int clicks, captures, releases;
};

TEST(ButtonStateTrackerTest, ScriptsGiveStatesClicksAndCaptureRequests) {
  const Case cases[] = {
      // Press and release inside: one click, capture taken and given back.
      {"hover down-in up-in", Rule::kNone, true, false, false, 0, 1, 1, 1},
      // Drag out and release outside: no click; hover stays until the leave.
      {"hover down-in move-out up-out", Rule::kNone, true, false, false, 0, 0, 1, 1},
      // Out and back in before the release: click.
      {"down-in move-out move-in up-in", Rule::kNone, false, false, false, 0, 1, 1, 1},
      // While held outside it is captured but not pressed.
      {"down-in move-out", Rule::kNone, false, false, true, 0, 0, 1, 0},
      // A press that starts outside (a cut-away corner) does nothing.
      {"down-out up-in", Rule::kNone, false, false, false, 0, 0, 0, 0},
      // Losing the capture (a dialog took it) cancels the press.
      {"down-in lost up-in", Rule::kNone, false, false, false, 0, 0, 1, 0},
      // Space presses; its release clicks; other keys do nothing.
      {"space-down", Rule::kNone, false, true, false, 0, 0, 0, 0},
      {"space-down space-up enter-up", Rule::kNone, false, false, false, 0, 1, 0, 0},
      // Focus lost while Space is held: no click on a later release.
      {"space-down blur space-up", Rule::kNone, false, false, false, 0, 0, 0, 0},
      // Toggle: each click flips; latch: a click checks and stays checked.
      {"down-in up-in", Rule::kToggle, false, false, false, 1, 1, 1, 1},
      {"down-in up-in down-in up-in", Rule::kToggle, false, false, false, 0, 2, 2, 2},
      {"down-in up-in down-in up-in", Rule::kLatch, false, false, false, 1, 2, 2, 2},
      {"down-in move-out up-out", Rule::kToggle, false, false, false, 0, 0, 1, 1},
      // Disabling drops hover, press and capture; a disabled button takes nothing.
      {"hover down-in disable", Rule::kNone, false, false, false, 0, 0, 1, 1},
      {"disable hover down-in space-down space-up", Rule::kNone, false, false, false, 0, 0, 0, 0},
      {"disable enable down-in up-in", Rule::kToggle, false, false, false, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    ButtonStateTracker t(c.rule);
    Outcome o = Play(t, c.script);
    SCOPED_TRACE(c.script);
    EXPECT_EQ(t.Hover(), c.hover);
    EXPECT_EQ(t.Pressed(), c.pressed);
    EXPECT_EQ(t.Captured(), c.captured);
    EXPECT_EQ(t.Checked(), c.checked);
    EXPECT_EQ(o.clicks, c.clicks);
    EXPECT_EQ(o.captures, c.captures);
    EXPECT_EQ(o.releases, c.releases);
  }
}

TEST(ButtonStateTrackerTest, CheckedValueIsTheOneTheOwnerReadsAndWrites) {
  ButtonStateTracker t(Rule::kToggle);
  t.CheckedValue() = 1;
  EXPECT_EQ(t.Checked(), 1);
  Play(t, "down-in up-in");
  EXPECT_EQ(t.CheckedValue(), 0);
  EXPECT_EQ(t.SetChecked(0), 0u) << "no repaint when nothing changed";
  EXPECT_EQ(t.SetChecked(2), static_cast<unsigned>(ButtonStateTracker::kRepaint));
}

}  // namespace
