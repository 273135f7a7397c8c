// The private messages the main window handles, with the numbers their
// senders post or send (WM_USER + n). The edits' and the lists' notices come
// from their controls (zr_color_edit.h, list_messages.h), the timeline views'
// from panel_messages.h, the media lists' from media_list_messages.h.
#pragma once
#include "ui/controls/list_messages.h"
#include "ui/controls/slider_messages.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/panels/lists/media_list_messages.h"
#include "ui/panels/panel_messages.h"
#include "win/messages.h"

constexpr UINT WM_FILE_LOAD_BEGIN = WM_USER + 100, WM_FILE_LOAD_END = WM_USER + 101;
constexpr UINT WM_CUT_CLIP_CREATED = WM_USER + 130, WM_PLAY_POSITION = WM_USER + 131,
               WM_PREVIEW_FRAME_CHANGED = WM_USER + 132;
constexpr UINT WM_EDIT_TAB_PROJECT_LOAD = WM_USER + 180, WM_EDIT_TAB_PROJECT_SAVE = WM_USER + 181,
               WM_EDIT_TAB_ZOOM_IN = WM_USER + 182, WM_EDIT_TAB_ZOOM_OUT = WM_USER + 183;

// Commands of the timeline views and the drop strip's menu.
constexpr UINT ID_DETAIL_EDIT_CLIP_COPY = 32787, ID_DETAIL_EDIT_CLIP_PASTE = 32788, ID_DETAIL_EDIT_DELETE_CLIP = 32796;
constexpr UINT ID_BASE_EDIT_CLIP_COPY = 32817, ID_BASE_EDIT_CLIP_PASTE = 32818, ID_BASE_EDIT_DELETE_CLIP = 32819;
