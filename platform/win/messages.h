// Message numbers, styles, key codes and records of the window layer. The
// numeric values are the platform's own: data files and the program's
// private messages (WM_USER + n) depend on them.
#pragma once
#include "base/types.h"
#include "gfx/geometry.h"

using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using INT_PTR = std::intptr_t;

// Window messages.
constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
               WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
               WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUIT = 0x0012,
               WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018, WM_SETCURSOR = 0x0020, WM_DRAWITEM = 0x002B,
               WM_SETFONT = 0x0030, WM_GETFONT = 0x0031, WM_NOTIFY = 0x004E, WM_CONTEXTMENU = 0x007B,
               WM_NCDESTROY = 0x0082, WM_NCCALCSIZE = 0x0083, WM_NCHITTEST = 0x0084, WM_GETDLGCODE = 0x0087, WM_NCLBUTTONDOWN = 0x00A1, WM_KEYDOWN = 0x0100,
               WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_IME_STARTCOMPOSITION = 0x010D, WM_IME_ENDCOMPOSITION = 0x010E,
               WM_IME_COMPOSITION = 0x010F, WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111, WM_TIMER = 0x0113,
               WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115, WM_CTLCOLORBTN = 0x0135, WM_CTLCOLORSTATIC = 0x0138,
               WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
               WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_MOUSEWHEEL = 0x020A,
               WM_CAPTURECHANGED = 0x0215, WM_DROPFILES = 0x0233, WM_MOUSEHOVER = 0x02A1, WM_MOUSELEAVE = 0x02A3, WM_USER = 0x0400,
               WM_APP = 0x8000;
// Both ends are inclusive. The key range covers WM_KEYDOWN, WM_KEYUP and WM_CHAR but not the
// WM_IME_ messages from 0x010D. The mouse range ends before WM_CAPTURECHANGED, WM_MOUSEHOVER and
// WM_MOUSELEAVE, so a range test misses those three.
constexpr UINT WM_KEYFIRST = WM_KEYDOWN, WM_KEYLAST = 0x0109, WM_MOUSEFIRST = WM_MOUSEMOVE, WM_MOUSELAST = 0x020E;

// The client area a window keeps (WM_NCCALCSIZE with wParam TRUE): rgrc[0]
// comes in as the window rectangle (parent client coordinates) and goes out
// as the client rectangle.
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
};

// System metrics.
constexpr int SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYVTHUMB = 9, SM_CXHTHUMB = 10, SM_CXBORDER = 5,
              SM_CYBORDER = 6, SM_CXHSCROLL = 21, SM_CYVSCROLL = 20, SM_CXEDGE = 45, SM_CYEDGE = 46,
              SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37;

// What a control wants of the dialog keys (WM_GETDLGCODE).
constexpr LRESULT DLGC_WANTARROWS = 0x1, DLGC_WANTTAB = 0x2, DLGC_WANTALLKEYS = 0x4, DLGC_HASSETSEL = 0x8,
                  DLGC_WANTCHARS = 0x80;

// WM_IME_COMPOSITION parts (lParam).
constexpr LPARAM GCS_COMPSTR = 0x0008, GCS_CURSORPOS = 0x0080, GCS_RESULTSTR = 0x0800;

// Button messages and notifications.
constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3,
               BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5;
// Zero is also the code that vs::OnCommand rows ask for, so a button click and a menu choice match
// the same row.
constexpr UINT BN_CLICKED = 0;
// BST_UNCHECKED is the absence of a bit and cannot be tested with &. The others combine: checked
// with focus is 1 | 8 = 9.
constexpr UINT BST_UNCHECKED = 0, BST_CHECKED = 1, BST_PUSHED = 4, BST_FOCUS = 8;

// Tool-tip messages.
constexpr UINT TTM_RELAYEVENT = WM_USER + 7, TTM_ADDTOOL = WM_USER + 50, TTM_UPDATETIPTEXT = WM_USER + 57,
               TTM_SETDELAYTIME = WM_USER + 3, TTM_POP = WM_USER + 28;
// These are selector numbers for TTM_SETDELAYTIME, not bits to combine.
constexpr UINT TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3;

// Styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_MINIMIZE = 0x20000000,
                WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000, WS_CLIPSIBLINGS = 0x04000000,
                WS_CLIPCHILDREN = 0x02000000, WS_BORDER = 0x00800000, WS_CAPTION = 0x00C00000,
                WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
                WS_MINIMIZEBOX = 0x00020000;
// Extended styles reuse bit values of the ordinary ones and must stay in a separate word:
// WS_EX_STATICEDGE and WS_GROUP are both 0x00020000.
constexpr DWORD WS_EX_TOPMOST = 0x00000008, WS_EX_ACCEPTFILES = 0x00000010, WS_EX_TRANSPARENT = 0x00000020,
                WS_EX_TOOLWINDOW = 0x00000080, WS_EX_CLIENTEDGE = 0x00000200, WS_EX_STATICEDGE = 0x00020000,
                WS_EX_DLGMODALFRAME = 0x00000001, WS_EX_LEFTSCROLLBAR = 0x00004000, WS_EX_NOACTIVATE = 0x08000000;
