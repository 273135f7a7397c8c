// The caption effect's seventeen properties, each declared once, in DISPID
// order: the name of its members on IMMEffect (get_Name, put_Name), the type
// it travels as, the field of mmfx::CaptionProperties that keeps it, and its
// DISPID (contract/caption_effect.h, which also holds the names by which the
// engine sets them). IMMEffect's members, the effect's accessors and its
// dispatch table are all made from this list.
//
// How a type is kept: LONG as it comes; DOUBLE (colours) truncated to 32 bits;
// the VARIANT text cut to mmfx::kMaxTextUnits; the BSTR font name cut to
// mmfx::kMaxFontUnits.
#pragma once
#include "contract/caption_effect.h"

#define MM_EFFECT_PROPERTIES(X)                                \
  X(Type, LONG, type, DISPID_MM_TYPE)                          \
  X(Text, VARIANT, text, DISPID_MM_TEXT)                       \
  X(Font, BSTR, font, DISPID_MM_FONT)                          \
  X(FontSize, LONG, font_size, DISPID_MM_FONTSIZE)             \
  X(FontColor, DOUBLE, font_color, DISPID_MM_FONTCOLOR)        \
  X(Bold, LONG, bold, DISPID_MM_BOLD)                          \
  X(Underline, LONG, underline, DISPID_MM_UNDERLINE)           \
  X(BoxLineColor, DOUBLE, box_line_color, DISPID_MM_BOXLINECOLOR) \
  X(BoxFillColor, DOUBLE, box_fill_color, DISPID_MM_BOXFILLCOLOR) \
  X(left, LONG, left, DISPID_MM_LEFT)                          \
  X(top, LONG, top, DISPID_MM_TOP)                             \
  X(right, LONG, right, DISPID_MM_RIGHT)                       \
  X(bottom, LONG, bottom, DISPID_MM_BOTTOM)                    \
  X(HorzAlign, LONG, horz_align, DISPID_MM_HORZALIGN)          \
  X(VertAlign, LONG, vert_align, DISPID_MM_VERTALIGN)          \
  X(Duration, LONG, duration, DISPID_MM_DURATION)              \
  X(Framerate, LONG, framerate, DISPID_MM_FRAMERATE)
