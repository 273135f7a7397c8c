/*
 * Keeps menus as trees of shared MenuData nodes, which CMenu objects wrap and edit. Menus read
 * from XML go into a table by id, and LoadMenu gives each caller its own copy. To show a menu,
 * TrackPopupMenu runs a MenuSession: it opens one window per level, takes keyboard and pointer
 * messages through a message filter, and loops until an item is chosen, the menu is dismissed or
 * the owner window is gone. The chosen id is then returned or posted to the owner as WM_COMMAND,
 * with 0 standing for no choice.
 */
#include "ctl/menu.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>

#include "backend/backend.h"
#include "base/atomic_file.h"
#include "gfx/palette.h"
#include "win/message_map.h"

// An item with `sub` set is a submenu and is told apart by that pointer in most tests; command
// searches never match its id.
struct MenuItem {
  UINT id = 0;
  UINT flags = 0;
  std::string text;
  std::shared_ptr<MenuData> sub;
};

// An HMENU is a plain pointer to one of these. Turning it back into an owner uses
// shared_from_this, so each node must already be held by a shared_ptr.
struct MenuData : std::enable_shared_from_this<MenuData> {
  std::vector<MenuItem> items;
};

namespace {

// The left text margin has to hold the check mark and the right one the submenu arrow, both drawn
// at fixed offsets in OnPaint.
constexpr int kItemHeight = 22, kSeparatorHeight = 7, kPadding = 2, kTextLeft = 24, kTextRight = 28;
constexpr COLORREF kFace = vs::palette::kBody, kHot = vs::palette::kAccent, kText = vs::palette::kText,
                   kGrayed = vs::palette::kGrayText, kLine = vs::palette::kFaceRaised, kBorder = vs::palette::kOutline;

std::map<UINT, std::shared_ptr<MenuData>>& Resources() {
  static std::map<UINT, std::shared_ptr<MenuData>> menus;
  return menus;
}

// Copies submenus as well. Copying an item alone would share its `sub`, and a change to one loaded
// menu would then show up in the table and in every later load.
std::shared_ptr<MenuData> Copy(const MenuData& from) {
  auto out = std::make_shared<MenuData>();
  for (const MenuItem& item : from.items) {
    MenuItem copy = item;
    if (item.sub) copy.sub = Copy(*item.sub);
    out->items.push_back(copy);
  }
  return out;
}

bool IsSeparator(const MenuItem& item) { return (item.flags & MF_SEPARATOR) != 0; }
bool IsGrayed(const MenuItem& item) { return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0; }

// The item that `item` names (by command, searching submenus, or by position).
MenuItem* Find(MenuData* menu, UINT item, UINT flags, MenuData** owner = nullptr, std::size_t* index = nullptr) {
  if (!menu) return nullptr;
  // A position counts only within this menu and never reaches into submenus.
  if (flags & MF_BYPOSITION) {
    if (item >= menu->items.size()) return nullptr;
    if (owner) *owner = menu;
    if (index) *index = item;
    return &menu->items[item];
  }
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    MenuItem& it = menu->items[i];
    // Submenus and separators are passed over, so a separator with id 0 cannot answer for command
    // 0. The search goes depth first in item order, and the first match wins when ids repeat.
    if (!it.sub && !IsSeparator(it) && it.id == item) {
      if (owner) *owner = menu;
      if (index) *index = i;
      return &it;
    }
    if (it.sub)
      if (MenuItem* found = Find(it.sub.get(), item, flags, owner, index)) return found;
  }
  return nullptr;
}

// Appends the node's elements to `out`, calling itself for each POPUP. A failure leaves `out`
// partly filled, so the caller must drop it.
bool ParseMenu(pugi::xml_node node, MenuData* out, std::string* error) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    std::string name = child.name();
    MenuItem item;
    if (name == "SEPARATOR") {
      item.flags = MF_SEPARATOR;
    } else if (name == "ITEM") {
      item.id = child.attribute("Id").as_uint();
      item.text = child.attribute("Text").value();
      if (child.attribute("Grayed").as_bool()) item.flags |= MF_GRAYED;
      // A missing Id reads as 0, which is refused because tracking a menu reports 0 for no choice.
      if (!item.id) return *error = "menu item \"" + item.text + "\" without an Id", false;
    } else if (name == "POPUP") {
      item.flags = MF_POPUP;
      item.text = child.attribute("Text").value();
      item.sub = std::make_shared<MenuData>();
      if (!ParseMenu(child, item.sub.get(), error)) return false;
    } else {
      return *error = "unknown menu element " + name, false;
    }
    out->items.push_back(std::move(item));
  }
  return true;
}

}  // namespace

