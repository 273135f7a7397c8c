// Detailed timeline benchmark, headless: a full repaint of the timeline view
// (background, ruler, every clip bar, play cursor) holding 1,000 clips, at
// the zooms 5 and 20 pixels a second. Goal: under 8 ms. Each round repaints
// the same view with an empty project and with the 1,000 clips, one after
// the other, so both sides see the same machine; the difference is what the
// clips cost. The load average and the usable cores are printed beside the
// figures: on a busy machine (load above the cores) the times are not to be
// trusted.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <ratio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/backend.h"
#include "base/paths.h"
#include "bench/bench_support.h"
#include "clips/clip_bgm.h"
#include "clips/clip_image.h"
#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "clips/general_manager.h"
#include "config/app_config.h"
#include "ctl/controls.h"
#include "ui/panels/timeline/edit_detail_wnd.h"

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double Worst(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = -1;
  in >> load;
  return load;
}

// 1,000 clips over an hour: 400 five-second main clips end to end, 200
// image and 200 text overlays, 200 music clips.
void FillProject(CClipGeneralManager& clips) {
  auto add = [&](CClipBase* c, int start, int length, int index) {
    c->m_tmStart = start;
    c->m_tmOut = length;
    c->m_tmLength = length;
    c->m_strName = "clip " + std::to_string(index);
    clips.AddClip(c);
  };
  int n = 0;
  for (int i = 0; i < 400; ++i) add(new CClipMovie(), i * 5000, 5000, n++);
  for (int i = 0; i < 200; ++i) add(new CClipImage(), i * 10000, 6000, n++);
  for (int i = 0; i < 200; ++i) add(new CClipText(), i * 10000 + 3000, 6000, n++);
  for (int i = 0; i < 200; ++i) add(new CClipBgm(), i * 10000, 9000, n++);
}

class Host : public CWnd {};
}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Times full repaints of the detailed timeline holding 1,000 clips against an empty\n"
                      "  one, alternately, at 5 and 20 pixels a second, headless.\n",
                      0);
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  vs::InitUserInterface(vs::CreateHeadlessBackend());
  vs::RegisterStandardControls();
  const double load_before = LoadAverage();
  auto config = std::make_unique<CAppConfig>("Vistrel(EN)");
  AppContext context(*config);
  Host host;
  host.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 960, 200}, nullptr, 0);
  auto page = std::make_unique<CEditDetailWnd>(&context);
  page->Create(CEditDetailWnd::kTemplateId, &host);
  page->MoveWindow(0, 0, 941, 167);
  page->ShowWindow(SW_SHOW);
  CEditDetailCtrl& view = page->Timeline();

  constexpr int kRounds = 5, kRepaints = 60;
  struct Result {
    int zoom;
    std::vector<double> empty, full;
  };
  std::vector<Result> results;
  for (int zoom : {5, 20}) {
    config->m_nZoom = zoom;
    Result r{zoom, {}, {}};
    for (int round = 0; round < kRounds; ++round) {
      for (bool full : {false, true}) {
        auto clips = std::make_unique<CClipGeneralManager>();
        if (full) FillProject(*clips);
        view.ResetView();
        view.AutoScrollToPlayPosition(1000000, 0);  // the middle of the project in view
        view.UpdateWindow();
        for (int i = 0; i < kRepaints; ++i) {
          const auto start = Clock::now();
          view.RedrawWindow();
          (full ? r.full : r.empty).push_back(Ms(Clock::now() - start));
        }
      }
    }
    results.push_back(std::move(r));
  }
  const double load_after = LoadAverage();
  const unsigned cores = std::thread::hardware_concurrency();
  page.reset();
  host.DestroyWindow();
  vs::ShutdownWindowLayer();

  std::printf("usable cores %u, load average %.2f before, %.2f after%s\n", cores, load_before, load_after,
              std::max(load_before, load_after) > cores ? " (busy machine: the times below are not to be trusted)" : "");
  for (const Result& r : results)
    std::printf("zoom %2d px/s, %d rounds x %d repaints each side: empty median %.3f ms; 1,000 clips median %.3f ms, "
                "worst %.3f ms (goal < 8 ms); the clips cost %.3f ms\n",
                r.zoom, kRounds, kRepaints, Median(r.empty), Median(r.full), Worst(r.full),
                Median(r.full) - Median(r.empty));
  return 0;
}
