/*
 * Turns button events into a mask of effects for the owner; a handler that ignores its event
 * returns kNothing. The mouse capture and a held Space are two separate holds on the button, so
 * when one ends, pressed_ is set again from the other.
 */
#include "ctl/button_state_tracker.h"

namespace {
constexpr unsigned kSpace = 0x20;
}

unsigned ButtonStateTracker::SetHover(bool over) {
  if (disabled_ && over) return kNothing;
  if (hover_ == over) return kNothing;
  hover_ = over;
  return kRepaint;
}

unsigned ButtonStateTracker::ButtonDown(bool inside) {
  if (disabled_ || !inside) return kNothing;
  captured_ = true;
  pressed_ = true;
  return kCapture | kRepaint;
}

unsigned ButtonStateTracker::ButtonUp(bool inside) {
  if (!captured_) return kNothing;
  // Cleared before the owner releases the capture, so a CaptureLost that follows from that release
  // finds nothing to do.
  captured_ = false;
  // Read before the next line overwrites pressed_; the click needs both the last known pressed
  // state and a release inside.
  bool was_pressed = pressed_ && inside;
  pressed_ = space_held_;
  unsigned effects = kReleaseCapture | kRepaint;
  if (was_pressed) effects |= Click();
  return effects;
}

unsigned ButtonStateTracker::PointerMoved(bool inside) {
  if (!captured_ || pressed_ == inside) return kNothing;
  pressed_ = inside;
  return kRepaint;
}

unsigned ButtonStateTracker::CaptureLost() {
  if (!captured_) return kNothing;
  captured_ = false;
  pressed_ = space_held_;
  return kRepaint;
}

unsigned ButtonStateTracker::KeyDown(unsigned vk) {
  // The space_held_ test drops the repeated key-downs of a held Space.
  if (vk != kSpace || disabled_ || space_held_) return kNothing;
  space_held_ = true;
  pressed_ = true;
  return kRepaint;
}

unsigned ButtonStateTracker::KeyUp(unsigned vk) {
  if (vk != kSpace || !space_held_) return kNothing;
  space_held_ = false;
  pressed_ = captured_;
  return kRepaint | Click();
}

unsigned ButtonStateTracker::FocusLost() {
  if (!space_held_) return kNothing;
  space_held_ = false;
  pressed_ = captured_;
  return kRepaint;
}

unsigned ButtonStateTracker::SetEnabled(bool enabled) {
  if (disabled_ == !enabled) return kNothing;
  disabled_ = !enabled;
  unsigned effects = kRepaint;
  if (disabled_) {
    if (captured_) effects |= kReleaseCapture;
    captured_ = pressed_ = space_held_ = hover_ = false;
  }
  return effects;
}

unsigned ButtonStateTracker::SetChecked(int checked) {
  if (checked_ == checked) return kNothing;
  checked_ = checked;
  return kRepaint;
}

unsigned ButtonStateTracker::Click() {
  if (rule_ == CheckRule::kToggle) checked_ = checked_ ? 0 : 1;
  if (rule_ == CheckRule::kLatch) checked_ = 1;
  return kClick | kRepaint;
}
