// Handle table, creation and destruction, geometry and the window tree.
#include <algorithm>
#include <cstdio>

#include "win/layer_state.h"

namespace vs::layer {

State& S() {
  static State state;
  return state;
}

bool IsUi() { return S().ui_thread == std::this_thread::get_id(); }

void RequireUiThread(const char* what) {
  if (!IsUi()) std::fprintf(stderr, "window layer: %s refused off the user-interface thread\n", what);
}

namespace {
constexpr std::uint32_t kIndexBits = 16;
constexpr std::uint32_t kMaxGeneration = 0x7FFE;  // keeps handles below 0x7FFF0000

HWND MakeHandle(std::uint32_t index, std::uint32_t generation) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>((generation << kIndexBits) | index));
}
}  // namespace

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

WindowData* Resolve(HWND hwnd) {
  if (!hwnd || !IsUi()) return nullptr;
  std::lock_guard lock(S().table_mutex);
  return ResolveLocked(hwnd);
}

WindowData* TopLevelOf(WindowData* w) {
  while (w && w->IsChild()) w = Resolve(w->parent);
  return w;
}

POINT OffsetInTopLevel(WindowData* w) {
  POINT p{};
  while (w && w->IsChild()) {
    p.x += w->rect.left;
    p.y += w->rect.top;
    w = Resolve(w->parent);
  }
  return p;
}

Region VisibleArea(WindowData* w) {
  // Intersection of the window and its ancestors, each with its region.
  Region area;
  bool first = true;
  for (WindowData* cur = w; cur; cur = cur->IsChild() ? Resolve(cur->parent) : nullptr) {
    if (!(cur->style & WS_VISIBLE)) return Region();
    POINT off = OffsetInTopLevel(cur);
    Region r = cur->region ? *cur->region : Region::FromRect(RECT{0, 0, RectWidth(cur->rect), RectHeight(cur->rect)});
    if (cur->region) r.Intersect(Region::FromRect(RECT{0, 0, RectWidth(cur->rect), RectHeight(cur->rect)}));
    r.Offset(off.x, off.y);
    if (first) {
      area = std::move(r);
      first = false;
    } else {
      area.Intersect(r);
    }
  }
  return area;
}

}  // namespace vs::layer


// Lets the layer's files reach CWnd's private call counter.
struct WindowLayerAccess {
  static int& InProc(CWnd* w) { return w->in_proc_; }
};

namespace vs::layer {
LRESULT Call(WindowData* w, UINT message, WPARAM wparam, LPARAM lparam) {
  CWnd* obj = w->obj;
  if (!obj) return 0;
  ++WindowLayerAccess::InProc(obj);
  LRESULT result = obj->WindowProc(message, wparam, lparam);
  --WindowLayerAccess::InProc(obj);
  return result;
}
void FlushGraveyard() {
  auto& g = S().graveyard;
  g.erase(std::remove_if(g.begin(), g.end(), [](const std::unique_ptr<CWnd>& o) { return WindowLayerAccess::InProc(o.get()) == 0; }),
          g.end());
}

}  // namespace vs::layer

CWnd::~CWnd() {
  if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  WindowData* w = Resolve(hwnd);
  return w ? w->obj : nullptr;
}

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
  if (cls != s.classes.end()) w->class_style = cls->second.second;
  m_hWnd = w->handle;
  if (w->IsChild()) {
    w->parent = parent_handle;
    parent_data->children.push_back(w->handle);
  } else {
    WindowData* owner = parent_data ? TopLevelOf(parent_data) : nullptr;
    w->owner = owner ? owner->handle : nullptr;
    s.top_levels.push_back(w->handle);
    TopLevelSpec spec;
    spec.screen_rect = rect;
    spec.topmost = ex_style & WS_EX_TOPMOST;
    spec.tooltip = ex_style & WS_EX_TOOLWINDOW;
    spec.title = text;
    w->backend_id = s.backend ? s.backend->CreateTopLevel(spec) : -1;
    ResizeBackBuffer(w);
  }
  HWND self = m_hWnd;
  if (Call(w, WM_CREATE, 0, 0) == -1) {
    ::DestroyWindow(self);
    return FALSE;
  }
  if ((style & WS_VISIBLE) && Resolve(self)) {
    w->style &= ~WS_VISIBLE;
    ShowWindow(SW_SHOW);
  }
  return Resolve(self) != nullptr;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  WindowData* w = Resolve(hwnd);
  if (!w || m_hWnd) return FALSE;
  if (w->obj && w->obj != this) w->obj->m_hWnd = nullptr;
  if (w->auto_obj) S().graveyard.push_back(std::move(w->auto_obj));
  w->obj = this;
  m_hWnd = hwnd;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  CWnd* item = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
  return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

