// What the sliders post to their parent window (wParam the control id unless
// said otherwise; lParam the value, its low 32 bits for the trim slider).
#pragma once
#include "win/messages.h"

constexpr UINT WM_SKINSLIDER_POS_CHANGING = WM_USER + 9500;  // CKubSkinSlider: the value moved during a drag
constexpr UINT WM_SKINSLIDER_POS_CHANGED = WM_USER + 9501;   // CKubSkinSlider: the button was released
constexpr UINT WM_VOLSLIDER_MUTE = WM_USER + 9502;           // CKubSkinVolSlider: lParam the new mute state
constexpr UINT WM_SLIDER_POS_CHANGING = WM_USER + 122;       // CZRSlider moved; CSliderCut: a mark moved
