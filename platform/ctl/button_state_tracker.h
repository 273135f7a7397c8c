// The one state machine of every button: the standard push button, the
// skinned push, hover, check and tab buttons and the check box all feed it
// their pointer, key, capture, focus and enable events and draw from what it
// says. Each event returns the effects the owner carries out (repaint, take
// or release the mouse capture, report a click); the tracker itself never
// touches a window, so its rules are tested on their own.
//
// States:
//   hover     the pointer rests on the button (the owner decides when: on a
//             move, or on the hover notice, as its look asks)
//   captured  the left button went down on it and is still held
//   pressed   drawn pushed in: captured with the pointer inside, or Space held
//   disabled  takes no input; entering it drops pressed and captured
//   checked   0 off, non-zero on; a click flips it (kToggle), sets it
//             (kLatch), or leaves it (kNone)
#pragma once

class ButtonStateTracker {
 public:
  enum class CheckRule { kNone, kToggle, kLatch };
  enum Effect : unsigned {
    kNothing = 0,
    kRepaint = 1u << 0,
    kClick = 1u << 1,         // report the click (after the check rule ran)
    kCapture = 1u << 2,       // take the mouse capture
    kReleaseCapture = 1u << 3,
  };

  explicit ButtonStateTracker(CheckRule rule = CheckRule::kNone) : rule_(rule) {}
  void SetCheckRule(CheckRule rule) { rule_ = rule; }
  CheckRule Rule() const { return rule_; }

  unsigned SetHover(bool over);
  // Left button down and up, with whether the pointer is over the button.
  unsigned ButtonDown(bool inside);
  unsigned ButtonUp(bool inside);
  // Pointer moves while the button is captured: pressed follows the pointer.
  unsigned PointerMoved(bool inside);
  // The capture went elsewhere (another window took it, a dialog closed).
  unsigned CaptureLost();
  // Space presses the button and a release of Space clicks it.
  unsigned KeyDown(unsigned vk);
  unsigned KeyUp(unsigned vk);
  unsigned FocusLost();
  unsigned SetEnabled(bool enabled);
  unsigned SetChecked(int checked);

  bool Hover() const { return hover_; }
  bool Pressed() const { return pressed_; }
  bool Captured() const { return captured_; }
  bool Disabled() const { return disabled_; }
  int Checked() const { return checked_; }
  // The checked value itself, for classes whose owners read and write it
  // directly (the check button's and check box's public flag).
  int& CheckedValue() { return checked_; }

 private:
  unsigned Click();
  CheckRule rule_;
  bool hover_ = false;
  bool captured_ = false;
  bool pressed_ = false;
  bool space_held_ = false;
  bool disabled_ = false;
  int checked_ = 0;
};
