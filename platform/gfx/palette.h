// The program's one palette: the window layer's own controls, the plain
// faces drawn where a skin image is missing and the skin generator all take
// their colours from here, so that every window reads as one product.
#pragma once
#include "gfx/geometry.h"

namespace vs::palette {

// Dark surfaces.
constexpr COLORREF kBody = RGB(0x34, 0x3A, 0x46);        // menus, dialog bodies
constexpr COLORREF kBodyBottom = RGB(0x28, 0x2C, 0x35);  // the foot of a dialog body's gradient
constexpr COLORREF kOutline = RGB(0x17, 0x1A, 0x20);
constexpr COLORREF kWindow = RGB(0x2B, 0x30, 0x3B);      // a window that paints nothing itself
constexpr COLORREF kTrack = RGB(0x23, 0x27, 0x30);       // scroll tracks, spin frames
constexpr COLORREF kTipFace = RGB(0x1E, 0x23, 0x2C);
constexpr COLORREF kFace = RGB(0x3A, 0x41, 0x4F);        // buttons
constexpr COLORREF kFaceRaised = RGB(0x4A, 0x51, 0x60);  // hovered buttons, thumbs, menu lines
constexpr COLORREF kFaceHover = RGB(0x5C, 0x64, 0x75);   // a hovered thumb
constexpr COLORREF kFaceSunken = RGB(0x2E, 0x33, 0x3D);  // disabled buttons
constexpr COLORREF kFrame = RGB(0x5C, 0x66, 0x78);
constexpr COLORREF kAccent = RGB(0x2F, 0x8A, 0xE5);      // selection, hot items, a dragged thumb
constexpr COLORREF kAccentPressed = RGB(0x1F, 0x6F, 0xB0);
constexpr COLORREF kAccentLight = RGB(0x4C, 0xA3, 0xE8);
constexpr COLORREF kText = RGB(0xF2, 0xF4, 0xF7);
constexpr COLORREF kGrayText = RGB(0x80, 0x86, 0x90);
constexpr COLORREF kGlyph = RGB(0xDC, 0xE3, 0xEC);

// Light surfaces: edits, lists and combo boxes.
constexpr COLORREF kPaper = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kPaperReadOnly = RGB(0xEE, 0xEE, 0xEE);
constexpr COLORREF kPaperHot = RGB(0xDC, 0xE9, 0xF8);
constexpr COLORREF kPaperButton = RGB(0xE4, 0xE8, 0xEE);
constexpr COLORREF kInk = RGB(0x10, 0x12, 0x16);

}  // namespace vs::palette
