// The trim slider under the preview: a position thumb over a 64-bit range and
// two marks, start and end, bounding the part of a movie or music file the
// user cuts. Each of the three has normal, hover and pressed looks (the
// marks also a disabled one, until SetRange enables them). Dragging reports
// the value while moving and on release; a dragged mark takes the thumb with
// it; the context menu puts a mark at the thumb. Clicks are ignored while the
// range is 1 or less.
#pragma once
#include <cstdint>
#include <string>

#include "ui/controls/slider_messages.h"
#include "ui/toolkit/skin_face.h"
#include "win/message_map.h"

class CSliderCut : public CWnd {
 public:
  enum Item { kStartMark = 0, kEndMark = 1, kThumb = 2 };
  enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };
  static constexpr UINT kControlId = 520;
  static constexpr UINT kMenuId = 148, kSetStartCommand = 32773, kSetEndCommand = 32774;

  // A visible child of class "Zentaril_Slider_Cut" with the id 520.
  BOOL Create(const RECT& rect, CWnd* parent);
  // Image lists: thumb looks 0-3; marks 0-3 the start's looks, 4-7 the
  // end's; channel 0 the whole channel, 1 its part left of the thumb. 1, or
  // 0 with the images unchanged when the file cannot be read.
  int SetThumbImage(const std::string& path);
  int SetCutImage(const std::string& path);
  int SetChannelImage(const std::string& path);
  // Channel and track from the client area and the image sizes; the thumb
  // and the start mark at the channel's left end, the end mark at its right.
  void RecalcLayout();
  // Range 0..length (at least 1); marks enabled only when enable_marks is 1.
  void SetRange(std::int64_t length, int enable_marks, std::int64_t position);
  void SetPos(std::int64_t value);
  int SetMarkPos(std::int64_t value, int mark);
  // 0 while the marks are disabled; the marks' values in either order.
  int GetCutRange(std::int64_t* start, std::int64_t* end) const;

  std::int64_t GetRangeMax() const { return max_; }
  std::int64_t ValueAt(int x) const;
  int ItemX(Item item) const { return x_[item]; }
  int ItemState(Item item) const { return state_[item]; }
  int Dragged() const { return dragged_; }
  RECT ChannelRect() const { return channel_rect_; }
  bool MarksEnabled() const { return state_[kStartMark] != kDisabled && state_[kEndMark] != kDisabled; }

  COLORREF m_background = 0xFFFFFF;  // set by the owner
  static constexpr COLORREF kKey = 0xFF00FF;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSliderCut>& Map();

 private:
  int OnCreate();
  BOOL OnErase(CDC*) { return FALSE; }
  void OnPaint(CDC& dc);
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnMouseLeave();
  void OnRButtonUp(UINT flags, POINT point);
  void OnSetStart() { MarkToThumb(kStartMark, WM_SLIDERCUT_SET_START); }
  void OnSetEnd() { MarkToThumb(kEndMark, WM_SLIDERCUT_SET_END); }
  void MarkToThumb(Item mark, UINT message);
  // The first item under the point: the thumb, then (while enabled) the end
  // mark, then the start mark; -1 for none.
  int HitItem(POINT point) const;
  RECT ItemRect(int item) const;
  SIZE ItemSize(int item) const;
  int PixelOf(std::int64_t value) const;
  void StartDrag(int item, POINT point, const RECT& hold);
  void Post(UINT message, WPARAM wparam, std::int64_t value) const;
  static int Load(SkinFace* face, std::vector<int> looks, const std::string& path);

  RECT client_{}, channel_rect_{}, track_{};
  std::int64_t max_ = 1;
  int x_[3] = {0, 0, 0}, y_[3] = {0, 0, 0};
  int state_[3] = {kDisabled, kDisabled, kNormal};
  int dragged_ = -1;
  int grab_ = 0;
  SkinFace thumb_{{0, 1, 2, 3}}, marks_{{0, 1, 2, 3, 4, 5, 6, 7}}, channel_{{0, 1}};
};