// The button kinds are numbers, not flags. Mask with BS_TYPEMASK and compare for equality:
// BS_OWNERDRAW (0xB) contains both bits of BS_AUTOCHECKBOX (0x3), so a plain & test would confuse
// them.
constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
                BS_GROUPBOX = 0x7, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF;
// The kind sits in the low five bits and SS_NOTIFY outside them: 0x10E & SS_TYPEMASK gives 0xE,
// SS_BITMAP.
constexpr DWORD SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_BITMAP = 0xE, SS_TYPEMASK = 0x1F,
                SS_NOTIFY = 0x100;
// Static control pictures: lParam points to the vs::Bitmap to show.
constexpr UINT STM_SETIMAGE = 0x0172;
// Goes in wParam of STM_SETIMAGE to name the kind of picture.
constexpr WPARAM IMAGE_BITMAP = 0;
constexpr UINT CS_VREDRAW = 0x1, CS_HREDRAW = 0x2, CS_DBLCLKS = 0x8;

// Window relations (GetWindow).
constexpr UINT GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_CHILD = 5;

// Window placement.
constexpr UINT SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_NOREDRAW = 0x8, SWP_NOACTIVATE = 0x10,
               SWP_FRAMECHANGED = 0x20, SWP_SHOWWINDOW = 0x40, SWP_HIDEWINDOW = 0x80;
// Show commands are single values, unlike the SWP_ bits above, and must not be combined.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5,
              SW_MINIMIZE = 6, SW_SHOWNA = 8, SW_RESTORE = 9;
// Equal to a null handle, so code that takes an insert-after window cannot tell "top" from "none
// given".
inline const HWND HWND_TOP = nullptr;
// This and the next two are markers, not windows, and must be compared before a handle is
// followed. They are inline const because reinterpret_cast is not allowed in a constexpr
// initialiser.
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

// Hit codes, mouse key flags, tracking.
constexpr int HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2;
// Bits that combine: the left button with Ctrl held is 0x1 | 0x8 = 0x9.
constexpr UINT MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8;
// TME_CANCEL is combined with the kind of tracking to stop: TME_CANCEL | TME_LEAVE is 0x80000002.
constexpr DWORD TME_HOVER = 0x1, TME_LEAVE = 0x2, TME_CANCEL = 0x80000000;
// A marker for the system's hover time, not a length in milliseconds.
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

// Dialog results and command ids.
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// Virtual keys.
constexpr UINT VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D,
               VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_ESCAPE = 0x1B,
               VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
               VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70,
               VK_F4 = 0x73, VK_F10 = 0x79, VK_F12 = 0x7B, VK_F13 = 0x7C, VK_F24 = 0x87, VK_MEDIA_PLAY_PAUSE = 0xB3;

// Keyboard hook.
constexpr int WH_KEYBOARD = 2, HC_ACTION = 0;

// Owner drawing.
constexpr UINT ODT_BUTTON = 4, ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4;
// Several can be set at once, so test each with &: selected with focus is 0x11.
constexpr UINT ODS_SELECTED = 0x1, ODS_GRAYED = 0x2, ODS_DISABLED = 0x4, ODS_CHECKED = 0x8, ODS_FOCUS = 0x10,
               ODS_DEFAULT = 0x20;

namespace vs {
// Declared only, which is enough for the pointer type HDC; code that uses the object needs the
// full class.
class DC;
}
using HDC = vs::DC*;

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  // The meaning of both parameters depends on message; the helpers at the end of this header split
  // them into words.
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt{};
};

// The defaults describe a full redraw of a button in its plain state. The handles and the
// rectangle have no useful default, so whoever builds the record must fill them in.
struct DRAWITEMSTRUCT {
  UINT CtlType = ODT_BUTTON;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = ODA_DRAWENTIRE;
  // A combination of ODS_ bits; zero means none applies.
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  // A plain pointer: the record neither owns nor frees the device context.
  HDC hDC = nullptr;
  RECT rcItem{};
};

// Unlike the platform's record this has no leading cbSize, so positional initialisers start with
// dwFlags.
struct TRACKMOUSEEVENT {
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = HOVER_DEFAULT;
};

// The mask drops everything above bit 15, including the sign copies a negative LPARAM carries on
// 64-bit builds: 0x00020005 gives 5.
constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Bits 16 to 31, unsigned: 0x00020005 gives 2. A signed quantity such as the wheel delta needs a
// cast to short afterwards.
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Both halves are masked first, as the sign bits of a negative lo would otherwise overwrite hi:
// (-5, 10) becomes 0x000AFFFB. The DWORD step keeps a high word with its top bit set from being
// sign-extended into a 64-bit LPARAM.
constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>(static_cast<DWORD>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
// Packs WM_COMMAND's id low and code high: id 5 with code 3 is 0x00030005, which
// MessageRow::Matches splits again. An id above 0xFFFF loses its upper bits.
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return static_cast<WPARAM>(static_cast<DWORD>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16))); }
// The SHORT cast restores the sign, which points left of the origin need: 0x000AFFFB has the low
// word 65531, read back as -5. LOWORD alone would put the point far to the right.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(l))); }
// Same for the high word: 0x000AFFFB gives 10, and a high word of 0xFFFF gives -1.
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(l))); }
