// What the sliders post to their parent window (wParam the control id unless
// said otherwise; lParam the value, its low 32 bits for the trim slider).
#pragma once
#include "win/messages.h"

constexpr UINT WM_SKINSLIDER_POS_CHANGING = WM_USER + 9500;  // CKubSkinSlider: the value moved during a drag
constexpr UINT WM_SKINSLIDER_POS_CHANGED = WM_USER + 9501;   // CKubSkinSlider: the button was released
constexpr UINT WM_VOLSLIDER_MUTE = WM_USER + 9502;           // CKubSkinVolSlider: lParam the new mute state
constexpr UINT WM_SLIDER_POS_CHANGING = WM_USER + 122;       // CZRSlider moved; CSliderCut: a mark moved

// The trim slider (wParam the control id unless said otherwise).
constexpr UINT WM_SLIDERCUT_POS_CHANGING = WM_USER + 120;  // the thumb moves in a drag
constexpr UINT WM_SLIDERCUT_POS_CHANGED = WM_USER + 121;   // released after dragging the thumb
constexpr UINT WM_SLIDERCUT_MARK_CHANGED = WM_USER + 123;  // released after dragging a mark: wParam 0 start, 1 end
constexpr UINT WM_SLIDERCUT_SET_START = WM_USER + 124;     // the menu put the start mark at the thumb (0, 0)
constexpr UINT WM_SLIDERCUT_SET_END = WM_USER + 125;       // the menu put the end mark at the thumb (0, 0)
