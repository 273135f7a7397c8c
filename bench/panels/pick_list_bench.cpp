// Pick-list benchmark, headless: building the basic pictures page over a
// library of 300 effects with thumbnails (the page made, filled and drawn),
// and a click's stamp on the balloon page (the panel read, the preview's
// rectangle, the template written). Goals: a page under 100 ms, a stamp
// under 1 ms.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <ratio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "backend/backend.h"
#include "base/atomic_file.h"
#include "base/paths.h"
#include "bench/bench_support.h"
#include "config/effect_folders.h"
#include "ctl/controls.h"
#include "effects/define_effect.h"
#include "model/tests/effect_file_builder.h"
#include "ui/panels/picklists/list_ctrl_image_base.h"
#include "ui/panels/picklists/list_ctrl_text_balloon.h"
#include "ui/toolkit/app_context.h"

namespace {
using Clock = std::chrono::steady_clock;
// Both the library's count and each page's item count are checked against this, so that a short
// list cannot pass for a fast one.
constexpr int kEffects = 300;

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// 300 basic pictures with 85 x 63 thumbnails of their own colours, beside a
// copy of the generated balloons.
bool WriteEffects(const std::string& folder) {
  std::error_code error;
  for (int code : {static_cast<int>(TEXT_BALLOON), TEXT_BALLOON + 1}) {
    const std::filesystem::path to = EffectFolderPath(folder, code);
    const std::string from = EffectFolderPath(std::string(VISTREL_PROGRAM_DIR) + "/", code);
    // Makes missing parent folders as well, which the recursive copy below would not do.
    std::filesystem::create_directories(to, error);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, error);
    if (error) return false;
  }
  const std::string clips = EffectFolderPath(folder, IMAGE_BASE);
  std::filesystem::create_directories(clips);
  for (int i = 0; i < kEffects; ++i) {
    char file[32];
    // Three digits keep the names in number order when sorted as text, 000 to 299.
    std::snprintf(file, sizeof file, "image_base_%03d.ica", i);
    ClipFileRecipe clip_file;
    clip_file.major = 1;
    clip_file.texts[0] = "Picture " + std::to_string(i);
    clip_file.texts[1] = file;
    clip_file.id = 1000 + i;
    // The casts keep the low byte of each product: picture 100 gets 100, 188 (700 - 512) and 20
    // (1300 - 1280). From picture 256 on the colours repeat.
    clip_file.thumbnail = PackedDib24(85, 63, static_cast<unsigned char>(i), static_cast<unsigned char>(i * 7),
                                      static_cast<unsigned char>(i * 13));
    // The file name is appended directly, so the path from EffectFolderPath has to end in a slash.
    if (!vs::WriteFileAtomically(clips + file, BuildClipFile(clip_file))) return false;
  }
  return true;
}

// The scale turns the milliseconds in times into the printed unit, while goal must already be in
// that unit: a stamp of 0.25 ms with scale 1000 prints as 250 us beside a goal of 1000 us.
void Report(const char* what, std::vector<double> times, double goal, const char* unit, double scale) {
  const vs::bench::Times t = vs::bench::Summarise(std::move(times));
  std::printf("%s: mean %.3f %s, median %.3f %s, worst %.3f %s (goal: under %.0f %s)\n", what, t.mean * scale, unit,
              t.median * scale, unit, t.worst * scale, unit, goal, unit);
}
}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Headless: time to build a pick-list page of 300 effects with thumbnails (goal: under 100 ms)\n"
                      "  and of a click's stamp on the balloon page (goal: under 1 ms).\n",
                      0);
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  vs::InitUserInterface(vs::CreateHeadlessBackend());
  vs::RegisterStandardControls();
  vs::bench::ScratchFolder scratch("vistrel-picklist-bench");
  const std::string folder = scratch.Path() + "/";
  if (!WriteEffects(folder)) {
    std::fprintf(stderr, "the effects could not be written to %s\n", folder.c_str());
    return 1;
  }
  CDefineEffect library(folder);
  library.LoadEffectLibrary();
  if (library.Count(IMAGE_BASE) != kEffects) {
    std::fprintf(stderr, "the library read %d of %d effects\n", library.Count(IMAGE_BASE), kEffects);
    return 1;
  }
  AppContext context{std::string()};
  context.SetEffectLibrary(&library);
  // CreatePage is given only the host window, so the library reaches the pages through this
  // context, which must be installed before the first page is made.
  InstallAppContext(&context);
  CWnd host;
  if (!host.CreateEx(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 498, 286}, nullptr, 0)) return 1;

  constexpr int kRounds = 10;
  std::vector<double> pages;
  for (int round = 0; round < kRounds; ++round) {
    // A new page each round, so that every round pays for the filling again. Its construction, the
    // item check and its destruction stay outside the timed part.
    CListCtrlImageBase page;
    const auto start = Clock::now();
    if (!page.CreatePage(&host)) return 1;
    page.ShowWindow(SW_SHOW);
    // Paints at once instead of waiting for a message loop, which brings the drawing into the
    // measured time.
    page.UpdateWindow();
    pages.push_back(MsSince(start));
    if (page.ItemCount() != kEffects) return 1;
    page.DestroyWindow();
  }

  CListCtrlTextBalloon balloon;
  // An empty balloon page must stop here, because the stamp loop takes a remainder by ItemCount().
  if (!balloon.CreatePage(&host) || balloon.ItemCount() == 0) return 1;
  balloon.ShowWindow(SW_SHOW);
  balloon.m_text.SetWindowText("Hello");
  constexpr int kStamps = 2000;
  std::vector<double> stamps;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < kStamps; ++i) {
      // Walks through the balloons in turn, starting over after the last, so the time covers the
      // selection as well as the stamp.
      balloon.SelectItem(i % balloon.ItemCount());
      balloon.StampSelected();
    }
    // Each entry is the mean of 2000 stamps. The median and worst reported are therefore those of
    // ten round means, not of single clicks.
    stamps.push_back(MsSince(start) / kStamps);
  }
  balloon.DestroyWindow();
  host.DestroyWindow();
  // Uninstalled only after the windows are gone; the context and the library are locals that live
  // until main returns.
  InstallAppContext(nullptr);

  Report("page of 300 effects", pages, 100, "ms", 1);
  // The times are in milliseconds, so the scale of 1000 prints microseconds, and the goal of 1000
  // us is the 1 ms promised in the usage text.
  Report("stamp of a click", stamps, 1000, "us", 1000);
  const double load = vs::bench::OneMinuteLoad();
  std::printf("load average %.2f%s\n", load, load > 6 ? " (busy machine: the figures are high)" : "");
  return 0;
}
