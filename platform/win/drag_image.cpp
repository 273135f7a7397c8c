/*
 * Shows a picture that follows the pointer, in a window of its own. Begin stores the picture, mask
 * and hot spot; the first Show builds the window and later ones move and reveal it. Hide keeps the
 * window for the next Show, while End destroys it and drops the picture. DragImage holds just the
 * handle and checks it before each use, because the window object deletes itself when its window
 * goes.
 */
#include "win/drag_image.h"

#include "win/message_map.h"

namespace vs {

// Paints the picture; the window is see-through for input (WS_EX_TRANSPARENT).
class DragImage::PictureWindow : public CWnd {
 public:
  explicit PictureWindow(const Bitmap& picture) : picture_(picture) {}
  bool owned_by_window = false;
  const MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const MessageMap<PictureWindow>& Map() {
    static const MessageMap<PictureWindow> map{{
        vs::OnEraseBkgnd<&PictureWindow::Erase>(),
        vs::OnPaint<&PictureWindow::Paint>(),
    }, &CWnd::Map()};
    return map;
  }

 private:
  // Once shown the window owns its object; a window that never came to be
  // leaves it to its maker.
  void PostNcDestroy() override {
    if (owned_by_window) delete this;
  }
  // TRUE reports the background as done; Paint then covers the window, which is as large as the
  // picture.
  BOOL Erase(CDC*) { return TRUE; }
  void Paint(CDC& dc) {
    DC source(picture_);
    dc.BitBlt(0, 0, picture_.Width(), picture_.Height(), source, 0, 0);
  }
  Bitmap picture_;
};

DragImage::DragImage() = default;

DragImage::~DragImage() { End(); }

bool DragImage::Begin(const Bitmap& picture, COLORREF mask, POINT hot_spot) {
  // An earlier drag ends even when the new picture turns out to be null, leaving the object idle.
  End();
  if (picture.IsNull()) return false;
  picture_ = picture;
  mask_ = mask;
  hot_spot_ = hot_spot;
  return true;
}

bool DragImage::Show(POINT screen) {
  if (!Dragging()) return false;
  if (!IsWindow(window_)) {
    auto* window = new PictureWindow(picture_);
    // The hot spot lands on the pointer: a pointer at 200,150 with hot spot 10,5 puts the top-left
    // corner at 190,145.
    RECT at = MakeRect(screen.x - hot_spot_.x, screen.y - hot_spot_.y, picture_.Width(), picture_.Height());
    if (!window->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE, "", "",
                          WS_POPUP, at, nullptr, 0)) {
      delete window;
      return false;
    }
    // Set only after creation succeeded, so that the failure branch above is the one place that
    // deletes an object without a window.
    window->owned_by_window = true;
    int cut = 0;
    Region shape = RegionWithoutColour(picture_, picture_.Width(), picture_.Height(), mask_, &cut);
    if (cut > 0) window->SetWindowRgn(&shape, FALSE);
    window_ = window->m_hWnd;
  }
  Move(screen);
  // SW_SHOWNA shows the window without activating it, so the window the user drags from stays
  // active.
  CWnd::FromHandle(window_)->ShowWindow(SW_SHOWNA);
  return true;
}

bool DragImage::Move(POINT screen) {
  CWnd* window = CWnd::FromHandle(window_);
  if (!window) return false;
  window->SetWindowPos(HWND_TOPMOST, screen.x - hot_spot_.x, screen.y - hot_spot_.y, 0, 0,
                       SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

bool DragImage::Hide() {
  CWnd* window = CWnd::FromHandle(window_);
  if (!window) return false;
  window->ShowWindow(SW_HIDE);
  return true;
}

void DragImage::End() {
  if (IsWindow(window_)) ::DestroyWindow(window_);
  window_ = nullptr;
  picture_ = Bitmap();
}

HWND DragImage::Window() const { return IsWindowVisible(window_) ? window_ : nullptr; }

DragImage& ProgramDrag() {
  static DragImage* drag = new DragImage;  // never destroyed: it may outlive the layer
  return *drag;
}

}  // namespace vs
