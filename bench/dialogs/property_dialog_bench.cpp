// Property dialog benchmark, headless: each clip property dialog (movie,
// photo, music, transition, image overlay) opened on a clip of a project of
// 1,000 clips, shown and painted, then closed with its
// cancel button, against the same dialog on a project of 10 clips. Goal: open
// under 50 ms. Each round opens every dialog on the small project and then on
// the large one, so both sides see the same machine; the difference is what
// the project's size costs. The load average and the usable cores are printed
// beside the figures: on a busy machine (load above the cores) the times are
// not to be trusted.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ratio>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "base/paths.h"
#include "bench/bench_support.h"
#include "clips/clip_bgm.h"
#include "clips/clip_image.h"
#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "clips/clip_trans.h"
#include "clips/general_manager.h"
#include "ctl/controls.h"
#include "effects/define_effect.h"
#include "ui/dialogs/property_bgm.h"
#include "ui/dialogs/property_image.h"
#include "ui/dialogs/property_movie.h"
#include "ui/dialogs/property_photo.h"
#include "ui/dialogs/property_trans.h"
#include "ui/toolkit/app_context.h"

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A project of `count` clips: movies and photos of 5 s by turns end to end
// on the main track (half of them), a 1 s transition into every second one,
// image overlays and a music clip over the rest of the count. The dialogs
// are only opened and closed, so the movies' files need not exist.
struct Project {
  CClipGeneralManager clips;
  CClipBase* middleTransition = nullptr;
  CClipBase* middleImage = nullptr;
  CClipBase* middleMovie = nullptr;
  CClipBase* middlePhoto = nullptr;
  CClipBase* music = nullptr;

  explicit Project(int count) {
    const int mains = count / 2, transitions = mains / 2, images = count - mains - transitions - 1;
    std::vector<CClipBase*> main;
    for (int i = 0; i < mains; ++i) {
      CClipBase* clip = i % 2 ? static_cast<CClipBase*>(new CClipPhoto()) : new CClipMovie();
      clip->m_strName = "clip " + std::to_string(i);
      clip->m_strPath = "/nonexistent/clip" + std::to_string(i) + ".mp4";
      clip->m_tmLength = clip->m_tmOut = 5000;
      clips.AddClip(clip);
      main.push_back(clip);
      if (i == mains / 2 || i == mains / 2 + 1) (i % 2 ? middlePhoto : middleMovie) = clip;
    }
    music = new CClipBgm();
    music->m_tmLength = music->m_tmOut = 60000;
    clips.AddClip(music);
    for (int i = 0; i < transitions; ++i) {
      auto* trans = new CClipTrans();
      trans->m_nSubKind = 0;
      trans->m_tmLength = trans->m_tmOut = 1000;
      trans->SetLinkedClip(main[2 * i + 1]);
      main[2 * i + 1]->SetLinkedClip(trans);
      clips.AddClip(trans);
      if (i == transitions / 2) middleTransition = trans;
    }
    for (int i = 0; i < images; ++i) {
      auto* image = new CClipImage();
      image->m_nSubKind = IMAGE_SUBKIND_FRAME;
      image->m_tmStart = i * 4000;
      image->m_tmLength = image->m_tmOut = 3000;
      clips.AddClip(image);
      if (i == images / 2) middleImage = image;
    }
    clips.m_Premier.RelayoutMainTrack();
  }
  ~Project() { clips.ClearProject(); }
};

// One dialog: the clip of the project it opens on, and how it is run.
struct DialogRow {
  const char* name;
  std::function<CClipBase*(Project&)> clip;
  // Runs the dialog on the clip; `shown` is called once it is painted and
  // must end it.
  std::function<void(CClipBase*, AppContext&, const std::function<void(CPropertyDialog&)>&)> run;
};

template <class Dialog>
void RunDialog(CClipBase* clip, AppContext& context, const std::function<void(CPropertyDialog&)>& shown) {
  Dialog dialog(clip, 1, &context);
  vs::PostThreadTask([&] { shown(dialog); });
  dialog.DoModal();
}

const std::vector<DialogRow>& Dialogs() {
  static const std::vector<DialogRow> rows{
      {"movie", [](Project& p) { return p.middleMovie; }, RunDialog<CPropertyMovie>},
      {"photo", [](Project& p) { return p.middlePhoto; }, RunDialog<CPropertyPhoto>},
      {"music", [](Project& p) { return p.music; }, RunDialog<CPropertyBgm>},
      {"transition", [](Project& p) { return p.middleTransition; }, RunDialog<CPropertyTrans>},
      {"image overlay", [](Project& p) { return p.middleImage; }, RunDialog<CPropertyImage>},
  };
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Times opening (to the first painted dialog) and closing each clip property dialog on a\n"
                      "  project of 1,000 clips against one of 10 clips, alternately, headless.\n",
                      0);
  const std::string folder = std::string(VISTREL_PROGRAM_DIR) + "/";
  vs::SetProgramFolder(folder);
  vs::InitUserInterface(vs::CreateHeadlessBackend());
  vs::RegisterStandardControls();
  const double load_before = vs::bench::OneMinuteLoad();
  CDefineEffect library(folder);
  library.LoadEffectLibrary();
  AppContext context(folder);
  context.SetEffectLibrary(&library);

  constexpr int kRounds = 7;
  struct Result {
    std::vector<double> open[2], close[2];  // [0] 10 clips, [1] 1,000 clips
  };
  std::vector<Result> results(Dialogs().size());
  for (int round = 0; round < kRounds; ++round) {
    for (int large : {0, 1}) {
      Project project(large ? 1000 : 10);
      context.SetClips(&project.clips);
      for (std::size_t i = 0; i < Dialogs().size(); ++i) {
        const DialogRow& row = Dialogs()[i];
        Clock::time_point closing;
        const Clock::time_point start = Clock::now();
        row.run(row.clip(project), context, [&](CPropertyDialog& dialog) {
          dialog.UpdateWindow();
          results[i].open[large].push_back(Ms(Clock::now() - start));
          closing = Clock::now();
          dialog.OnPropertyClose();
        });
        results[i].close[large].push_back(Ms(Clock::now() - closing));
      }
      context.SetClips(nullptr);
    }
  }
  const double load_after = vs::bench::OneMinuteLoad();
  const unsigned cores = std::thread::hardware_concurrency();
  vs::ShutdownWindowLayer();

  std::printf("usable cores %u, load average %.2f before, %.2f after%s\n", cores, load_before, load_after,
              std::max(load_before, load_after) > cores ? " (busy machine: the times below are not to be trusted)" : "");
  for (std::size_t i = 0; i < Dialogs().size(); ++i) {
    const Result& r = results[i];
    const vs::bench::Times small = vs::bench::Summarise(r.open[0]), large = vs::bench::Summarise(r.open[1]);
    std::printf("%-14s %d rounds: open median %.2f ms with 10 clips, %.2f ms with 1,000 (worst %.2f ms, goal < 50 ms); "
                "close median %.2f ms / %.2f ms\n",
                Dialogs()[i].name, kRounds, small.median, large.median, large.worst,
                vs::bench::Summarise(r.close[0]).median, vs::bench::Summarise(r.close[1]).median);
  }
  return 0;
}
