// What the item lists post: to their owner (or, for the spin list, its
// parent), to the window under the pointer when an item is dropped there,
// and to the main window when a list gains or leaves the focus. The notices
// about an item carry the address of the list's ListItemNotify record.
#pragma once
#include "win/messages.h"

constexpr UINT WM_LIST_ITEM_SELECTED = WM_USER + 110, WM_LIST_ITEM_DROPPED = WM_USER + 111,
               WM_LIST_ITEM_ACTIVATED = WM_USER + 112, WM_LIST_ITEM_MENU = WM_USER + 113,
               WM_LIST_EMPTY_MENU = WM_USER + 114;
constexpr UINT WM_LISTSPIN_SELCHANGE = WM_USER + 117;
constexpr UINT WM_LIST_FOCUSED = WM_USER + 172, WM_LIST_UNFOCUSED = WM_USER + 173;
