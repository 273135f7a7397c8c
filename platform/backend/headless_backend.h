// The back-end without a display: top-levels are rectangles on a virtual
// screen whose pixels tests read back, shapes included.
#pragma once
#include <condition_variable>
#include <map>
#include <mutex>

#include "backend/backend.h"

namespace vs {

class HeadlessBackend : public Backend {
 public:
  std::string Name() const override { return "headless"; }
  int CreateTopLevel(const TopLevelLook& look) override;
  void DestroyTopLevel(int id) override;
  void SetGeometry(int id, const RECT& screen_rect) override;
  void SetShape(int id, const Region* shape) override;
  void Show(int id, bool visible) override;
  void Minimize(int id) override;
  void Activate(int id) override;
  void Present(int id, const Bitmap& back_buffer, const Region& dirty) override;
  bool PollInput(RawInput*) override { return false; }
  void Wait(int timeout_ms) override;
  void Wake() override;
  SIZE ScreenSize() const override { return SIZE{1280, 1024}; }
  void ConfineCursor(int id, const RECT* rect) override;
  void SetCursorShape(PointerShape shape) override { cursor_shape_ = shape, ++cursor_changes_; }
  void StartTextInput(const RECT& caret) override { text_input_ = true, caret_ = caret; }
  void StopTextInput() override { text_input_ = false; }

  // What tests read: the confinement (screen coordinates) and text input.
  std::optional<RECT> Confinement() const;
  // A minimised window is left off the virtual screen until shown again.
  bool IsMinimized(int id) const;
  // The top-level that has the keyboard, as on a desktop without a window
  // manager: each one shown takes it, and it goes nowhere when that one is
  // hidden, until Activate gives it to another. -1: none.
  int KeyboardTopLevel() const { return keyboard_; }
  RECT TopLevelRect(int id) const;
  bool TextInputOn() const { return text_input_; }
  RECT TextInputCaret() const { return caret_; }
  // The pointer shape shown, and how often the layer changed it.
  PointerShape ShownCursor() const { return cursor_shape_; }
  std::size_t CursorChanges() const { return cursor_changes_; }

  // The virtual screen: every shown top-level in creation and raise order,
  // its shape applied, over a black desktop.
  Bitmap Screenshot() const;
  std::size_t PresentCount() const { return presents_; }

 private:
  struct TopLevel {
    RECT rect{};
    std::optional<Region> shape;
    bool visible = false;
    bool minimized = false;
    bool topmost = false;
    bool takes_keyboard = true;
    Bitmap shown;  // copy of the presented pixels
  };
  std::map<int, TopLevel> windows_;
  std::vector<int> order_;
  int next_id_ = 1;
  std::size_t presents_ = 0;
  int confined_id_ = -1;
  int keyboard_ = -1;
  RECT confined_{};
  PointerShape cursor_shape_ = PointerShape::kArrow;
  std::size_t cursor_changes_ = 0;
  bool text_input_ = false;
  RECT caret_{};
  std::mutex wake_mutex_;
  std::condition_variable wake_cv_;
  bool woken_ = false;
};

}  // namespace vs
