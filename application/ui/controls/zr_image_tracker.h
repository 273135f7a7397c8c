// The shape editor: a shape picture over a copy of the preview's frame,
// moved by its inside, resized by eight handles (past the opposite edge it
// mirrors), rotated by dragging outside it (in 15-degree steps while Shift
// is held), tinted and made translucent by colour factors. A static of the
// owner's dialog subclassed by this object. The owner reads the rectangle
// in 1/10000 of the control's size and the angle in degrees.
#pragma once
#include <memory>
#include <string>

#include "ctl/static_text.h"
#include "gdiplus/image.h"
#include "gfx/bitmap.h"
#include "win/message_map.h"

class CZRImageTracker : public CStatic {
 public:
  // What a drag at the pointer does: rotate (outside), one of the handles
  // (top-left .. bottom-right, in reading order), or move (inside).
  enum Mode { kRotate = 0, kTopLeft, kTop, kTopRight, kLeft, kRight, kBottomLeft, kBottom, kBottomRight, kMove };
  // The pointer shape each mode asks for.
  using Pointer = vs::PointerShape;
  static Pointer PointerOf(int mode);
  // The Shift step: the whole 15-degree steps (counted toward zero) and one
  // more, so 20 shows 30, 30 shows 45 and -20 shows 0.
  static int SnapAngle(int degrees);

  // The picture folder + name, as an .epn picture; FALSE (size kept) when it
  // cannot be read or decoded.
  BOOL SetPictureFile(const std::string& name);
  // Centred at half the control's size with the picture's proportions; no
  // angle, no mirroring, colour factors 1.
  void ResetPlacement();
  void SetShapeColor(COLORREF colour);
  // The picture rectangle in 1/10000 of the control's size (a mirrored one
  // keeps left above right or top above bottom).
  RECT GetPosRect() const;
  // Stretches the preview's video area of the main window to the control's
  // size; repaints. 1.
  int CaptureBackground();
  const vs::Bitmap& CapturedFrame() const { return frame_; }

  std::string m_strFolder;      // the picture folder (a path prefix)
  float m_fRed = 1, m_fGreen = 1, m_fBlue = 1, m_fAlpha = 1;
  COLORREF m_clrFill = 0x1E1E1E, m_clrBorder = 0x646464, m_clrHandle = 0x045CFB;

  RECT PictureRect() const { return picture_; }
  void SetPictureRect(const RECT& rect);
  int Angle() const { return angle_; }
  void SetAngle(int degrees);
  RECT Bounds() const { return bounds_; }
  const RECT& Handle(int index) const { return handles_[index]; }
  int HitTest(POINT point) const;
  int DragMode() const { return mode_; }
  bool MirroredX() const { return mirror_x_; }
  bool MirroredY() const { return mirror_y_; }
  SIZE PictureSize() const { return picture_size_; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRImageTracker>& Map();

 protected:
  void PreSubclassWindow() override;

 private:
  void OnDestroy() { image_.reset(); }
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnSize(UINT type, int cx, int cy);
  BOOL OnSetCursor(WPARAM, LPARAM);
  void OnPaint(CDC& dc);
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnCaptureChanged();
  void EndDrag();
  void DrawPicture(CDC& dc);
  void ComputeRotatedBounds();
  void UpdateHandles();
  void ResizeByHandle(int dx, int dy);
  void RotateByPointer(POINT point, bool snap);

  SIZE size_{};
  std::unique_ptr<Gdiplus::Image> image_;
  SIZE picture_size_{};
  RECT picture_{};
  int angle_ = 0;
  int accumulated_ = 0;
  int previous_pointer_angle_ = 0;
  bool has_previous_pointer_angle_ = false;
  bool mirror_x_ = false, mirror_y_ = false;
  bool dragging_ = false;
  int mode_ = kRotate;
  POINT last_{};
  RECT handles_[8]{};
  RECT bounds_{};
  vs::Bitmap frame_;
};
