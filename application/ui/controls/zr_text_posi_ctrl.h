// The caption position editor: the caption drawn with its font, colours,
// box band and shadow over a copy of the preview's frame, and a position
// cursor the user drags to move the caption's centre. The pointer is held
// so that the centre cannot leave the control. The owner sets the caption
// fields directly and reads the centre when it stores the caption (as
// 1/10000 of the control's size, see position_units.h).
#pragma once
#include <string>

#include "gfx/bitmap.h"
#include "ui/controls/caption_drawing.h"
#include "ui/toolkit/skin_face.h"
#include "win/message_map.h"

class CZRTextPosiCtrl : public CWnd {
 public:
  static constexpr UINT kControlId = 111113;
  enum CursorState { kNormal = 0, kHover = 1, kPressed = 2 };

  // A window of class "Zentaril_TextPos" with the given style and id 111113.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent);
  // Copies the preview's video area of the main window; repaints. 1.
  int CaptureBackground();
  // Shows this frame behind the caption instead; repaints.
  void SetBackground(vs::Bitmap frame);
  // The position cursor's looks (normal, hover, pressed); the cursor box
  // takes the size of picture 0. FALSE when the list cannot be read.
  BOOL SetCursorImage(const std::string& path);

  // Set by the owner.
  int m_nFrameMode = 1;     // 1 over the captured frame, 0 on the box colour
  POINT m_ptCenter{};       // the caption's centre in client pixels
  SIZE m_sizeCursor{};      // the cursor box
  COLORREF m_clrBorder = 0x646464;
  std::string m_strText;
  CaptionFont m_font;       // "Arial", 10 pixels
  COLORREF m_clrText = 0xFFFFFF, m_clrShadow = 0xFFFFFF, m_clrBox = 0xFFFFFF;
  int m_nBoxTrans = 0;      // 0 opaque .. 255 no box

  int GetCursorState() const { return cursor_state_; }
  bool IsDragging() const { return dragging_; }
  const vs::Bitmap& CapturedFrame() const { return frame_; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRTextPosiCtrl>& Map();

 private:
  int OnCreate();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnPaint(CDC& dc);
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnMouseLeave();
  void OnCaptureChanged();
  RECT CursorBox() const;
  void SetState(int state);

  RECT client_{};
  SkinFace cursor_{{0, 1, 2}};
  vs::Bitmap frame_;
  int cursor_state_ = kNormal;
  bool dragging_ = false;
  POINT last_{};
};