struct MenuAccess {
  static std::shared_ptr<MenuData>& Data(CMenu& m) { return m.data_; }
};

CMenu::CMenu() = default;
CMenu::~CMenu() = default;

BOOL CMenu::LoadMenu(UINT id) {
  auto it = Resources().find(id);
  if (it == Resources().end()) return FALSE;
  data_ = Copy(*it->second);
  // The cached wrappers belong to the previous tree. Pointers obtained earlier from GetSubMenu are
  // invalid after this.
  subs_.clear();
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
  data_ = std::make_shared<MenuData>();
  subs_.clear();
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  data_.reset();
  subs_.clear();
  return TRUE;
}

CMenu* CMenu::FromHandle(HMENU menu) {
  // Wrappers that stay valid as long as the menu they wrap.
  static std::map<HMENU, std::pair<std::weak_ptr<MenuData>, std::unique_ptr<CMenu>>> wrappers;
  std::erase_if(wrappers, [](const auto& entry) { return entry.second.first.expired(); });
  if (!menu) return nullptr;
  auto& slot = wrappers[menu];
  if (!slot.second) {
    slot.second = std::make_unique<CMenu>();
    slot.second->data_ = menu->shared_from_this();
    slot.first = slot.second->data_;
  }
  return slot.second.get();
}

// The wrapper shares the submenu's data, so changes made through it appear in this menu. It is
// kept in `subs_` and belongs to this object: asking again gives the same pointer, and callers
// must not delete it.
CMenu* CMenu::GetSubMenu(int position) {
  if (!data_ || position < 0 || position >= GetMenuItemCount()) return nullptr;
  const MenuItem& item = data_->items[static_cast<std::size_t>(position)];
  if (!item.sub) return nullptr;
  for (auto& sub : subs_)
    if (sub->data_ == item.sub) return sub.get();
  subs_.push_back(std::make_unique<CMenu>());
  subs_.back()->data_ = item.sub;
  return subs_.back().get();
}

int CMenu::GetMenuItemCount() const { return data_ ? static_cast<int>(data_->items.size()) : -1; }

// Gives -1 for a submenu or a bad position and 0 for a separator.
UINT CMenu::GetMenuItemID(int position) const {
  if (!data_ || position < 0 || position >= GetMenuItemCount()) return static_cast<UINT>(-1);
  const MenuItem& item = data_->items[static_cast<std::size_t>(position)];
  if (item.sub) return static_cast<UINT>(-1);
  return IsSeparator(item) ? 0 : item.id;
}

std::string CMenu::GetMenuString(UINT item, UINT flags) const {
  const MenuItem* found = Find(data_.get(), item, flags);
  return found ? found->text : std::string();
}

