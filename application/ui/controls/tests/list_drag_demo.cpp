// Two item lists in two windows of the program on a real display, for a
// driver that drags an item from one onto the other with the mouse
// (xdotool). The program writes where the item and the other list are to a
// file the driver reads, photographs the screen while the item's picture
// crosses the other window, adds the dropped item to the other list when
// its window hears of the drop, and then prints what happened and ends.
//
// Usage (under Xvfb): list_drag_demo <positions file> <screenshot.png>
#include <cstdio>
#include <fstream>

#include "backend/backend.h"
#include "base/paths.h"
#include "ctl/controls.h"
#include "ui/controls/list_edit.h"
#include "ui/toolkit/tests/x_screen.h"
#include "win/drag_image.h"
#include "win/ui_clock.h"

namespace {

// An X error (a request naming a window the server no longer has, around
// a window's end) is reported on stderr and counted, not fatal: what the
// test judges is what the program printed.
int g_x_errors = 0;
int LogXError(Display*, XErrorEvent* event) {
  ++g_x_errors;
  std::fprintf(stderr, "X error %d (request %d) on 0x%lx\n", event->error_code, event->request_code,
               event->resourceid);
  return 0;
}

constexpr int kW = 60, kH = 45;
constexpr COLORREF kColours[] = {RGB(220, 40, 40), RGB(40, 200, 60), RGB(40, 80, 230)};

vs::Bitmap Solid(COLORREF colour) {
  vs::Bitmap b = vs::Bitmap::Create(kW, kH);
  vs::DC(b).FillSolidRect(0, 0, kW, kH, colour);
  return b;
}

class Clip : public CClipBase {};

// A window with a list; it takes items dropped on its list (the views of
// the editor catch drops on their children the same way).
class ListWindow : public CWnd {
 public:
  BOOL Make(const RECT& screen, const char* title) {
    if (!CreateEx(0, "", title, WS_POPUP | WS_VISIBLE, screen, nullptr, 0)) return FALSE;
    if (!list.Create(MakeRect(10, 10, RectWidth(screen) - 20, RectHeight(screen) - 20), this, 100)) return FALSE;
    list.m_itemWidth = kW;
    list.m_itemHeight = kH;
    list.m_background = RGB(30, 30, 30);
    list.SetGridLayout(2, 2);
    list.m_dragEnabled = list.m_dragImages.Create(kW, kH, ILC_COLORDDB | ILC_MASK, 1, 1);
    return TRUE;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message != WM_LIST_ITEM_DROPPED || msg->hwnd != list.m_hWnd) return FALSE;
    const auto* record = reinterpret_cast<const ListItemNotify*>(msg->wParam);
    dropped_text = "?";
    for (int i = 0; i < source_->GetCount(); ++i)
      if (source_->GetItem(i)->m_data == record->item_data) dropped_text = source_->GetItem(i)->m_text;
    list.AddItem(new Clip, dropped_text, record->item_picture, TRUE);
    return TRUE;
  }
  void SetSource(CListEdit* source) { source_ = source; }
  CListEdit list;
  std::string dropped_text;

 private:
  CListEdit* source_ = nullptr;
};

void Write(std::ofstream& out, const char* name, POINT p) { out << name << "_X=" << p.x << "\n" << name << "_Y=" << p.y << "\n"; }

POINT ScreenCentre(CWnd& wnd, RECT r) {
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  wnd.ClientToScreen(&p);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: list_drag_demo <positions file> <screenshot.png>\n");
    return 2;
  }
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  vs::InitUserInterface();
  if (vs::CurrentBackend()->Name() != "sdl2") {
    std::fprintf(stderr, "list_drag_demo: needs a display (the SDL2 back-end)\n");
    return 2;
  }
  XSetErrorHandler(LogXError);
  ListWindow from, to;
  if (!from.Make(RECT{100, 100, 260, 240}, "from") || !to.Make(RECT{500, 100, 660, 240}, "to")) return 2;
  to.SetSource(&from.list);
  for (int i = 0; i < 3; ++i) from.list.AddItem(new Clip, "item " + std::to_string(i), Solid(kColours[i]), FALSE);
  from.list.UpdateScrollRange();

  // While the picture of item 1 crosses the other window, photograph the
  // screen until the picture shows on it.
  RECT to_rect;
  to.GetWindowRect(&to_rect);
  vs::Bitmap shot;
  int seen = 0;
  int filter = vs::PushMessageFilter([&](MSG* msg) {
    if (msg->message != WM_MOUSEMOVE || seen > 0) return false;
    HWND picture = vs::ProgramDrag().Window();
    RECT at;
    if (!picture || (CWnd::FromHandle(picture)->GetWindowRect(&at), !PtInRect(to_rect, POINT{at.left, at.top})))
      return false;
    shot = GrabScreen();
    for (int y = at.top; y < at.bottom; ++y)
      for (int x = at.left; x < at.right; ++x) seen += shot.GetPixel(x, y) == kColours[1];
    return false;
  });

  vs::PostThreadTask([&] {
    std::string path = argv[1];
    std::ofstream out(path + ".part");
    Write(out, "ITEM", ScreenCentre(from.list, from.list.GetItemRect(1)));
    RECT r;
    to.list.GetClientRect(&r);
    Write(out, "DROP", ScreenCentre(to.list, r));
    out.close();
    std::rename((path + ".part").c_str(), path.c_str());
  });
  // Ends when the drop has arrived, or after a minute whatever happened.
  std::uint64_t started = vs::UiNowMs();
  from.SetTimer(1, 200);
  vs::RunModalLoop([&] { return to.list.GetCount() > 0 || vs::UiNowMs() - started > 60000; });
  for (int i = 0; i < 10; ++i) vs::PumpPendingMessages();
  vs::PopMessageFilter(filter);
  if (!shot.IsNull()) shot.SavePng(argv[2]);
  std::printf("dropped=%s\ntarget_items=%d\nsource_items=%d\nsource_selected=%d\npicture_pixels=%d\ndragging=%d\n",
              to.dropped_text.c_str(), to.list.GetCount(), from.list.GetCount(), from.list.GetSelected(), seen,
              from.list.Dragging() ? 1 : 0);
  bool ok = to.list.GetCount() == 1;
  std::fflush(stdout);
  vs::ShutdownWindowLayer();
  if (g_x_errors) std::fprintf(stderr, "%d X errors\n", g_x_errors);
  return ok ? 0 : 1;
}
