// The program's one palette: the window layer's own controls, the plain
// faces drawn where a skin image is missing and the skin generator's
// pictures all take their colours from here, so that every window reads as
// one product.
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

// The skin's pictures: captions, panels and the four looks of its buttons
// (normal, hover, pressed, disabled).
constexpr COLORREF kCaptionTop = RGB(0x3B, 0x82, 0xD6);
constexpr COLORREF kCaptionBottom = RGB(0x2A, 0x63, 0xB0);
constexpr COLORREF kPanel = RGB(0xF4, 0xF6, 0xF9);
constexpr COLORREF kCaptionText = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kSubtleText = RGB(0xAF, 0xC6, 0xE6);
// Primary action (OK), secondary action (Cancel), close button.
constexpr COLORREF kPrimaryLooks[4] = {kAccent, RGB(0x4A, 0xA2, 0xF2), RGB(0x1F, 0x68, 0xB8), RGB(0x5A, 0x60, 0x6B)};
constexpr COLORREF kSecondaryLooks[4] = {kFaceRaised, kFaceHover, RGB(0x38, 0x3E, 0x4A), RGB(0x45, 0x4A, 0x54)};
constexpr COLORREF kButtonTextLooks[4] = {kCaptionText, kCaptionText, RGB(0xE6, 0xEE, 0xF8), RGB(0x90, 0x97, 0xA3)};
constexpr COLORREF kCloseLooks[4] = {kCaptionBottom, RGB(0xE0, 0x52, 0x4A), RGB(0xB0, 0x3A, 0x33), kFaceRaised};
constexpr COLORREF kCloseGlyphLooks[4] = {RGB(0xDC, 0xE8, 0xF7), kCaptionText, RGB(0xF2, 0xD0, 0xCD), RGB(0x8A, 0x90, 0x9B)};

}  // namespace vs::palette