// A plain enabled item has state 0, so a missing item is reported as -1 instead.
UINT CMenu::GetMenuState(UINT item, UINT flags) const {
  const MenuItem* found = Find(data_.get(), item, flags);
  return found ? found->flags : static_cast<UINT>(-1);
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT_PTR new_id, const std::string& text) {
  MenuItem* found = Find(data_.get(), item, flags & MF_BYPOSITION);
  if (!found) return FALSE;
  if (flags & MF_POPUP) {
    auto* sub = reinterpret_cast<HMENU>(new_id);
    found->sub = sub ? sub->shared_from_this() : nullptr;
  } else if (!found->sub) {
    found->id = static_cast<UINT>(new_id);
  }
  found->text = text;
  // The state is replaced, not merged: leaving out MF_CHECKED removes a check mark. MF_POPUP is
  // put back for an item that kept its submenu.
  found->flags = (flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP)) | (found->sub ? MF_POPUP : 0);
  return TRUE;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
  MenuItem* found = Find(data_.get(), item, flags & MF_BYPOSITION);
  if (!found) return static_cast<UINT>(-1);
  UINT before = found->flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are cleared before the new ones are set, so flags of 0 enable the item. For an item
  // that was grayed, the call then returns MF_GRAYED.
  found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return before;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags) {
  MenuItem* found = Find(data_.get(), item, flags & MF_BYPOSITION);
  if (!found) return static_cast<UINT>(-1);
  UINT before = found->flags & MF_CHECKED;
  found->flags = (found->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return before;
}

BOOL CMenu::DeleteMenu(UINT item, UINT flags) {
  MenuData* owner = nullptr;
  std::size_t index = 0;
  if (!Find(data_.get(), item, flags & MF_BYPOSITION, &owner, &index)) return FALSE;
  // `owner` is the menu that really holds the item, which for a command id may be a submenu
  // several levels down.
  owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR new_id, const std::string& text) {
  if (!data_) return FALSE;
  return InsertMenu(static_cast<UINT>(data_->items.size()), flags | MF_BYPOSITION, new_id, text);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR new_id, const std::string& text) {
  if (!data_) return FALSE;
  MenuItem item;
  item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
  item.text = text;
  if (flags & MF_POPUP) {
    auto* sub = reinterpret_cast<HMENU>(new_id);
    if (!sub) return FALSE;
    item.sub = sub->shared_from_this();
  } else {
    item.id = static_cast<UINT>(new_id);
  }
  // A position past the end appends: 10 in a menu of 3 items becomes 3. For a command id the end
  // is only the starting value.
  std::size_t at = (flags & MF_BYPOSITION) ? std::min<std::size_t>(position, data_->items.size()) : data_->items.size();
  if (!(flags & MF_BYPOSITION)) {
    MenuData* owner = nullptr;
    std::size_t index = 0;
    // Only a match in this very menu gives the place to insert. If the id is found in a submenu or
    // not at all, the new item goes to the end.
    if (Find(data_.get(), position, MF_BYCOMMAND, &owner, &index) && owner == data_.get()) at = index;
  }
  data_->items.insert(data_->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  return TRUE;
}

// --- The menu while it is shown ------------------------------------------------

namespace {

// One open level: a window listing the items of one menu.
class CMenuWindow : public CWnd {
 public:
  // `parent_item` is the row in the level above that opened this window, or -1 for the first
  // level.
  CMenuWindow(std::shared_ptr<MenuData> menu, int parent_item) : menu_(std::move(menu)), parent_item_(parent_item) {}
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CMenuWindow>& Map() {
    static const vs::MessageMap<CMenuWindow> map{{
        vs::OnPaint<&CMenuWindow::OnPaint>(),
        vs::OnEraseBkgnd<&CMenuWindow::OnErase>(),
    }, &CWnd::Map()};
    return map;
  }
  SIZE Measure() const {
    vs::DC measure;
    measure.SelectFont(GetFont());
    // The width never falls below 120. Two items and a separator give a height of 4 + 22 + 22 + 7
    // = 55.
    int width = 120, height = 2 * kPadding;
    for (const MenuItem& item : menu_->items) {
      height += IsSeparator(item) ? kSeparatorHeight : kItemHeight;
      // The rows are inset by the padding on both sides.
      if (!IsSeparator(item))
        width = std::max<int>(width, 2 * kPadding + kTextLeft + measure.GetTextExtent(item.text).cx + kTextRight);
    }
    return SIZE{width, height};
  }
  RECT ItemRect(int index) const {
    RECT client;
    GetClientRect(&client);
    // Separators are lower than other rows, so the heights above must be added up. After an item
    // and a separator, the third row runs from 2 + 22 + 7 = 31 to 53. The index must be a valid
    // one.
    int y = kPadding;
    for (int i = 0; i < index; ++i) y += IsSeparator(menu_->items[static_cast<std::size_t>(i)]) ? kSeparatorHeight : kItemHeight;
    int h = IsSeparator(menu_->items[static_cast<std::size_t>(index)]) ? kSeparatorHeight : kItemHeight;
    return RECT{kPadding, y, client.right - kPadding, y + h};
  }
  int ItemAt(POINT client) const {
    for (int i = 0; i < static_cast<int>(menu_->items.size()); ++i)
      if (PtInRect(ItemRect(i), client)) return i;
    return -1;
  }
  void SetHot(int index) {
    if (hot_ == index) return;
    hot_ = index;
    Invalidate(FALSE);
  }
  int Hot() const { return hot_; }
  const std::shared_ptr<MenuData>& Menu() const { return menu_; }
  int ParentItem() const { return parent_item_; }

 private:
  BOOL OnErase(CDC*) { return TRUE; }
  void OnPaint(CDC& dc) {
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(client, kFace);
    dc.FrameRect(client, kBorder);
    dc.SelectFont(GetFont());
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < static_cast<int>(menu_->items.size()); ++i) {
      const MenuItem& item = menu_->items[static_cast<std::size_t>(i)];
      RECT r = ItemRect(i);
      if (IsSeparator(item)) {
        dc.FillSolidRect(RECT{r.left + 4, (r.top + r.bottom) / 2, r.right - 4, (r.top + r.bottom) / 2 + 1}, kLine);
        continue;
      }
      // A grayed row can be the hot one, since both keys and pointer stop on it, but it is not
      // drawn as such.
      bool hot = i == hot_ && !IsGrayed(item);
      if (hot) dc.FillSolidRect(r, kHot);
      COLORREF colour = IsGrayed(item) ? kGrayed : kText;
      dc.SetTextColor(colour);
      RECT text{r.left + kTextLeft, r.top, r.right - kTextRight, r.bottom};
      dc.DrawText(item.text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
      int cy = (r.top + r.bottom) / 2;
      if (item.flags & MF_CHECKED) {
        dc.SetPenColor(colour);
        dc.MoveTo(r.left + 7, cy);
        dc.LineTo(r.left + 10, cy + 3);
        dc.LineTo(r.left + 16, cy - 4);
      }
      if (item.sub) {
        dc.SetPenColor(colour);
        dc.SetBrushColor(colour);
        dc.Polygon({{r.right - 12, cy - 4}, {r.right - 12, cy + 4}, {r.right - 8, cy}});
      }
    }
  }
  std::shared_ptr<MenuData> menu_;
  int parent_item_;
  int hot_ = -1;
};

// The windows now open, for OpenMenuWindows. The pointers own nothing; the session does, and it
// must take each one out before destroying its window.
std::vector<CMenuWindow*>& OpenLevels() {
  static std::vector<CMenuWindow*> levels;
  return levels;
}

// One showing of a menu, from opening to choice. `levels_` runs from the first window to the
// deepest submenu and is changed only at its end, so a level's index is its depth.
class MenuSession {
 public:
  // Holding the root keeps the tree alive during the loop, even if the CMenu is destroyed or
  // reloaded meanwhile.
  MenuSession(std::shared_ptr<MenuData> menu, UINT flags, CWnd* owner) : flags_(flags), owner_(owner) { root_ = std::move(menu); }
  ~MenuSession() {
    while (!levels_.empty()) CloseDeepest();
  }

  UINT Run(int x, int y) {
    if (!root_ || root_->items.empty()) return 0;
    Open(root_, -1, POINT{x, y});
    if (levels_.empty()) return 0;
    // Installed only once a level is open, because the key handling takes the last entry of
    // `levels_` without a check.
    int token = vs::PushMessageFilter([this](MSG* msg) { return Filter(msg); });
    vs::RunModalLoop([this] { return done_ || !owner_alive(); });
    vs::PopMessageFilter(token);
    return chosen_;
  }

 private:
  // Tests the stored handle rather than the owner object, whose window may be destroyed while the
  // loop runs.
  bool owner_alive() const { return !owner_ || IsWindow(owner_handle_); }

  void Open(std::shared_ptr<MenuData> menu, int parent_item, POINT at) {
    auto window = std::make_unique<CMenuWindow>(menu, parent_item);
    CWnd* owner_top = owner_ ? owner_->GetTopLevel() : nullptr;
    if (owner_) owner_handle_ = owner_->m_hWnd;
    // Created one pixel in size, then measured, and moved to its final place before it is shown.
    if (!window->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "#menu", "", WS_POPUP, RECT{at.x, at.y, at.x + 1, at.y + 1},
                          owner_top, 0))
      return;
    SIZE size = window->Measure();
    SIZE screen = vs::CurrentBackend() ? vs::CurrentBackend()->ScreenSize() : SIZE{1280, 1024};
    int left = at.x;
    // Alignment applies to the first level only. With x at 500 and a width of 120, the left edge
    // is 380 for right alignment and 440 for centring.
    if (levels_.empty()) {
      if (flags_ & TPM_RIGHTALIGN) left = at.x - size.cx;
      else if (flags_ & TPM_CENTERALIGN) left = at.x - size.cx / 2;
    }
    // Pushes the window back onto the screen: 200 pixels wide at 1200 on a 1280 screen starts at
    // 1080. The inner maximum keeps the upper bound from going below 0, which clamp requires; a
    // menu larger than the screen starts at 0.
    left = std::clamp<int>(left, 0, std::max<int>(0, screen.cx - size.cx));
    int top = std::clamp<int>(at.y, 0, std::max<int>(0, screen.cy - size.cy));
    window->SetWindowPos(HWND_TOPMOST, left, top, size.cx, size.cy, SWP_NOACTIVATE);
    window->ShowWindow(SW_SHOWNA);
    OpenLevels().push_back(window.get());
    levels_.push_back(std::move(window));
  }

  void CloseDeepest() {
    std::erase(OpenLevels(), levels_.back().get());
    levels_.back()->DestroyWindow();
    levels_.pop_back();
  }

  void Finish(UINT id) {
    if (done_) return;  // the first choice stands
    chosen_ = id;
    done_ = true;
  }

  CMenuWindow* LevelOf(HWND hwnd) const {
    for (const auto& level : levels_)
      if (level->m_hWnd == hwnd) return level.get();
    return nullptr;
  }

  void OpenSubmenu(std::size_t depth, int index) {
    while (levels_.size() > depth + 1) CloseDeepest();
    // Deeper levels were closed first, so this one is now the last and the submenu opens right
    // behind it. If the checks below refuse it, this level stays the deepest.
    CMenuWindow* level = levels_[depth].get();
    const MenuItem& item = level->Menu()->items[static_cast<std::size_t>(index)];
    if (!item.sub || IsGrayed(item) || item.sub->items.empty()) return;
    RECT r = level->ItemRect(index);
    level->ClientToScreen(&r);
    RECT outer;
    level->GetWindowRect(&outer);
    // Overlaps the parent by 2 pixels and starts higher by the padding, so the submenu's first row
    // lines up with the row that opened it.
    Open(item.sub, index, POINT{outer.right - 2, r.top - kPadding});
  }

  // Chooses an item: a submenu opens, a grayed item does nothing.
  void Activate(std::size_t depth, int index) {
    if (index < 0) return;
    const MenuItem& item = levels_[depth]->Menu()->items[static_cast<std::size_t>(index)];
    if (IsSeparator(item) || IsGrayed(item)) return;
    if (item.sub) {
      OpenSubmenu(depth, index);
      // OpenSubmenu may have opened nothing, as for an empty submenu. If it did open one, its
      // first row that is not a separator becomes hot, ready for the arrow keys.
      if (levels_.size() > depth + 1) MoveHot(levels_.back().get(), 1);
      return;
    }
    Finish(item.id);
  }

  void MoveHot(CMenuWindow* level, int step) {
    const auto& items = level->Menu()->items;
    int n = static_cast<int>(items.size());
    int at = level->Hot();
    for (int tries = 0; tries < n; ++tries) {
      // Wraps at both ends: with 4 rows, down from 3 gives (3 + 1 + 4) % 4 = 0 and up from 0 gives
      // 3. With no hot row, down starts at the first and up at the last. Adding n keeps the
      // remainder from being negative.
      at = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
      if (!IsSeparator(items[static_cast<std::size_t>(at)])) break;
    }
    level->SetHot(at);
  }

  bool Filter(MSG* msg) {
    UINT m = msg->message;
    // After the choice, keyboard messages are still claimed until the loop ends, while all others
    // pass.
    if (done_) return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR;
    if (m == WM_KEYDOWN) {
      // Keys act on the deepest level, wherever the pointer is.
      CMenuWindow* level = levels_.back().get();
      std::size_t depth = levels_.size() - 1;
      UINT vk = static_cast<UINT>(msg->wParam);
      if (vk == VK_UP || vk == VK_DOWN) {
        MoveHot(level, vk == VK_DOWN ? 1 : -1);
      } else if (vk == VK_RIGHT) {
        // Right opens a submenu but never chooses a plain item; Return and Space do both.
        if (level->Hot() >= 0 && level->Menu()->items[static_cast<std::size_t>(level->Hot())].sub) Activate(depth, level->Hot());
      } else if (vk == VK_LEFT) {
        if (depth > 0) CloseDeepest();
      } else if (vk == VK_RETURN || vk == VK_SPACE) {
        Activate(depth, level->Hot());
      } else if (vk == VK_ESCAPE) {
        // Escape goes back one level at a time and ends the menu only from the first.
        if (depth > 0) CloseDeepest();
        else Finish(0);
      }
      return true;
    }
    if (m == WM_KEYUP || m == WM_CHAR) return true;
    bool pointer = m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_RBUTTONDOWN ||
                   m == WM_RBUTTONUP || m == WM_LBUTTONDBLCLK || m == WM_MOUSEWHEEL;
    if (!pointer) return false;
    CMenuWindow* level = LevelOf(msg->hwnd);
    if (!level) {
      // A click anywhere else closes the menu without a choice.
      if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_LBUTTONDBLCLK) Finish(0);
      return true;
    }
    std::size_t depth = 0;
    while (levels_[depth].get() != level) ++depth;
    int index = level->ItemAt(POINT{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)});
    if (m == WM_MOUSEMOVE) {
      // Over a separator or the padding no row is hot, but submenus that are already open stay
      // open. A plain item closes them.
      if (index >= 0 && IsSeparator(level->Menu()->items[static_cast<std::size_t>(index)])) index = -1;
      level->SetHot(index);
      if (index >= 0 && level->Menu()->items[static_cast<std::size_t>(index)].sub) {
        // Moving within the row whose submenu is open must not close and reopen it at every step.
        if (levels_.size() <= depth + 1 || levels_[depth + 1]->ParentItem() != index) OpenSubmenu(depth, index);
      } else if (index >= 0) {
        while (levels_.size() > depth + 1) CloseDeepest();
      }
    } else if (m == WM_LBUTTONUP || (m == WM_RBUTTONUP && (flags_ & TPM_RIGHTBUTTON))) {
      // Items are chosen when the button is released, not when it is pressed. Rows with a submenu
      // are left out, since the pointer has already opened it by passing over them.
      if (index >= 0 && !level->Menu()->items[static_cast<std::size_t>(index)].sub) Activate(depth, index);
    }
    return true;
  }

  std::shared_ptr<MenuData> root_;
  UINT flags_;
  CWnd* owner_;
  HWND owner_handle_ = nullptr;
  std::vector<std::unique_ptr<CMenuWindow>> levels_;
  bool done_ = false;
  UINT chosen_ = 0;
};

}  // namespace

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*) {
  if (!data_ || !vs::OnUiThread()) return FALSE;
  // Taken before the loop, as the owner may be gone by the time it returns.
  HWND owner_handle = owner ? owner->m_hWnd : nullptr;
  UINT id = MenuSession(data_, flags, owner).Run(x, y);
  // With TPM_RETURNCMD the result is the chosen id itself and no message is posted; otherwise it
  // only tells whether something was chosen.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
  // Posted rather than sent, so the owner handles the command after this call has returned.
  if (id && IsWindow(owner_handle) && !(flags & TPM_NONOTIFY)) ::PostMessage(owner_handle, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return id != 0;
}

namespace vs {

int LoadMenuResources(const std::string& xml_text, std::string* error) {
  std::string why;
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml_text.data(), xml_text.size());
  if (!parsed) {
    if (error) *error = std::string("not XML: ") + parsed.description();
    return -1;
  }
  // Menus are gathered here first, so an error in any of them leaves the table as it was.
  std::map<UINT, std::shared_ptr<MenuData>> found;
  for (pugi::xml_node menu : doc.document_element().children("MENU")) {
    UINT id = menu.attribute("Id").as_uint();
    auto data = std::make_shared<MenuData>();
    if (!id || !ParseMenu(menu, data.get(), &why)) {
      // With id 0 ParseMenu was never called and `why` is empty, hence the separate text.
      if (error) *error = id ? why : "menu without an Id";
      return -1;
    }
    found[id] = data;
  }
  // A menu with a known id replaces the old one, but CMenu objects loaded earlier keep their own
  // copies. If an id occurs twice in the text, the later menu wins and it counts once.
  for (auto& [id, data] : found) Resources()[id] = data;
  return static_cast<int>(found.size());
}

int LoadMenuResourceFile(const std::string& path, std::string* error) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    if (error) *error = "cannot read " + path;
    return -1;
  }
  return LoadMenuResources(text, error);
}

// Lists the windows in the order they were opened, so a submenu comes after its parent.
std::vector<HWND> OpenMenuWindows() {
  std::vector<HWND> out;
  for (CWnd* w : OpenLevels()) out.push_back(w->m_hWnd);
  return out;
}

}  // namespace vs