BOOL CWnd::DestroyWindow() { return ::DestroyWindow(m_hWnd); }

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
  for (HWND t : s.top_levels)
    if (WindowData* tw = Resolve(t); tw && tw->owner == hwnd) owned.push_back(t);
  for (HWND t : owned) DestroyWindow(t);
  Call(w, WM_DESTROY, 0, 0);
  std::vector<HWND> children = w->children;
  for (HWND c : children) DestroyWindow(c);
  if (s.focus == hwnd) s.focus = nullptr;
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
  CWnd* obj = w->obj;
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
  if (data->auto_obj) s.graveyard.push_back(std::move(data->auto_obj));
  if (s.main_wnd == obj) s.main_wnd = nullptr;
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  std::lock_guard lock(S().table_mutex);
  return ResolveLocked(hwnd) != nullptr;
}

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

CWnd* CWnd::GetWindow(UINT command) const {
  WindowData* w = Resolve(m_hWnd);
  if (!w) return nullptr;
  if (command == GW_CHILD) return w->children.empty() ? nullptr : FromHandle(w->children.back());
  WindowData* parent = w->IsChild() ? Resolve(w->parent) : nullptr;
  if (!parent || (command != GW_HWNDNEXT && command != GW_HWNDPREV)) return nullptr;
  auto& list = parent->children;  // bottom to top
  auto at = std::find(list.begin(), list.end(), m_hWnd);
  if (at == list.end()) return nullptr;
  if (command == GW_HWNDNEXT) return at == list.begin() ? nullptr : FromHandle(*(at - 1));
  return at + 1 == list.end() ? nullptr : FromHandle(*(at + 1));
}

CWnd* CWnd::GetDlgItem(int id) const {
  WindowData* w = Resolve(m_hWnd);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (WindowData* cw = Resolve(c); cw && static_cast<int>(cw->id) == id) return cw->obj;
  return nullptr;
}

int CWnd::GetDlgCtrlID() const {
  WindowData* w = Resolve(m_hWnd);
  return w ? static_cast<int>(w->id) : 0;
}

void CWnd::GetClientRect(RECT* rect) const {
  WindowData* w = Resolve(m_hWnd);
  *rect = w ? RECT{0, 0, RectWidth(w->rect), RectHeight(w->rect)} : RECT{};
}

void CWnd::ClientToScreen(POINT* p) const {
  WindowData* w = Resolve(m_hWnd);
  WindowData* top = TopLevelOf(w);
  if (!w || !top) return;
  POINT off = OffsetInTopLevel(w);
  p->x += off.x + top->rect.left;
  p->y += off.y + top->rect.top;
}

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
  GetClientRect(rect);
  ClientToScreen(rect);
}

