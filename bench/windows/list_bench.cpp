// Item list benchmark, headless: a list of 5,000 items (105 x 80 pictures in
// a 4 x 4 grid, as the photo page shows them) filled, repainted, scrolled
// page by page from the top to the bottom and back, and one item dragged
// across the list onto another window. Goal: a repaint under 4 ms. Each
// measurement runs in several rounds so a busy moment shows as a spread;
// the load average and the usable cores are printed beside the figures: on
// a busy machine (load above the cores) the times are not to be trusted.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <ratio>
#include <string>
#include <thread>
#include <vector>

#include "base/paths.h"
#include "bench/bench_support.h"
#include "ctl/controls.h"
#include "ui/controls/list_edit.h"
#include "win/ui_testing.h"

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Print(const char* what, const vs::bench::Times& s, const char* goal = "") {
  std::printf("%s: mean %.3f ms, median %.3f ms, worst %.3f ms%s\n", what, s.mean, s.median, s.worst, goal);
}

constexpr int kItems = 5000, kW = 105, kH = 80, kRounds = 3;

class Host : public CWnd {};
class Clip : public CClipBase {};

}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Fills an item list with 5,000 pictures, repaints it, scrolls it page by page and\n"
                      "  drags an item across it onto another window, headless, in several rounds.\n",
                      0);
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  vs::testing::StartHeadlessUi();
  vs::RegisterStandardControls();
  double load_before = vs::bench::OneMinuteLoad();

  Host host, other;
  host.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 540, 420}, nullptr, 0);
  other.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{600, 0, 900, 300}, nullptr, 0);
  // Sixteen different pictures shared by the items, as thumbnails of a few
  // clips would be.
  std::vector<vs::Bitmap> pictures;
  for (int i = 0; i < 16; ++i) {
    vs::Bitmap b = vs::Bitmap::Create(kW, kH);
    vs::DC(b).FillSolidRect(0, 0, kW, kH, RGB(i * 15, 255 - i * 15, (i * 40) & 0xFF));
    pictures.push_back(b);
  }

  std::vector<double> fills, repaints, pages, drags;
  int rows = 0;
  for (int round = 0; round < kRounds; ++round) {
    CListEdit list;
    list.Create(RECT{10, 10, 508, 384}, &host, 1);
    list.m_itemWidth = kW;
    list.m_itemHeight = kH;
    list.m_rcArea.right -= 15;
    list.SetGridLayout(4, 4);
    list.m_dragEnabled = list.m_dragImages.Create(kW, kH, ILC_COLORDDB | ILC_MASK, 1, 1);

    auto start = Clock::now();
    for (int i = 0; i < kItems; ++i)
      list.AddItem(new Clip, "clip " + std::to_string(i), pictures[static_cast<std::size_t>(i % 16)], FALSE);
    list.UpdateScrollRange();
    list.UpdateWindow();
    fills.push_back(Ms(Clock::now() - start));

    for (int i = 0; i < 100; ++i) {
      start = Clock::now();
      list.RedrawWindow();
      repaints.push_back(Ms(Clock::now() - start));
    }

    SCROLLINFO bar;
    bar.fMask = SIF_ALL;
    GetScrollInfo(list.m_hWnd, SB_VERT, &bar);
    rows = bar.nMax;
    for (UINT code : {SB_PAGEDOWN, SB_PAGEUP})
      for (int step = 0; step < bar.nMax; ++step) {
        start = Clock::now();
        list.SendMessage(WM_VSCROLL, code, 0);
        list.UpdateWindow();
        pages.push_back(Ms(Clock::now() - start));
      }

    // Press on the first item, then 200 pointer moves across the list and
    // onto the other window, each with its painting, then the drop.
    RECT cell = list.GetItemRect(0);
    POINT from{cell.left + kW / 2, cell.top + kH / 2};
    list.ClientToScreen(&from);
    vs::testing::MoveMouse(from.x, from.y);
    vs::testing::MouseDown();
    for (int step = 1; step <= 200; ++step) {
      start = Clock::now();
      vs::testing::MoveMouse(from.x + (750 - from.x) * step / 200, from.y + (150 - from.y) * step / 200);
      drags.push_back(Ms(Clock::now() - start));
    }
    if (!list.Dragging()) std::fprintf(stderr, "the drag did not start\n");
    vs::testing::MouseUp();
    list.DestroyWindow();
  }
  using vs::bench::Summarise;
  vs::bench::Times fill = Summarise(fills), repaint = Summarise(repaints), page = Summarise(pages), drag = Summarise(drags);
  double load_after = vs::bench::OneMinuteLoad();
  unsigned cores = std::thread::hardware_concurrency();
  vs::testing::StopHeadlessUi();

  std::printf("usable cores %u, load average %.2f before, %.2f after%s\n", cores, load_before, load_after,
              std::max(load_before, load_after) > cores ? " (busy machine: the times below are not to be trusted)" : "");
  std::printf("%d rounds of a list of %d items of %d x %d in a 4 x 4 grid (%d rows below the visible ones)\n", kRounds,
              kItems, kW, kH, rows);
  Print("fill (5,000 items, scroll range, first paint)", fill);
  Print("repaint", repaint, " (goal < 4 ms)");
  Print("one page down or up, with its repaint", page, " (goal < 4 ms)");
  Print("one pointer move of a drag, with the picture moved and painted", drag);
  return 0;
}
