// The logo position picker of the options: the control stands for the
// whole output frame (a skin picture of a frame fills it); the logo is drawn
// at its rectangle with its transparency, and a tracker moves and resizes
// it. The rectangle is exchanged in 1/10000 of the control's size
// (position_units.h), the unit the configuration keeps the logo in.
#pragma once
#include <memory>
#include <string>

#include "ctl/rect_tracker.h"
#include "gdiplus/image.h"
#include "ui/toolkit/skin_face.h"
#include "win/message_map.h"

class CZRImgPosiCtrl : public CWnd {
 public:
  static constexpr UINT kControlId = 553;

  CZRImgPosiCtrl();
  // A visible child of class "Zentaril_LogoPos" with id 553.
  BOOL Create(const RECT& rect, CWnd* parent);
  // The frame pictures (picture 0 fills the control); FALSE when the list
  // cannot be read.
  BOOL SetSkinImage(const std::string& path);
  // The logo from a picture file: shown at its natural size when it
  // decodes; otherwise no logo (and the rectangle stays).
  BOOL SetImageFile(const std::string& path);
  // The logo's rectangle at the size its pixels have in the exported frame
  // (the configured export size), at the top-left corner; repaints.
  void ResetToNaturalSize();
  RECT GetPosRect() const;
  // From 1/10000 of the control's size; repaints.
  void SetPosRect(const RECT& units);
  // In client pixels; no repaint.
  void SetPixelRect(const RECT& pixels);
  // No logo any more (the user removed it); repaints.
  void DropLogo();

  int m_nTransparency = 0;  // percent: 0 opaque, 100 not drawn

  RECT LogoRect() const { return logo_; }
  bool LogoShown() const { return shown_; }
  const CRectTracker& Tracker() const { return tracker_; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRImgPosiCtrl>& Map();

 private:
  int OnCreate();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  bool OnSetCursor(WPARAM wparam, LPARAM lparam);
  void OnPaint(CDC& dc);
  void OnLButtonDown(UINT flags, POINT point);
  RECT NaturalRect() const;
  SIZE ClientSize() const { return SIZE{RectWidth(client_), RectHeight(client_)}; }

  RECT client_{};
  SkinFace frame_{{0}};
  std::unique_ptr<Gdiplus::Image> logo_image_;
  SIZE logo_size_{};
  bool shown_ = false;
  RECT logo_{};
  CRectTracker tracker_;
};