BOOL CWnd::SetWindowPos(HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  WindowData* w = Resolve(m_hWnd);
  if (!w) return FALSE;
  State& s = S();
  WindowData* top = TopLevelOf(w);
  bool visible = w->style & WS_VISIBLE;
  if (visible && top && w->IsChild()) AddDirty(top, VisibleArea(w));
  RECT old = w->rect;
  RECT r = w->rect;
  if (!(flags & SWP_NOMOVE)) r = MakeRect(x, y, RectWidth(r), RectHeight(r));
  if (!(flags & SWP_NOSIZE)) r.right = r.left + std::max(0, cx), r.bottom = r.top + std::max(0, cy);
  w->rect = r;
  if (!(flags & SWP_NOZORDER)) {
    auto raise = [&](std::vector<HWND>& list) {
      std::erase(list, m_hWnd);
      if (insert_after == HWND_BOTTOM)
        list.insert(list.begin(), m_hWnd);
      else
        list.push_back(m_hWnd);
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
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  if (Resolve(m_hWnd) && (w->style & WS_VISIBLE) && top) {
    if (w->IsChild())
      AddDirty(top, VisibleArea(w));
  }
  if (sized && Resolve(m_hWnd)) SendMessage(WM_SIZE, 0, MAKELPARAM(RectWidth(r), RectHeight(r)));
  if (!(flags & SWP_NOMOVE) && Resolve(m_hWnd)) SendMessage(WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  return TRUE;
}

void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL repaint) {
  SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL CWnd::ShowWindow(int command) {
  WindowData* w = Resolve(m_hWnd);
  if (!w) return FALSE;
  State& s = S();
  bool was = w->style & WS_VISIBLE;
  bool show = command != SW_HIDE;
  if (was == show) return was;
  WindowData* top = TopLevelOf(w);
  if (!show && w->IsChild() && top) AddDirty(top, VisibleArea(w));
  if (show)
    w->style |= WS_VISIBLE;
  else
    w->style &= ~WS_VISIBLE;
  SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (!Resolve(m_hWnd)) return was;
  if (w->IsChild()) {
    if (show && top) AddDirty(top, VisibleArea(w));
    if (!show && (s.focus == m_hWnd)) s.focus = nullptr;
  } else {
    if (show) {
      std::erase(s.top_levels, m_hWnd);
      s.top_levels.push_back(m_hWnd);
      AddDirty(w, Region::FromRect(RECT{0, 0, RectWidth(w->rect), RectHeight(w->rect)}));
      if (!(w->ex_style & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) && command != SW_SHOWNA &&
          command != SW_SHOWNOACTIVATE)
        s.active = m_hWnd;
    }
    if (s.backend && w->backend_id >= 0) {
      if (show) PaintPending();
      s.backend->Show(w->backend_id, show);
      if (show) PresentTopLevel(w);
    }
    if (!show && s.active == m_hWnd) s.active = nullptr;
  }
  return was;
}

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL IsWindowVisible(HWND hwnd) {
  for (WindowData* w = Resolve(hwnd); w; w = w->IsChild() ? Resolve(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return Resolve(hwnd) != nullptr;
}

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
  if (!enable) {
    if (s.focus == hwnd) s.focus = nullptr;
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
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swp_flags) {
  WindowData* w = Resolve(m_hWnd);
  if (!w) return FALSE;
  DWORD before = w->style;
  w->style = (w->style & ~remove) | add;
  if (swp_flags || before != w->style) Invalidate();
  return before != w->style;
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
  WindowData* w = Resolve(m_hWnd);
  if (!w) return FALSE;
  DWORD before = w->ex_style;
  w->ex_style = (w->ex_style & ~remove) | add;
  return before != w->ex_style;
}

void CWnd::SetWindowText(const std::string& text) {
  WindowData* w = Resolve(m_hWnd);
  if (!w || w->text == text) return;
  w->text = text;
  Invalidate();
}
std::string CWnd::GetWindowText() const {
  WindowData* w = Resolve(m_hWnd);
  return w ? w->text : std::string();
}

void CWnd::SetFont(const LogFont& font, BOOL redraw) {
  WindowData* w = Resolve(m_hWnd);
  if (!w) return;
  w->font = font;
  if (redraw) Invalidate();
}
LogFont CWnd::GetFont() const {
  for (WindowData* w = Resolve(m_hWnd); w; w = w->IsChild() ? Resolve(w->parent) : nullptr)
    if (w->font) return *w->font;
  return LogFont{};
}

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

int CWnd::GetWindowRgn(CRgn* region) const {
  WindowData* w = Resolve(m_hWnd);
  if (!w || !w->region) return RGN_ERROR;
  if (region) *region = *w->region;
  int n = w->region->RectCount();
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HWND WindowFromPoint(POINT p) {
  if (!IsUi()) return nullptr;
  State& s = S();
  auto visit = [&](auto&& self, WindowData* w, POINT local) -> WindowData* {
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
      WindowData* c = Resolve(*it);
      if (!c || !(c->style & WS_VISIBLE)) continue;
      POINT inner{local.x - c->rect.left, local.y - c->rect.top};
      if (inner.x < 0 || inner.y < 0 || inner.x >= RectWidth(c->rect) || inner.y >= RectHeight(c->rect)) continue;
      if (c->region && !c->region->Contains(inner.x, inner.y)) continue;
      return self(self, c, inner);
    }
    return w;
  };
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
HWND CreateWindowFromClass(DWORD ex_style, const std::string& class_name, const std::string& text, DWORD style,
                           const RECT& rect, CWnd* parent, UINT id) {
  auto cls = S().classes.find(class_name);
  std::unique_ptr<CWnd> obj(cls != S().classes.end() && cls->second.first ? cls->second.first() : new CWnd);
  if (!obj->CreateEx(ex_style, class_name, text, style, rect, parent, id)) return nullptr;
  WindowData* w = Resolve(obj->m_hWnd);
  HWND handle = obj->m_hWnd;
  if (w && w->obj == obj.get()) w->auto_obj = std::move(obj);
  return handle;
}

void RegisterWindowClass(const std::string& name, WindowFactory factory, UINT class_style) {
  S().classes[name] = {std::move(factory), class_style};
}
std::size_t LiveWindowCount() {
  std::lock_guard lock(S().table_mutex);
  std::size_t n = 0;
  for (auto& w : S().table)
    if (w) ++n;
  return n;
}
}  // namespace vs
