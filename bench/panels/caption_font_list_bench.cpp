// Caption font list benchmark, headless: the basic caption page's font list
// filled with every family of the machine (fontconfig's enumeration, the
// combo box's entries and the default face), against fontconfig's
// enumeration alone, run alternately. Goal: the list under 50 ms.
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "base/paths.h"
#include "bench/bench_support.h"
#include "ctl/combo_box.h"
#include "ctl/controls.h"
#include "gfx/font_list.h"
#include "ui/panels/picklists/caption_font_list.h"

namespace {

using vs::bench::Milliseconds;
}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Headless: time to fill the caption font list with every family on the machine "
                      "(goal: under 50 ms),\n  beside fontconfig's enumeration alone.\n",
                      0);
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  vs::InitUserInterface(vs::CreateHeadlessBackend());
  vs::RegisterStandardControls();
  CWnd host;
  if (!host.CreateEx(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 520, 300}, nullptr, 0)) return 1;
  // The basic caption page's font list, at its place and size.
  CComboBox fonts;
  if (!fonts.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{92, 103, 266, 268}, &host, 1132))
    return 1;

  constexpr int kRounds = 10;
  std::vector<double> list, enumeration;
  for (int round = 0; round < kRounds; ++round) {
    list.push_back(Milliseconds([&] { FillCaptionFontList(fonts); }));
    enumeration.push_back(Milliseconds([] { (void)vs::EnumFontFamilies(); }));
  }
  const vs::bench::Times l = vs::bench::Summarise(list), e = vs::bench::Summarise(enumeration);
  const double load = vs::bench::OneMinuteLoad();
  const unsigned cores = std::thread::hardware_concurrency();
  std::printf("font list of %d families: median %.2f ms, worst %.2f ms (goal: under 50 ms)\n", fonts.GetCount(),
              l.median, l.worst);
  std::printf("fontconfig's enumeration alone: median %.2f ms, worst %.2f ms; the list costs %.2fx of it\n", e.median,
              e.worst, e.median > 0 ? l.median / e.median : 0.0);
  std::printf("load average %.2f on %u cores%s\n", load, cores,
              load > cores ? " (the machine was too busy to trust these figures)" : "");
  fonts.DestroyWindow();
  host.DestroyWindow();
  return 0;
}
