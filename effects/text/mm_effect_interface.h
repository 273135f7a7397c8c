// IMMEffect: the caption effect's dual interface. After the IDXEffect members
// come a get and a put for each property in DISPID order (1 Type ... 17
// Framerate). Colours are 0x00BBGGRR; 0xFF00FF in BoxLineColor and
// BoxFillColor means no shadow and no box.
#pragma once
#include "dxt/transform.h"
#include "text/glyphora_ids.h"

namespace mmfx {
enum MMEffectDispid : DISPID {
  DISPID_MM_TYPE = 1,
  DISPID_MM_TEXT = 2,
  DISPID_MM_FONT = 3,
  DISPID_MM_FONTSIZE = 4,
  DISPID_MM_FONTCOLOR = 5,
  DISPID_MM_BOLD = 6,
  DISPID_MM_UNDERLINE = 7,
  DISPID_MM_BOXLINECOLOR = 8,
  DISPID_MM_BOXFILLCOLOR = 9,
  DISPID_MM_LEFT = 10,
  DISPID_MM_TOP = 11,
  DISPID_MM_RIGHT = 12,
  DISPID_MM_BOTTOM = 13,
  DISPID_MM_HORZALIGN = 14,
  DISPID_MM_VERTALIGN = 15,
  DISPID_MM_DURATION = 16,
  DISPID_MM_FRAMERATE = 17,
};
}  // namespace mmfx

struct IMMEffect : IDXEffect {
  static constexpr IID iid = IID_IMMEffect;
  using IDXEffect::get_Duration;
  using IDXEffect::put_Duration;

  virtual HRESULT get_Type(LONG* value) = 0;
  virtual HRESULT put_Type(LONG value) = 0;
  virtual HRESULT get_Text(VARIANT* value) = 0;
  virtual HRESULT put_Text(VARIANT value) = 0;
  virtual HRESULT get_Font(BSTR* value) = 0;
  virtual HRESULT put_Font(BSTR value) = 0;
  virtual HRESULT get_FontSize(LONG* value) = 0;
  virtual HRESULT put_FontSize(LONG value) = 0;
  virtual HRESULT get_FontColor(DOUBLE* value) = 0;
  virtual HRESULT put_FontColor(DOUBLE value) = 0;
  virtual HRESULT get_Bold(LONG* value) = 0;
  virtual HRESULT put_Bold(LONG value) = 0;
  virtual HRESULT get_Underline(LONG* value) = 0;
  virtual HRESULT put_Underline(LONG value) = 0;
  virtual HRESULT get_BoxLineColor(DOUBLE* value) = 0;
  virtual HRESULT put_BoxLineColor(DOUBLE value) = 0;
  virtual HRESULT get_BoxFillColor(DOUBLE* value) = 0;
  virtual HRESULT put_BoxFillColor(DOUBLE value) = 0;
  virtual HRESULT get_left(LONG* value) = 0;
  virtual HRESULT put_left(LONG value) = 0;
  virtual HRESULT get_top(LONG* value) = 0;
  virtual HRESULT put_top(LONG value) = 0;
  virtual HRESULT get_right(LONG* value) = 0;
  virtual HRESULT put_right(LONG value) = 0;
  virtual HRESULT get_bottom(LONG* value) = 0;
  virtual HRESULT put_bottom(LONG value) = 0;
  virtual HRESULT get_HorzAlign(LONG* value) = 0;
  virtual HRESULT put_HorzAlign(LONG value) = 0;
  virtual HRESULT get_VertAlign(LONG* value) = 0;
  virtual HRESULT put_VertAlign(LONG value) = 0;
  // Milliseconds; distinct from IDXEffect's Duration in seconds.
  virtual HRESULT get_Duration(LONG* value) = 0;
  virtual HRESULT put_Duration(LONG value) = 0;
  virtual HRESULT get_Framerate(LONG* value) = 0;
  virtual HRESULT put_Framerate(LONG value) = 0;
};
