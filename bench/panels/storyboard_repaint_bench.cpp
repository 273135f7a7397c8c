// Storyboard benchmark, headless: a full repaint of the storyboard with 300
// photo cards (each with its thumbnail), at five scroll places along the
// track, repeated. Goal: a repaint under 8 ms.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ratio>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "base/paths.h"
#include "bench/bench_support.h"
#include "clips/clip_photo.h"
#include "config/app_config.h"
#include "ctl/controls.h"
#include "ui/panels/storyboard/edit_base_wnd.h"
#include "ui/toolkit/app_context.h"

namespace {
using Clock = std::chrono::steady_clock;

// Builds a 105 x 80 picture of four bytes a pixel, 33600 bytes in all. The cast wraps the pattern
// at 256 and the seed shifts it, so neighbouring cards differ: seed 1 starts 13, 20, 27.
ClipBitmapPtr Thumbnail(int seed) {
  auto b = std::make_unique<ClipBitmap>();
  b->width = 105, b->height = 80;
  b->pixels.resize(105 * 80 * 4);
  for (std::size_t i = 0; i < b->pixels.size(); ++i) b->pixels[i] = static_cast<std::uint8_t>(i * 7 + seed * 13);
  return b;
}
}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv, "\n  Headless: repaint time of the storyboard holding 300 cards (goal: under 8 ms).\n",
                      0);
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  vs::InitUserInterface(vs::CreateHeadlessBackend());
  CAppConfig config("Vistrel(EN)");
  config.m_nPreviewKind = 15;
  AppContext context(config);
  InstallAppContext(&context);
  CClipGeneralManager clips;
  for (int i = 0; i < 300; ++i) {
    auto* photo = new CClipPhoto();
    photo->m_strName = "photo" + std::to_string(i);
    photo->SetThumbnail(Thumbnail(i));
    clips.AddClip(photo);
  }
  // Done once, after the last clip is added and before the view is made.
  clips.m_Premier.RelayoutMainTrack();

  CWnd host;
  if (!host.CreateEx(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 941, 167}, nullptr, 0)) return 1;
  CEditBaseWnd view;
  if (!view.Create(RECT{0, 0, 941, 167}, &host)) return 1;
  view.ShowWindow(SW_SHOW);
  // The first paint happens here, so its cost stays out of round one.
  view.UpdateWindow();
  constexpr int kRounds = 5, kRepaints = 200;
  double best = 1e9, sum = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Eight pages (56 cards) further along the track each round.
    if (round > 0)
      for (int page = 0; page < 8; ++page) view.SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
    const auto start = Clock::now();
    for (int i = 0; i < kRepaints; ++i) {
      // Marks the whole view without asking for its background to be erased. UpdateWindow must
      // follow each time, or the 200 requests would merge into a single paint.
      view.Invalidate(FALSE);
      view.UpdateWindow();
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRepaints;
    std::printf("round %d (origin %d): %.3f ms a repaint\n", round + 1, view.Origin(), ms);
    // Compares round averages of 200 repaints, so the best figure is the fastest round and not the
    // fastest single repaint. The start value of 1e9 gives way to the first round.
    best = std::min(best, ms);
    sum += ms;
  }
  double load[1] = {0};
  getloadavg(load, 1);
  std::printf("storyboard with 300 cards: %.3f ms a repaint on average, best %.3f ms (goal: under 8 ms); "
              "load average %.2f%s\n",
              sum / kRounds, best, load[0], load[0] > 6 ? " (busy machine: figures are high)" : "");
  // The view goes before its host, and the context is uninstalled only when both are gone.
  view.DestroyWindow();
  host.DestroyWindow();
  InstallAppContext(nullptr);
  return 0;
}
