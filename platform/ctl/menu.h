// Menus: popup menus with items, separators, checks, grayed items and
// submenus, loaded from the program's menu resources or built at run time,
// and shown with TrackPopupMenu: at a screen point, in a loop of their own
// in which the keys go to the menu (Up and Down move, Right opens a
// submenu, Left closes it, Enter chooses, Escape closes) and a click outside
// every menu window closes it without a choice.
//
// The menu resource format is the program's own XML (ids as numbers, texts
// as the keys the language file translates):
//
//   <MENUS>
//     <MENU Id="148">
//       <POPUP Text="SLIDER_CUT">
//         <ITEM Id="32773" Text="ID_SLIDER_CUT_START_POS_CHANGE"/>
//         <SEPARATOR/>
//         <POPUP Text="ID_DETAIL_EDIT_DELETE_GROUP"> <ITEM .../> </POPUP>
//       </POPUP>
//     </MENU>
//   </MENUS>
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "win/wnd.h"

constexpr UINT MF_BYCOMMAND = 0x0, MF_BYPOSITION = 0x400, MF_STRING = 0x0, MF_ENABLED = 0x0, MF_GRAYED = 0x1,
               MF_DISABLED = 0x2, MF_UNCHECKED = 0x0, MF_CHECKED = 0x8, MF_POPUP = 0x10, MF_SEPARATOR = 0x800;
constexpr UINT TPM_LEFTALIGN = 0x0, TPM_CENTERALIGN = 0x4, TPM_RIGHTALIGN = 0x8, TPM_TOPALIGN = 0x0,
               TPM_LEFTBUTTON = 0x0, TPM_RIGHTBUTTON = 0x2, TPM_NONOTIFY = 0x80, TPM_RETURNCMD = 0x100;

struct MenuData;
using HMENU = MenuData*;

class CMenu {
 public:
  CMenu();
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // A menu of the registered resources (false when there is none).
  BOOL LoadMenu(UINT id);
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  HMENU GetSafeHmenu() const { return data_.get(); }
  static CMenu* FromHandle(HMENU menu);

  // The submenu at a position (owned by this menu object); null otherwise.
  CMenu* GetSubMenu(int position);
  int GetMenuItemCount() const;
  // The command id at a position: 0 for a separator, -1 for a submenu.
  UINT GetMenuItemID(int position) const;
  std::string GetMenuString(UINT item, UINT flags) const;
  UINT GetMenuState(UINT item, UINT flags) const;
  BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR new_id, const std::string& text);
  UINT EnableMenuItem(UINT item, UINT flags);
  UINT CheckMenuItem(UINT item, UINT flags);
  BOOL DeleteMenu(UINT item, UINT flags);
  // MF_POPUP: new_id is the HMENU of a menu made with CreatePopupMenu, which
  // this menu then shares.
  BOOL AppendMenu(UINT flags, UINT_PTR new_id = 0, const std::string& text = std::string());
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR new_id = 0, const std::string& text = std::string());

  // Shows the menu at screen point (x, y) and runs until it closes. With
  // TPM_RETURNCMD the chosen id is returned (0: none); otherwise the choice
  // is posted to `owner` as WM_COMMAND and the result says whether there was one.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* ignored = nullptr);

 private:
  std::shared_ptr<MenuData> data_;
  std::vector<std::unique_ptr<CMenu>> subs_;
  friend struct MenuAccess;
};

namespace vs {
// Registers the menus of a resource text; -1 and a message when malformed.
int LoadMenuResources(const std::string& xml_text, std::string* error);
int LoadMenuResourceFile(const std::string& path, std::string* error);
// The open menu windows, topmost last (tests read where they appear).
std::vector<HWND> OpenMenuWindows();
}  // namespace vs
