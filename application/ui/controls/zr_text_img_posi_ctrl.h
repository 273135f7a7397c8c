// The picture caption editor: the decoration picture, tinted and
// translucent, and (for the types that have one) its caption, over a copy of
// the preview's frame; the user moves and resizes the picture with a
// coloured tracker, which keeps it 3 pixels inside the control. Shown by the
// owner for the picture caption styles; positions in 1/10000 of the
// control's size (position_units.h).
#pragma once
#include <memory>
#include <string>

#include "gdiplus/image.h"
#include "gfx/bitmap.h"
#include "ui/controls/caption_drawing.h"
#include "ui/controls/zr_tracker_temp.h"
#include "win/message_map.h"

class CZRTextImgPosiCtrl : public CWnd {
 public:
  static constexpr UINT kControlId = 111113;
  // Picture caption types that show their caption: under-and-over the
  // picture's middle, and beside it.
  static constexpr int kCaptionOnPicture = 4003, kCaptionBeside = 4005;
  static constexpr int kInset = 3;

  CZRTextImgPosiCtrl();
  // A hidden child of class "Zentaril_TextImgPosi" with id 111113.
  BOOL Create(const RECT& rect, CWnd* parent);
  int CaptureBackground();
  // Shows this frame behind the picture instead; repaints.
  void SetBackground(vs::Bitmap frame);
  const vs::Bitmap& CapturedFrame() const { return frame_; }
  // The picture folder + name, as an .epn picture; FALSE when it cannot be
  // read or decoded: the control then shows no picture (its size is kept).
  BOOL SetPictureFile(const std::string& name);
  void SetFontName(const std::string& family);
  void SetCaption(const std::string& text);
  RECT GetPosRect() const;
  // The picture rectangle from 1/10000 of the control's size; no repaint.
  void SetPosRect(const RECT& units);

  // Set by the owner.
  std::string m_strFolder;
  int m_nCaptionType = kCaptionOnPicture;
  int m_nVOffset = 0, m_nHOffset = 0;  // percent of the picture's height / width
  CaptionFont m_font{"Arial", 30};
  COLORREF m_clrText = 0xFFFFFF, m_clrShadow = 0x000000;
  int m_nTransparency = 0;             // percent
  int m_nTint = -1;                    // a colour, or -1 for none
  COLORREF m_clrBorder = 0x646464, m_clrFill = 0x1E1E1E;

  RECT PictureRect() const { return picture_; }
  const CZRTrackerTemp& Tracker() const { return tracker_; }
  const std::string& PictureFile() const { return file_; }
  const std::string& Caption() const { return caption_; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRTextImgPosiCtrl>& Map();

 private:
  int OnCreate();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  bool OnSetCursor(WPARAM wparam, LPARAM lparam);
  void OnPaint(CDC& dc);
  void OnLButtonDown(UINT flags, POINT point);
  // The tracked rectangle brought back inside, by what was dragged.
  RECT KeptInside(RECT r, int hit) const;
  void DrawPictureAndCaption(CDC& dc);

  RECT client_{};
  RECT picture_{10, 10, 100, 100};
  std::unique_ptr<Gdiplus::Image> image_;
  SIZE picture_size_{};
  CZRTrackerTemp tracker_;
  vs::Bitmap frame_;
  std::string file_;
  std::string caption_;
};
