// A slider drawn from two skin image lists: a channel of two images (the part
// beyond the thumb and the part before it) and a thumb of two (normal and
// while dragged). Vertical when the window is at least as high as wide, with
// the maximum at the top. It posts WM_SKINSLIDER_POS_CHANGING while the value
// moves in a drag and WM_SKINSLIDER_POS_CHANGED on every release.
#pragma once
#include <string>

#include "ui/controls/slider_messages.h"
#include "ui/toolkit/skin_face.h"
#include "win/message_map.h"

class CKubSkinSlider : public CWnd {
 public:
  CKubSkinSlider() = default;
  ~CKubSkinSlider() override;
  // A child of class "KubSkinSlider"; the transparent flag is cleared.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange(int minimum, int maximum, BOOL redraw = TRUE);
  void SetPos(int value);
  int GetPos() const { return pos_; }
  int GetRangeMin() const { return min_; }
  int GetRangeMax() const { return max_; }
  // False (and the images left out) when the list cannot be read.
  bool SetChannelImage(const std::string& path);
  bool SetThumbImage(const std::string& path);
  // The window takes the size of channel image 0, its top-left kept.
  void SizeToImage();
  virtual void FreeImages();
  bool IsVertical() const { return vertical_; }
  bool IsDragging() const { return dragging_; }
  // The thumb centre's pixel along the slider for a value, and back.
  int ValueToPixel(int value) const;
  int PixelToValue(int pixel) const;

  // Set by the owner: the thumb's centre stays between the insets; images
  // drawn with the key colour left out instead of stretched opaquely.
  int m_insetLeft = 0, m_insetRight = 0, m_insetTop = 0, m_insetBottom = 0;
  BOOL m_transparent = FALSE;
  static constexpr COLORREF kKey = 0xFF00FF;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CKubSkinSlider>& Map();

 protected:
  void PreSubclassWindow() override;
  virtual void DrawChannel(CDC* dc, const BOOL* transparent);
  virtual void DrawThumb(CDC* dc, const BOOL* transparent);
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  // Part `from` of channel image `image` stretched over `to`.
  void DrawChannelPart(CDC* dc, int image, const RECT& to, const RECT& from, bool transparent) const;
  void Notify(UINT message) const;
  int Length() const { return vertical_ ? height_ : width_; }

  SkinFace channel_{{0, 1}};
  SkinFace thumb_{{0, 1}};
  int width_ = 0, height_ = 0;
  bool vertical_ = false;
  int min_ = 0, max_ = 100, pos_ = 0;

 private:
  int OnCreate();
  void OnSize(UINT type, int cx, int cy);
  BOOL OnErase(CDC*) { return TRUE; }
  void OnPaint(CDC& dc);
  void OnTimer(UINT_PTR id);
  void Measure();
  int ThumbAlong() const;
  bool dragging_ = false;
  int grab_ = 0;
};
