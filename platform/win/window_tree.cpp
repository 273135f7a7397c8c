// Handle table, creation and destruction, geometry and the window tree.
#include <algorithm>
#include <cstdio>

#include "base/log.h"
#include "win/layer_state.h"

namespace vs::layer {

// Built on first use, so it is ready even for code that runs during static initialisation.
State& S() {
  static State state;
  return state;
}

bool IsUi() { return S().ui_thread == std::this_thread::get_id(); }

// Only logs. The caller still has to refuse by itself, as CreateEx does with IsUi and
// DestroyWindow through the null from Resolve.
void RequireUiThread(const char* what) {
  if (!IsUi()) vs::LogError("window layer", "%s refused off the user-interface thread", what);
}

namespace {
// A handle holds the table index in its low 16 bits and the generation above them: index 3 in
// generation 2 gives 0x20003. ResolveLocked takes it apart the same way.
constexpr std::uint32_t kIndexBits = 16;
constexpr std::uint32_t kMaxGeneration = 0x7FFE;  // keeps handles below 0x7FFF0000

HWND MakeHandle(std::uint32_t index, std::uint32_t generation) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>((generation << kIndexBits) | index));
}
}  // namespace

// The caller holds table_mutex. A stale handle fails on the generation: after slot 3 is reused,
// 0x10003 still leads to index 3, but the window there has generation 2.
WindowData* ResolveLocked(HWND hwnd) {
  auto value = reinterpret_cast<std::uintptr_t>(hwnd);
  std::uint32_t index = value & 0xFFFF;
  std::uint32_t generation = static_cast<std::uint32_t>(value >> kIndexBits);
  State& s = S();
  if (value == 0 || value > 0x7FFFFFFF || index >= s.table.size()) return nullptr;
  WindowData* w = s.table[index].get();
  if (!w || w->generation != generation) return nullptr;
  return w;
}

// Gives null off the user-interface thread, so functions built on it find no window there. The
// pointer is good until the window is destroyed, which a message handler may do; code that sends
// messages therefore keeps the HWND and resolves it again afterwards.
WindowData* Resolve(HWND hwnd) {
  if (!hwnd || !IsUi()) return nullptr;
  std::lock_guard lock(S().table_mutex);
  return ResolveLocked(hwnd);
}

// Climbs parents, not owners. Gives null for a null w or when a parent no longer resolves.
WindowData* TopLevelOf(WindowData* w) {
  while (w && w->IsChild()) w = Resolve(w->parent);
  return w;
}

// In the window's own client coordinates, so left and top are 0. Margins wider than the window
// give an empty area: width 10 with nc.right 17 gives 0, not -7.
RECT ClientRectOf(const WindowData* w) {
  return RECT{0, 0, std::max<LONG>(0, RectWidth(w->rect) - w->nc.left - w->nc.right),
              std::max<LONG>(0, RectHeight(w->rect) - w->nc.top - w->nc.bottom)};
}

// The window's corner in its top level's window coordinates. A child at (5, 5), in a parent whose
// corner is (10, 20) and whose margins are 2, starts at (17, 27); a frame scroll bar is measured
// from the parent's corner and would start at (15, 25).
POINT WindowOrigin(WindowData* w) {
  if (!w || !w->IsChild()) return POINT{};
  WindowData* parent = Resolve(w->parent);
  POINT p = w->nc_bar ? WindowOrigin(parent) : OffsetInTopLevel(parent);
  return POINT{p.x + w->rect.left, p.y + w->rect.top};
}

// The same for the corner of the client area. It and WindowOrigin call each other up the parent
// chain.
POINT OffsetInTopLevel(WindowData* w) {
  if (!w) return POINT{};
  POINT p = WindowOrigin(w);
  return POINT{p.x + w->nc.left, p.y + w->nc.top};
}

namespace {
// The pixels of w, in its window coordinates, limited by its region.
Region OwnArea(const WindowData* w) {
  Region r = Region::FromRect(RECT{0, 0, RectWidth(w->rect), RectHeight(w->rect)});
  if (w->region) r.Intersect(*w->region);
  return r;
}
}  // namespace

// The result is in the top level's window coordinates. Siblings lying on top are not cut out. A
// hidden window or ancestor makes it empty, so a caller that hides or moves a window has to take
// the old area before the change.
Region VisibleArea(WindowData* w) {
  // The window, cut by each ancestor's client area (or whole window, for
  // the window's own scroll bars) and region.
  if (!w || !(w->style & WS_VISIBLE)) return Region();
  Region area = OwnArea(w);
  POINT origin = WindowOrigin(w);
  area.Offset(origin.x, origin.y);
  // True when the window just passed is a scroll bar in its parent's frame. It lies outside the
  // parent's client area, so the parent must cut it by its whole window instead.
  bool inside_frame = w->nc_bar;
  for (WindowData* cur = w->IsChild() ? Resolve(w->parent) : nullptr; cur;
       cur = cur->IsChild() ? Resolve(cur->parent) : nullptr) {
    if (!(cur->style & WS_VISIBLE)) return Region();
    Region clip = OwnArea(cur);
    if (!inside_frame) clip.Intersect(Region::FromRect(OffsetRectBy(ClientRectOf(cur), cur->nc.left, cur->nc.top)));
    POINT o = WindowOrigin(cur);
    clip.Offset(o.x, o.y);
    area.Intersect(clip);
    inside_frame = cur->nc_bar;
  }
  return area;
}

