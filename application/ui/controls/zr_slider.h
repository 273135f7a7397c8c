// The plain horizontal slider of the settings (opacity, speed, volume): a
// channel of two images (image 1 under the whole width, image 0 from the
// thumb to the right end) and a thumb of three (normal 0, pressed 2). While
// the button is down the pointer is held to the slider's row, and every move
// posts WM_SLIDER_POS_CHANGING with the value under the thumb; the position
// itself changes only through SetPos. It is created hidden.
#pragma once
#include <string>

#include "ui/controls/slider_messages.h"
#include "ui/toolkit/skin_face.h"
#include "win/message_map.h"

class CZRSlider : public CWnd {
 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // 1, or 0 when the list cannot be read.
  int SetThumbImage(const std::string& path);
  int SetChannelImage(const std::string& path);
  void SetPos(int value);
  int GetPos() const { return m_nPos; }
  RECT ThumbRect() const { return thumb_; }
  int ThumbState() const { return thumb_state_; }
  // The value the thumb's place stands for.
  int ValueAtThumb() const;

  // Set by the owner.
  int m_nMin = 0, m_nMax = 255;
  COLORREF m_background = 0x000000;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRSlider>& Map();

 private:
  void OnSize(UINT type, int cx, int cy);
  BOOL OnErase(CDC*) { return TRUE; }
  void OnPaint(CDC& dc);
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void PlaceThumb(int left);
  void HoldPointerToRow(POINT point);
  int ClientWidth() const;

  int m_nPos = 0;
  RECT thumb_{0, 0, 15, 0};
  int thumb_width_ = 15;
  int thumb_state_ = 0;  // the thumb image shown: 0 normal, 2 pressed
  bool down_ = false;
  int last_x_ = 0;
  int channel_top_ = 2, channel_height_ = 4;
  SkinFace thumbs_{{0, 1, 2}};
  SkinFace channel_{{0, 1}};
};
