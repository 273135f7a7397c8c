// Load and save of a generated 2,000-clip project, and one main-track edit
// (paste, move, trim and delete, each with its re-layout) in a 1,000-clip
// project. Prints the best and median times and the peak memory.
// Goals: load + save under 100 ms, one edit under 5 ms.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <ratio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "clips/clip_bgm.h"
#include "clips/clip_image.h"
#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "clips/clip_trans.h"
#include "files/project_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times each run of body on its own, sorts the times and prints the smallest and the middle one.
// runs must be at least 1, since front() needs an element. The counts used here are odd, so the
// middle is exact: 5 / 2 = 2 picks the third of five, 21 / 2 = 10 the eleventh of 21.
void Measure(const char* what, int runs, const std::function<void()>& body) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    body();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s best %8.3f ms   median %8.3f ms\n", what, ms.front(), ms[ms.size() / 2]);
}

// Main clips with a transition on every other one, then overlays and music.
void BuildProject(CClipGeneralManager& g, int mainClips, int overlays, int music) {
  for (int i = 0; i < mainClips; ++i) {
    // Indices 0, 3, 6 and so on become movies and the rest photos, so 1,200 clips hold 400 movies
    // and 800 photos. The cast gives both branches of the conditional one pointer type.
    std::unique_ptr<CClipBase> clip(i % 3 ? static_cast<CClipBase*>(new CClipPhoto()) : new CClipMovie());
    clip->m_strPath = "/home/user/Videos/holiday/clip_" + std::to_string(i) + ".avi";
    clip->m_strName = "clip " + std::to_string(i);
    clip->m_tmLength = 8000, clip->m_tmOut = 8000;
    clip->SetOriginalPath(clip->m_strPath);
    g.m_Premier.m_arrClips[0].push_back(clip.release());
  }
  // The clips went straight into the track's list, so one layout serves them all. It has to come
  // before the transition loop, which reads m_tmStart.
  g.m_Premier.RelayoutMainTrack();
  CClipTrans trans;
  trans.m_nSubKind = 0, trans.m_tmOut = 1000, trans.m_tmLength = 1000;
  // A copy of the pointers, not of the clips: index i keeps meaning the i-th main clip whatever
  // the pastes below do to the track's list.
  std::vector<CClipBase*> mains = g.m_Premier.m_arrClips[0];
  // Takes clips 1, 3, 5 and so on, so 1,200 clips get 600 pastes. The start is read afresh for
  // each paste, and 2000 past it falls inside a clip of 8000.
  for (int i = 1; i < mainClips; i += 2) g.PasteClip(CLIP_TRACK_MAIN, &trans, mains[i]->m_tmStart + 2000);
  // Overlays start every 3000 but last 4000, so neighbours overlap by 1000: the first spans 0 to
  // 4000, the second begins at 3000.
  for (int i = 0; i < overlays; ++i) {
    std::unique_ptr<CClipBase> clip(i % 2 ? static_cast<CClipBase*>(new CClipImage()) : new CClipText());
    clip->m_nSubKind = 0;
    clip->m_tmOut = 4000;
    clip->SetText(0, "Caption number " + std::to_string(i));
    g.PasteClip(CLIP_TRACK_OVERLAY, clip.get(), 3000 * i);
  }
  CClipBgm song;
  song.m_tmLength = 180000, song.m_tmOut = 180000;
  for (int i = 0; i < music; ++i) g.PasteClip(CLIP_TRACK_AUDIO, &song, 180000 * i);
}

// On Linux ru_maxrss is in KiB and is the high-water mark of the whole process. It does not fall
// when memory is freed, so the figure printed at the end covers both projects.
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Load and save of a 2,000-clip project and main-track edits in a 1,000-clip one.\n", 0);
  vs::bench::ScratchFolder folder("vs-model-bench");
  if (!folder.Valid()) return 1;
  const std::string path = folder.File("big.vpj");

  CClipGeneralManager big;
  // 1,200 + 700 + 100 makes the 2,000 clips; the transitions come on top of that number.
  BuildProject(big, 1200, 700, 100);
  std::printf("project: %d main clips, %d transitions, %d overlays, %d music clips\n",
              big.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), big.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_TRANS),
              big.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE) + big.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT),
              big.GetCount(CLIP_TRACK_AUDIO, CLIP_LIST_BGM));
  // Each run writes the same path. The file left by the last run is what the size line and both
  // load measurements below work on.
  Measure("save 2,000-clip project", 5, [&] {
    CProjectHandler handler("Vistrel(EN)");
    if (!handler.SaveProject(path, big)) std::printf("save failed\n");
  });
  std::printf("file size: %lld bytes\n", static_cast<long long>(std::filesystem::file_size(path)));
  // The handler and the manager live inside the body, so their construction and destruction are
  // timed too, and no run loads into a manager that already holds clips.
  Measure("load 2,000-clip project", 5, [&] {
    CProjectHandler handler;
    CClipGeneralManager into;
    if (!handler.LoadProjectInto(path, into)) std::printf("load failed\n");
  });
  Measure("load + save 2,000-clip project", 5, [&] {
    CProjectHandler handler("Vistrel(EN)");
    CClipGeneralManager into;
    handler.LoadProjectInto(path, into);
    handler.SaveProject(path, into);
  });

  CClipGeneralManager edit;
  BuildProject(edit, 1000, 0, 0);
  CClipPhoto photo;
  // The delete takes the pasted clip out again, so the track does not grow from run to run. The
  // printed time therefore covers a paste and a delete together.
  Measure("paste a photo into 1,000 main clips", 21, [&] {
    CClipBase* pasted = edit.PasteClip(CLIP_TRACK_MAIN, &photo, 400000);
    edit.DeleteClip(CLIP_TRACK_MAIN, pasted);
  });
  Measure("move a clip (drag commit) in 1,000", 21, [&] {
    // Looked up by index in each run, so a run moves whichever clip stands at 700 by then. The
    // edit is described by a clone that carries the new start, and the clone is freed when the run
    // ends.
    CClipBase* clip = edit.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 700);
    std::unique_ptr<CClipBase> copy(clip->Clone(false, false));
    copy->m_tmStart = edit.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 100)->m_tmStart;
    edit.CommitMove(CLIP_TRACK_MAIN, clip, copy.get());
  });
  Measure("trim a clip's end in 1,000", 21, [&] {
    CClipBase* clip = edit.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 500);
    std::unique_ptr<CClipBase> copy(clip->Clone(false, false));
    // Switches between two ends so that each run has a real change to commit: a clip at 8000 is
    // cut to 7000, and the next run takes it back to 8000.
    copy->m_tmOut = clip->m_tmOut.m_nTime == 8000 ? 7000 : 8000;
    edit.CommitTrimEnd(CLIP_TRACK_MAIN, clip, copy.get());
  });
  std::printf("peak memory: %ld KiB\n", PeakKilobytes());
  return 0;
}