Region VisibleClientArea(WindowData* w) {
  Region area = VisibleArea(w);
  if (!w) return area;
  POINT o = OffsetInTopLevel(w);
  area.Intersect(Region::FromRect(OffsetRectBy(ClientRectOf(w), o.x, o.y)));
  return area;
}

}  // namespace vs::layer


// Lets the layer's files reach CWnd's private call counter.
struct WindowLayerAccess {
  static int& InProc(CWnd* w) { return w->in_proc_; }
};

namespace vs::layer {
namespace {
// Which subclass procedure of a window a DefSubclassProc call goes on from.
struct SubclassFrame {
  HWND hwnd;
  std::size_t next;  // index into subclasses, counted from the newest
  SubclassFrame* outer;
};
// The innermost subclass procedure running on this thread. The frames live on CallFrom's stack and
// link outwards, so a nested message puts the earlier frame back when it returns.
thread_local SubclassFrame* g_subclass_frame = nullptr;

// Runs the subclass procedure at this depth, newest first, or the object's WindowProc once depth
// is past them. With three subclasses depth 0 is index 2, depth 2 is index 0 and depth 3 reaches
// the object. A procedure passes the message on through DefSubclassProc, which comes back here one
// deeper.
LRESULT CallFrom(WindowData* w, std::size_t depth, UINT message, WPARAM wparam, LPARAM lparam) {
  if (depth < w->subclasses.size()) {
    // A copy, because the procedure may add or remove subclasses and so move the vector's
    // elements.
    Subclass sc = w->subclasses[w->subclasses.size() - 1 - depth];
    SubclassFrame frame{w->handle, depth + 1, g_subclass_frame};
    g_subclass_frame = &frame;
    LRESULT r = sc.proc(w->handle, message, wparam, lparam, sc.id, sc.data);
    g_subclass_frame = frame.outer;
    return r;
  }
  CWnd* obj = w->obj;
  if (!obj) return 0;
  // The handler may delete its own object. ~CWnd then clears the mark, and the counter is left
  // alone because it went with the object. While the counter is above 0, FlushGraveyard spares the
  // object.
  vs::WindowLife life(obj);
  ++WindowLayerAccess::InProc(obj);
  LRESULT result = obj->WindowProc(message, wparam, lparam);
  if (life) --WindowLayerAccess::InProc(obj);
  return result;
}
}  // namespace

LRESULT Call(WindowData* w, UINT message, WPARAM wparam, LPARAM lparam) { return CallFrom(w, 0, message, wparam, lparam); }

// Asks the window for its client area, stores the four margins in w->nc and fits the scroll bars
// into them. True means the margins changed, upon which SetWindowPos and ModifyStyle send WM_SIZE.
// An outer rectangle from 100 to 300 answered with a right edge of 283 gives nc.right 17.
bool RecalcFrame(WindowData* w) {
  HWND self = w->handle;
  RECT outer = w->rect;
  NCCALCSIZE_PARAMS params{{outer, outer, outer}};
  Call(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
  if (!(w = Resolve(self))) return false;
  RECT c = params.rgrc[0];
  // Left before right and top before bottom, as the second clamp uses the first result. Whatever
  // the handler wrote, the client area stays inside the window and no margin is negative.
  c.left = std::clamp(c.left, outer.left, outer.right);
  c.right = std::clamp(c.right, c.left, outer.right);
  c.top = std::clamp(c.top, outer.top, outer.bottom);
  c.bottom = std::clamp(c.bottom, c.top, outer.bottom);
  RECT nc{c.left - outer.left, c.top - outer.top, outer.right - c.right, outer.bottom - c.bottom};
  bool changed = nc != w->nc;
  w->nc = nc;
  // The window's own scroll bars fill the strips beside the client area.
  RECT client = OffsetRectBy(ClientRectOf(w), nc.left, nc.top);
  bool left_bar = (w->ex_style & WS_EX_LEFTSCROLLBAR) != 0;
  // Creates the bar on first need, then moves it and shows or hides it. A bar no longer wanted is
  // hidden, not destroyed, and is used again when the style bit returns.
  auto place = [&](HWND* bar, bool wanted, bool vertical) {
    RECT where = vertical ? (left_bar ? RECT{0, client.top, client.left, client.bottom}
                                      : RECT{client.right, client.top, RectWidth(outer), client.bottom})
                          : RECT{client.left, client.bottom, client.right, RectHeight(outer)};
    // If the handler left no margin for the bar, its strip is empty and the bar is not shown
    // although the style asks for it.
    wanted = wanted && !IsRectEmpty(where);
    WindowData* b = Resolve(*bar);
    if (!b && wanted) {
      CWnd* owner = w->obj;
      if (!owner) return;
      *bar = vs::CreateWindowFromClass(0, "SCROLLBAR", "", WS_CHILD | (vertical ? 1u : 0u), where, owner, 0);
      b = Resolve(*bar);
      if (!b) return;
      // A window's own bar lives in its frame, outside every control list.
      b->nc_bar = true;
      // CreateEx put the bar on top of the children; it belongs at the bottom. Creating it ran
      // handlers, hence the new lookup of its window.
      if (WindowData* again = Resolve(self)) std::erase(again->children, *bar), again->children.insert(again->children.begin(), *bar);
    }
    if (!b) return;
    if (CWnd* obj = b->obj) {
      obj->SetWindowPos(nullptr, where.left, where.top, RectWidth(where), RectHeight(where), SWP_NOZORDER | SWP_NOACTIVATE);
      obj->ShowWindow(wanted ? SW_SHOWNA : SW_HIDE);
    }
  };
  place(&w->v_bar, (w->style & WS_VSCROLL) != 0, true);
  // Placing the first bar sends messages that may destroy the window, so it is resolved again
  // before the second.
  if ((w = Resolve(self))) place(&w->h_bar, (w->style & WS_HSCROLL) != 0, false);
  if ((w = Resolve(self)) && (w->style & WS_VISIBLE)) {
    WindowData* top = TopLevelOf(w);
    AddDirty(top, VisibleArea(w));
  }
  return changed;
}
// Deletes retired objects unless one of their handlers is still on the stack; those wait for a
// later flush.
void FlushGraveyard() {
  auto& g = S().graveyard;
  g.erase(std::remove_if(g.begin(), g.end(), [](const std::unique_ptr<CWnd>& o) { return WindowLayerAccess::InProc(o.get()) == 0; }),
          g.end());
}

}  // namespace vs::layer

namespace {
// The marks held on the user-interface thread, innermost first.
thread_local vs::WindowLife* g_lives = nullptr;
}  // namespace

// The marks form a list through their own outer_ links, which lets ~CWnd reach them without any
// allocation.
vs::WindowLife::WindowLife(const CWnd* wnd) : wnd_(wnd), outer_(g_lives) { g_lives = this; }

// Searches for itself instead of popping the head, so marks may end in another order than the
// reverse of their start.
vs::WindowLife::~WindowLife() {
  for (WindowLife** link = &g_lives; *link; link = &(*link)->outer_)
    if (*link == this) {
      *link = outer_;
      return;
    }
}

CWnd::~CWnd() {
  // Nested handlers can hold several marks for one object, so the walk does not stop at the first
  // match.
  for (vs::WindowLife* life = g_lives; life; life = life->outer_)
    if (life->wnd_ == this) life->alive_ = false;
  HWND self = m_hWnd;
  // The window no longer reaches this object, also when it is already being
  // destroyed (an object deleted by its own WM_DESTROY handler): its last
  // messages go to the default procedure only.
  if (WindowData* w = Resolve(self); w && w->obj == this) w->obj = nullptr;
  // DestroyWindow refuses a window already being destroyed, so a delete from within WM_DESTROY
  // does not start a second round.
  if (self && IsWindow(self)) ::DestroyWindow(self);
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  WindowData* w = Resolve(hwnd);
  return w ? w->obj : nullptr;
}

// Enters the window in the table before it sends messages, since handlers find it by its handle.
// rect is in the parent's client coordinates for a child and in screen coordinates for a top
// level. FALSE also when WM_CREATE answered -1 or a handler destroyed the window.
BOOL CWnd::CreateEx(DWORD ex_style, const std::string& class_name, const std::string& text, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id) {
  RequireUiThread("CreateEx");
  if (!IsUi() || m_hWnd) return FALSE;
  State& s = S();
  HWND parent_handle = parent ? parent->m_hWnd : nullptr;
  WindowData* parent_data = Resolve(parent_handle);
  if ((style & WS_CHILD) && !parent_data) return FALSE;

  auto data = std::make_unique<WindowData>();
  WindowData* w = data.get();
  {
    std::lock_guard lock(s.table_mutex);
    // Slot 0 stays empty. The size check below keeps the highest index at 0xFFFE, which fits the
    // 16 index bits.
    if (s.table.empty()) s.table.resize(1);
    std::uint32_t index;
    if (!s.free_slots.empty()) {
      index = s.free_slots.back();
      s.free_slots.pop_back();
    } else {
      if (s.table.size() >= 0xFFFF) return FALSE;
      index = static_cast<std::uint32_t>(s.table.size());
      s.table.emplace_back();
    }
    // Kept apart from the table because a slot's count must outlive its windows. It runs from 1 to
    // 0x7FFE and wraps: 0x7FFE % 0x7FFE + 1 is 1.
    static std::vector<std::uint32_t> generations;
    if (generations.size() <= index) generations.resize(index + 1, 0);
    generations[index] = generations[index] % 0x7FFE + 1;
    w->index = index;
    w->generation = generations[index];
    w->handle = MakeHandle(index, w->generation);
    s.table[index] = std::move(data);
  }
  w->class_name = class_name;
  w->text = text;
  w->style = style;
  w->ex_style = ex_style;
  w->id = id;
  w->rect = rect;
  w->obj = this;
  auto cls = s.classes.find(class_name);
  // Windows of classes registered without their own cursor show the arrow.
  w->class_cursor = LoadCursor(nullptr, IDC_ARROW);
  if (cls != s.classes.end()) w->class_style = cls->second.style, w->class_cursor = cls->second.cursor;
  m_hWnd = w->handle;
  if (w->IsChild()) {
    w->parent = parent_handle;
    // The end of the list is the top of the stacking order.
    parent_data->children.push_back(w->handle);
  } else {
    // The owner is stored as a top level even if the caller passed one of its children, as
    // DestroyWindow compares owners with the handle of the window being destroyed.
    WindowData* owner = parent_data ? TopLevelOf(parent_data) : nullptr;
    w->owner = owner ? owner->handle : nullptr;
    s.top_levels.push_back(w->handle);
    TopLevelLook look;
    look.screen_rect = rect;
    look.topmost = ex_style & WS_EX_TOPMOST;
    look.tooltip = ex_style & WS_EX_TOOLWINDOW;
    look.title = text;
    // Without a back-end the id is -1, and later calls test for 0 or more before they use it.
    w->backend_id = s.backend ? s.backend->CreateTopLevel(look) : -1;
    ResizeBackBuffer(w);
  }
  HWND self = m_hWnd;
  // Done before WM_CREATE, so the handler already sees the final client area.
  RecalcFrame(w);
  if (!(w = Resolve(self))) return FALSE;
  if (Call(w, WM_CREATE, 0, 0) == -1) {
    ::DestroyWindow(self);
    return FALSE;
  }
  if ((style & WS_VISIBLE) && Resolve(self)) {
    // ShowWindow returns early for a window that already counts as visible; without this it would
    // skip WM_SHOWWINDOW and the back-end's Show.
    w->style &= ~WS_VISIBLE;
    ShowWindow(SW_SHOW);
  }
  return Resolve(self) != nullptr;
}

// Moves an existing window from its present object to this one, which must not have a window yet.
// The old object loses its handle, so its destructor leaves the window alone.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  WindowData* w = Resolve(hwnd);
  if (!w || m_hWnd) return FALSE;
  if (w->obj && w->obj != this) w->obj->m_hWnd = nullptr;
  // The old object may be inside a handler that led here, so it is parked in the graveyard rather
  // than deleted on the spot.
  if (w->auto_obj) S().graveyard.push_back(std::move(w->auto_obj));
  w->obj = this;
  m_hWnd = hwnd;
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  CWnd* item = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
  return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

BOOL CWnd::DestroyWindow() { return ::DestroyWindow(m_hWnd); }

// WM_DESTROY comes while the children still exist, WM_NCDESTROY after they are gone. The handle
// resolves until the table slot is emptied, so handlers can go on using it. A second call from
// within a handler meets the destroying flag and gets FALSE.
BOOL DestroyWindow(HWND hwnd) {
  RequireUiThread("DestroyWindow");
  WindowData* w = Resolve(hwnd);
  if (!w || w->destroying) return FALSE;
  State& s = S();
  w->destroying = true;
  if (w->IsChild() || (w->style & WS_VISIBLE)) {
    // Parent area shows again.
    if (w->style & WS_VISIBLE) {
      WindowData* top = TopLevelOf(w);
      if (top && top != w) AddDirty(top, VisibleArea(w));
    }
  }
  // Owned top-levels go first, as the platform does.
  std::vector<HWND> owned;
  // Collected first, because destroying a window takes it out of top_levels. The children are
  // copied below for the same reason.
  for (HWND t : s.top_levels)
    if (WindowData* tw = Resolve(t); tw && tw->owner == hwnd) owned.push_back(t);
  for (HWND t : owned) DestroyWindow(t);
  Call(w, WM_DESTROY, 0, 0);
  std::vector<HWND> children = w->children;
  for (HWND c : children) DestroyWindow(c);
  if (s.focus == hwnd) s.focus = nullptr;
  // The back-end has to let go of the mouse as well, or it would go on capturing for a window that
  // no longer exists.
  if (s.capture == hwnd) {
    s.capture = nullptr;
    if (s.backend) s.backend->CaptureMouse(false);
  }
  if (s.active == hwnd) s.active = nullptr;
  if (s.move.top_level == hwnd) s.move = {};
  ForgetWindowInput(hwnd);
  std::erase_if(s.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
  Call(w, WM_NCDESTROY, 0, 0);
  if (w->IsChild()) {
    if (WindowData* p = Resolve(w->parent)) std::erase(p->children, hwnd);
  } else {
    std::erase(s.top_levels, hwnd);
    if (s.backend && w->backend_id >= 0) s.backend->DestroyTopLevel(w->backend_id);
  }
  // Read after WM_NCDESTROY: if a handler deleted the object, ~CWnd has set w->obj to null and
  // there is nobody to notify.
  CWnd* obj = w->obj;
  // Takes the data out of the table, so the handle stops resolving while auto_obj can still be
  // reached below.
  std::unique_ptr<WindowData> data;
  {
    std::lock_guard lock(s.table_mutex);
    data = std::move(s.table[w->index]);
    s.free_slots.push_back(w->index);
  }
  if (obj) {
    obj->m_hWnd = nullptr;
    obj->PostNcDestroy();
  }
  // The window may have been destroyed by one of its own handlers, which still has to return
  // through this object.
  if (data->auto_obj) s.graveyard.push_back(std::move(data->auto_obj));
  if (s.main_wnd == obj) s.main_wnd = nullptr;
  return TRUE;
}

// Asks the table directly instead of Resolve, so it also answers off the user-interface thread.
BOOL IsWindow(HWND hwnd) {
  std::lock_guard lock(S().table_mutex);
  return ResolveLocked(hwnd) != nullptr;
}

// A top level answers with its owner, which may be null.
HWND GetParent(HWND hwnd) {
  WindowData* w = Resolve(hwnd);
  if (!w) return nullptr;
  return w->IsChild() ? w->parent : w->owner;
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::GetTopLevel() const {
  WindowData* top = TopLevelOf(Resolve(m_hWnd));
  return top ? top->obj : nullptr;
}

// The lists run bottom to top, but GW_CHILD starts at the top and GW_HWNDNEXT goes down. With A,
// B, C in the list GW_CHILD gives C, the next of C is B and the next of A is null. Siblings of top
// levels are not looked up.
CWnd* CWnd::GetWindow(UINT command) const {
  WindowData* w = Resolve(m_hWnd);
  if (!w) return nullptr;
  auto controls = [](WindowData* p) {
    std::vector<HWND> out;  // bottom to top, without the frame's own bars
    for (HWND c : p->children)
      if (WindowData* cw = Resolve(c); cw && !cw->nc_bar) out.push_back(c);
    return out;
  };
  if (command == GW_CHILD) {
    std::vector<HWND> list = controls(w);
    return list.empty() ? nullptr : FromHandle(list.back());
  }
  WindowData* parent = w->IsChild() ? Resolve(w->parent) : nullptr;
  if (!parent || (command != GW_HWNDNEXT && command != GW_HWNDPREV)) return nullptr;
  std::vector<HWND> list = controls(parent);
  auto at = std::find(list.begin(), list.end(), m_hWnd);
  if (at == list.end()) return nullptr;
  if (command == GW_HWNDNEXT) return at == list.begin() ? nullptr : FromHandle(*(at - 1));
  return at + 1 == list.end() ? nullptr : FromHandle(*(at + 1));
}

// Looks at direct children from the bottom up, so the lowest one with the id wins. Frame scroll
// bars are created with id 0 and would answer for it if they were not skipped.
CWnd* CWnd::GetDlgItem(int id) const {
  WindowData* w = Resolve(m_hWnd);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (WindowData* cw = Resolve(c); cw && !cw->nc_bar && static_cast<int>(cw->id) == id) return cw->obj;
  return nullptr;
}

int CWnd::GetDlgCtrlID() const {
  WindowData* w = Resolve(m_hWnd);
  return w ? static_cast<int>(w->id) : 0;
}

void CWnd::GetClientRect(RECT* rect) const {
  WindowData* w = Resolve(m_hWnd);
  *rect = w ? ClientRectOf(w) : RECT{};
}

// Leaves the point alone if the window is gone. Client point (5, 5), with the client area at (17,
// 27) in a top level placed at (100, 200), becomes (122, 232).
void CWnd::ClientToScreen(POINT* p) const {
  WindowData* w = Resolve(m_hWnd);
  WindowData* top = TopLevelOf(w);
  if (!w || !top) return;
  POINT off = OffsetInTopLevel(w);
  p->x += off.x + top->rect.left;
  p->y += off.y + top->rect.top;
}

// Subtracts the client origin's screen position. For a dead window that origin stays (0, 0), so
// the point is unchanged.
void CWnd::ScreenToClient(POINT* p) const {
  POINT origin{};
  ClientToScreen(&origin);
  p->x -= origin.x;
  p->y -= origin.y;
}

void CWnd::ClientToScreen(RECT* r) const {
  POINT origin{};
  ClientToScreen(&origin);
  *r = OffsetRectBy(*r, origin.x, origin.y);
}

void CWnd::ScreenToClient(RECT* r) const {
  POINT origin{};
  ClientToScreen(&origin);
  *r = OffsetRectBy(*r, -origin.x, -origin.y);
}

void CWnd::GetWindowRect(RECT* rect) const {
  WindowData* w = Resolve(m_hWnd);
  WindowData* top = TopLevelOf(w);
  if (!w || !top) {
    *rect = RECT{};
    return;
  }
  POINT o = WindowOrigin(w);
  *rect = MakeRect(o.x + top->rect.left, o.y + top->rect.top, RectWidth(w->rect), RectHeight(w->rect));
}

// Sets rectangle and stacking first and sends WM_SIZE and WM_MOVE last, so those handlers see the
// new place. Negative sizes count as 0.
BOOL CWnd::SetWindowPos(HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  // Handlers run below may delete this object: only the handle is used after them.
  HWND self = m_hWnd;
  WindowData* w = Resolve(self);
  if (!w) return FALSE;
  State& s = S();
  WindowData* top = TopLevelOf(w);
  bool visible = w->style & WS_VISIBLE;
  // The area the window leaves has to be taken before the rectangle changes; the area it arrives
  // at is added further down.
  if (visible && top && w->IsChild()) AddDirty(top, VisibleArea(w));
  RECT old = w->rect;
  RECT r = w->rect;
  if (!(flags & SWP_NOMOVE)) r = MakeRect(x, y, RectWidth(r), RectHeight(r));
  if (!(flags & SWP_NOSIZE)) r.right = r.left + std::max(0, cx), r.bottom = r.top + std::max(0, cy);
  w->rect = r;
  if (!(flags & SWP_NOZORDER)) {
    auto raise = [&](std::vector<HWND>& list) {
      std::erase(list, self);
      if (insert_after == HWND_BOTTOM)
        list.insert(list.begin(), self);
      else
        list.push_back(self);
    };
    if (w->IsChild()) {
      if (WindowData* p = Resolve(w->parent)) raise(p->children);
    } else {
      raise(s.top_levels);
      if (insert_after == HWND_TOPMOST) w->ex_style |= WS_EX_TOPMOST;
      if (insert_after == HWND_NOTOPMOST) w->ex_style &= ~WS_EX_TOPMOST;
    }
  }
  bool sized = RectWidth(old) != RectWidth(r) || RectHeight(old) != RectHeight(r);
  if (!w->IsChild()) {
    if (s.backend && w->backend_id >= 0) s.backend->SetGeometry(w->backend_id, r);
    if (sized) ResizeBackBuffer(w);
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(SW_SHOW);
  if ((flags & SWP_HIDEWINDOW) && Resolve(self)) ShowWindow(SW_HIDE);
  if ((w = Resolve(self)) && (w->style & WS_VISIBLE) && top) {
    if (w->IsChild())
      AddDirty(top, VisibleArea(w));
  }
  // RecalcFrame stands first because || would skip it once sized is true. With SWP_FRAMECHANGED
  // alone, WM_SIZE follows only if the margins changed.
  if ((sized || (flags & SWP_FRAMECHANGED)) && (w = Resolve(self))) sized = RecalcFrame(w) || sized;
  if (sized && (w = Resolve(self))) {
    RECT client = ClientRectOf(w);
    ::SendMessage(self, WM_SIZE, 0, MAKELPARAM(RectWidth(client), RectHeight(client)));
  }
  // Sent whenever a position was given, even an unchanged one.
  if (!(flags & SWP_NOMOVE) && Resolve(self)) ::SendMessage(self, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  return TRUE;
}

void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL repaint) {
  SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window's own visible bit was set before, whatever its ancestors' bits. If
// visibility does not change it stops early, so SW_SHOW on a visible window neither raises nor
// activates it.
BOOL CWnd::ShowWindow(int command) {
  HWND self = m_hWnd;  // the WM_SHOWWINDOW handler may delete this object
  WindowData* w = Resolve(self);
  if (!w) return FALSE;
  State& s = S();
  bool was = w->style & WS_VISIBLE;
  bool show = command != SW_HIDE;
  const bool minimize = command == SW_SHOWMINIMIZED || command == SW_MINIMIZE;
  // Worked out here because the block below clears WS_MINIMIZE.
  const bool restore = !minimize && show && (w->style & WS_MINIMIZE);
  if (!w->IsChild() && (minimize || (w->style & WS_MINIMIZE))) {
    // Iconifying keeps the window shown (the desktop holds it); any other
    // show command brings it back.
    if (minimize) w->style |= WS_MINIMIZE; else w->style &= ~WS_MINIMIZE;
    if (minimize && was) {
      if (s.backend && w->backend_id >= 0) s.backend->Minimize(w->backend_id);
      if (s.active == m_hWnd) s.active = nullptr;
      return was;
    }
  }
  if (was == show) {
    if (restore && s.backend && w->backend_id >= 0) s.backend->Show(w->backend_id, true);
    return was;
  }
  WindowData* top = TopLevelOf(w);
  // VisibleArea is empty once the bit is off, so a child being hidden gives its area now and one
  // being shown gives it after the change.
  if (!show && w->IsChild() && top) AddDirty(top, VisibleArea(w));
  if (show)
    w->style |= WS_VISIBLE;
  else
    w->style &= ~WS_VISIBLE;
  ::SendMessage(self, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (!Resolve(self)) return was;
  if (w->IsChild()) {
    if (show && top) AddDirty(top, VisibleArea(w));
    if (!show) DropFocusWithin(self);
  } else {
    if (show) {
      std::erase(s.top_levels, self);
      s.top_levels.push_back(self);
      AddDirty(w, Region::FromRect(RECT{0, 0, RectWidth(w->rect), RectHeight(w->rect)}));
      // Tool windows, no-activate windows and the two no-activate commands leave s.active as it
      // is, so a tool-tip does not become the active window.
      if (!(w->ex_style & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) && command != SW_SHOWNA &&
          command != SW_SHOWNOACTIVATE)
        s.active = self;
    }
    if (s.backend && w->backend_id >= 0) {
      // Painting first gives the window its content before it appears. Paint handlers may destroy
      // it, hence the check that follows.
      if (show) PaintPending();
      if (!(w = Resolve(self))) return was;
      s.backend->Show(w->backend_id, show);
      if (show) PresentTopLevel(w);
    }
    if (!show && s.active == self) {
      s.active = nullptr;
      // The keyboard goes back to the owner (a modal dialog's, once it
      // ends), as the desktop would not always give it back.
      WindowData* owner = Resolve(w->owner);
      if (owner && (owner->style & WS_VISIBLE) && !(owner->style & WS_DISABLED)) ActivateTopLevel(owner->handle);
    }
  }
  return was;
}

namespace vs::layer {
// A hidden window is recorded as active too, but the back-end hears of it only if the window is
// visible.
void ActivateTopLevel(HWND top) {
  State& s = S();
  WindowData* w = Resolve(top);
  if (!w || w->IsChild()) return;
  s.active = top;
  if (s.backend && w->backend_id >= 0 && (w->style & WS_VISIBLE)) s.backend->Activate(w->backend_id);
}
}  // namespace vs::layer

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
// The whole parent chain has to be visible. The last Resolve is for a dead handle, with which the
// loop does not run at all.
BOOL IsWindowVisible(HWND hwnd) {
  for (WindowData* w = Resolve(hwnd); w; w = w->IsChild() ? Resolve(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return Resolve(hwnd) != nullptr;
}

// Returns whether the window was disabled before. Enabling an enabled one compares 1 with !false
// and returns FALSE without sending WM_ENABLE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowData* w = Resolve(hwnd);
  if (!w) return FALSE;
  bool was_disabled = w->style & WS_DISABLED;
  if (enable == !was_disabled) return was_disabled;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  State& s = S();
  // A disabled window must not keep the keyboard or the mouse, so both are let go before its
  // WM_ENABLE handler runs.
  if (!enable) {
    if (s.focus == hwnd) DropFocusWithin(hwnd);
    if (s.capture == hwnd) ReleaseCapture();
  }
  Call(w, WM_ENABLE, enable, 0);
  if (Resolve(hwnd)) InvalidateRect(hwnd, nullptr, TRUE);
  return was_disabled;
}
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL IsWindowEnabled(HWND hwnd) {
  WindowData* w = Resolve(hwnd);
  return w && !(w->style & WS_DISABLED);
}
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

DWORD CWnd::GetStyle() const {
  WindowData* w = Resolve(m_hWnd);
  return w ? w->style : 0;
}
DWORD CWnd::GetExStyle() const {
  WindowData* w = Resolve(m_hWnd);
  return w ? w->ex_style : 0;
}
// A bit in both masks ends up set, as add is applied last. A changed scroll style needs
// RecalcFrame, which creates, shows or hides the bar. The result comes from saved values because
// the window may be gone by then.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swp_flags) {
  HWND self = m_hWnd;  // the frame and size handlers may delete this object
  WindowData* w = Resolve(self);
  if (!w) return FALSE;
  DWORD before = w->style;
  DWORD after = (w->style & ~remove) | add;
  w->style = after;
  if ((swp_flags & SWP_FRAMECHANGED) || ((before ^ after) & (WS_VSCROLL | WS_HSCROLL))) {
    if (RecalcFrame(w) && (w = Resolve(self))) {
      RECT client = ClientRectOf(w);
      ::SendMessage(self, WM_SIZE, 0, MAKELPARAM(RectWidth(client), RectHeight(client)));
    }
  }
  if (swp_flags || before != after) ::InvalidateRect(self, nullptr, TRUE);
  return before != after;
}
// Does not recalculate the frame: a changed WS_EX_LEFTSCROLLBAR moves the bar at the next
// RecalcFrame.
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
  WindowData* w = Resolve(m_hWnd);
  if (!w) return FALSE;
  DWORD before = w->ex_style;
  w->ex_style = (w->ex_style & ~remove) | add;
  return before != w->ex_style;
}

// Sent as a message so that subclass procedures and the window's own handler see the change.
void CWnd::SetWindowText(const std::string& text) {
  if (Resolve(m_hWnd)) SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
// lParam carries a std::string pointer, not a character buffer, so a handler of WM_GETTEXT has to
// write to a string object.
std::string CWnd::GetWindowText() const {
  std::string out;
  if (Resolve(m_hWnd)) const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&out));
  return out;
}
// Null counts as empty text. Setting the text it already has changes nothing and saves a repaint.
BOOL CWnd::OnDefaultSetText(WPARAM, LPARAM text) {
  WindowData* w = Resolve(m_hWnd);
  std::string value = text ? reinterpret_cast<const char*>(text) : "";
  if (!w || w->text == value) return TRUE;
  w->text = std::move(value);
  State& s = S();
  if (!w->IsChild() && s.backend && w->backend_id >= 0) s.backend->SetTitle(w->backend_id, w->text);
  Invalidate();
  return TRUE;
}
LRESULT CWnd::OnDefaultGetText(WPARAM, LPARAM out) {
  WindowData* w = Resolve(m_hWnd);
  if (!w || !out) return 0;
  *reinterpret_cast<std::string*>(out) = w->text;
  return static_cast<LRESULT>(w->text.size());
}

void CWnd::SetFont(const LogFont& font, BOOL redraw) {
  WindowData* w = Resolve(m_hWnd);
  if (!w) return;
  w->font = font;
  if (redraw) Invalidate();
}
// The nearest ancestor with a font of its own decides, so a font set on a dialog reaches controls
// that have none. The search ends at the top level and does not go on to owners.
LogFont CWnd::GetFont() const {
  for (WindowData* w = Resolve(m_hWnd); w; w = w->IsChild() ? Resolve(w->parent) : nullptr)
    if (w->font) return *w->font;
  return LogFont{};
}

// The region is copied, and null removes the limit. A visible child's old area is marked first,
// because a smaller region would leave its pixels standing outside.
int CWnd::SetWindowRgn(const CRgn* region, BOOL redraw) {
  WindowData* w = Resolve(m_hWnd);
  if (!w) return 0;
  WindowData* top = TopLevelOf(w);
  if (w->IsChild() && top && (w->style & WS_VISIBLE)) AddDirty(top, VisibleArea(w));
  if (region)
    w->region = *region;
  else
    w->region.reset();
  if (!w->IsChild() && S().backend && w->backend_id >= 0) S().backend->SetShape(w->backend_id, region);
  if (redraw) Invalidate();
  return 1;
}

// region may be null to ask for the kind alone. RGN_ERROR means that no region is set, NULLREGION
// that one is set and empty.
int CWnd::GetWindowRgn(CRgn* region) const {
  WindowData* w = Resolve(m_hWnd);
  if (!w || !w->region) return RGN_ERROR;
  if (region) *region = *w->region;
  int n = w->region->RectCount();
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// p is in screen coordinates. The first matching top level from the top is entered, and the
// deepest visible child there is returned, disabled or not.
HWND WindowFromPoint(POINT p) {
  if (!IsUi()) return nullptr;
  State& s = S();
  auto visit = [&](auto&& self, WindowData* w, POINT local) -> WindowData* {
    // local: window coordinates of w.
    bool in_client = PtInRect(OffsetRectBy(ClientRectOf(w), w->nc.left, w->nc.top), local);
    // Backwards, to meet the uppermost child first. With margins of 2, local (30, 40) lies at (18,
    // 28) inside a child placed at (10, 10).
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
      WindowData* c = Resolve(*it);
      if (!c || !(c->style & WS_VISIBLE)) continue;
      if (!c->nc_bar && !in_client) continue;
      POINT base = c->nc_bar ? POINT{} : POINT{w->nc.left, w->nc.top};
      POINT inner{local.x - base.x - c->rect.left, local.y - base.y - c->rect.top};
      if (inner.x < 0 || inner.y < 0 || inner.x >= RectWidth(c->rect) || inner.y >= RectHeight(c->rect)) continue;
      if (c->region && !c->region->Contains(inner.x, inner.y)) continue;
      return self(self, c, inner);
    }
    return w;
  };
  // A copy, so the real stacking is not touched. If T is topmost in A, T, B, the partition gives
  // A, B, T and the backward walk tries T, B, A.
  std::vector<HWND> order = s.top_levels;
  std::stable_partition(order.begin(), order.end(), [](HWND h) {
    WindowData* w = Resolve(h);
    return w && !(w->ex_style & WS_EX_TOPMOST);
  });
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    WindowData* t = Resolve(*it);
    if (!t || !(t->style & WS_VISIBLE) || (t->ex_style & WS_EX_TRANSPARENT)) continue;
    POINT local{p.x - t->rect.left, p.y - t->rect.top};
    if (!PtInRect(RECT{0, 0, RectWidth(t->rect), RectHeight(t->rect)}, local)) continue;
    if (t->region && !t->region->Contains(local.x, local.y)) continue;
    return visit(visit, t, local)->handle;
  }
  return nullptr;
}

CWnd* AfxGetMainWnd() { return IsUi() ? S().main_wnd : nullptr; }
void AfxSetMainWnd(CWnd* wnd) {
  if (IsUi()) S().main_wnd = wnd;
}

namespace vs {
// A class that is not registered, or has no factory, gives a plain CWnd. If CreateEx fails, obj
// deletes the object on return.
HWND CreateWindowFromClass(DWORD ex_style, const std::string& class_name, const std::string& text, DWORD style,
                           const RECT& rect, CWnd* parent, UINT id) {
  auto cls = S().classes.find(class_name);
  std::unique_ptr<CWnd> obj(cls != S().classes.end() && cls->second.factory ? cls->second.factory() : new CWnd);
  if (!obj->CreateEx(ex_style, class_name, text, style, rect, parent, id)) return nullptr;
  WindowData* w = Resolve(obj->m_hWnd);
  HWND handle = obj->m_hWnd;
  // From here the window owns its object, until it is destroyed or SubclassWindow puts another in
  // its place.
  if (w && w->obj == obj.get()) w->auto_obj = std::move(obj);
  return handle;
}

// A name registered again replaces its entry; existing windows keep the style and cursor that
// CreateEx copied.
void RegisterWindowClass(const std::string& name, WindowFactory factory, UINT class_style, HCURSOR cursor) {
  S().classes[name] = WindowClass{std::move(factory), class_style, cursor};
}
// Counts filled slots, so frame scroll bars are included.
std::size_t LiveWindowCount() {
  std::lock_guard lock(S().table_mutex);
  std::size_t n = 0;
  for (auto& w : S().table)
    if (w) ++n;
  return n;
}
}  // namespace vs

// Returns the old parent, or null if refused: just children that are not frame scroll bars can
// move. rect stays as it is and from then on counts from the new parent's client area.
HWND SetParent(HWND child, HWND new_parent) {
  WindowData* w = Resolve(child);
  WindowData* p = Resolve(new_parent);
  if (!w || !p || !w->IsChild() || w->nc_bar) return nullptr;
  for (WindowData* up = p; up; up = up->IsChild() ? Resolve(up->parent) : nullptr)
    if (up == w) return nullptr;  // never under itself
  HWND old = w->parent;
  if (old == new_parent) return old;
  // Old and new place may lie in different top levels, so the area and its top level are worked
  // out both before and after the move.
  if (w->style & WS_VISIBLE) AddDirty(TopLevelOf(w), VisibleArea(w));
  if (WindowData* o = Resolve(old)) std::erase(o->children, child);
  w->parent = new_parent;
  p->children.push_back(child);
  if (w->style & WS_VISIBLE) AddDirty(TopLevelOf(w), VisibleArea(w));
  return old;
}

CWnd* CWnd::SetParent(CWnd* new_parent) {
  return FromHandle(::SetParent(m_hWnd, new_parent ? new_parent->m_hWnd : nullptr));
}

// proc and id together are the key. Setting a pair again changes its data and keeps its place; a
// new pair goes to the end and runs first.
BOOL SetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
  WindowData* w = Resolve(hwnd);
  if (!w || !proc) return FALSE;
  for (Subclass& sc : w->subclasses)
    if (sc.proc == proc && sc.id == id) {
      sc.data = data;
      return TRUE;
    }
  w->subclasses.push_back(Subclass{proc, id, data});
  return TRUE;
}

BOOL RemoveWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id) {
  WindowData* w = Resolve(hwnd);
  if (!w) return FALSE;
  auto before = w->subclasses.size();
  std::erase_if(w->subclasses, [&](const Subclass& sc) { return sc.proc == proc && sc.id == id; });
  return before != w->subclasses.size();
}

LRESULT DefSubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowData* w = Resolve(hwnd);
  if (!w) return 0;
  // With three subclasses the newest runs at depth 0 and its frame says 1, so the message goes on
  // to index 1. Called from outside this window's procedures, it passes them all by and goes to
  // the object.
  std::size_t depth = g_subclass_frame && g_subclass_frame->hwnd == hwnd ? g_subclass_frame->next : w->subclasses.size();
  return CallFrom(w, depth, message, wparam, lparam);
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  WindowData* w = Resolve(hwnd);
  if (!w || index != GWLP_USERDATA) return 0;
  // The swap leaves the previous value in value, which is what gets returned.
  std::swap(w->user_data, value);
  return value;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  WindowData* w = Resolve(hwnd);
  return w && index == GWLP_USERDATA ? w->user_data : 0;
}

// Fixed pixel sizes that do not follow the screen's scaling; a metric not listed gives 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVTHUMB: case SM_CXHTHUMB: case SM_CXHSCROLL: case SM_CYVSCROLL:
      return 17;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    default: return 0;
  }
}

namespace vs {
bool IsWindowScrollBar(HWND hwnd) {
  WindowData* w = Resolve(hwnd);
  return w && w->nc_bar;
}
}  // namespace vs
