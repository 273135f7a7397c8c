// What the media list pages send the main window (before a clip, or all of
// a page's clips, are deleted; wParam the clip type, lParam the clip or 0)
// and the commands of their list menu, which the main window's drop strip
// shares.
#pragma once
#include "win/messages.h"

constexpr UINT WM_MEDIA_CLIP_DELETED = WM_USER + 115, WM_MEDIA_CLIPS_CLEARED = WM_USER + 116;
constexpr UINT ID_LIST_CTRL_PROPERTY = 32806, ID_LIST_CTRL_DELETE_CLIP = 32807, ID_LIST_CTRL_DELETE_ALL = 32808;
