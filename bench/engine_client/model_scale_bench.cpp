// The project model at scale, in rounds: building an 8,000-clip project one
// clip at a time; a paste, a move and a re-layout at 8,000 clips; the engine
// client's assembly of 16,000 main clips into the engine's timeline; loading
// a project of 60,000 clips and 60,000 transitions without media checks;
// loading 2,000 clips of one movie with the media checks answered by the
// engine. Each figure is printed beside its goal.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../engine/bench_programs.h"
#include "../engine/reference_project.h"
#include "bench/bench_support.h"
#include "base/paths.h"
#include "clips/clip_bgm.h"
#include "clips/clip_image.h"
#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "clips/clip_trans.h"
#include "engine_client/engine_media_probe.h"
#include "engine_client/timeline_editor.h"
#include "files/project_file.h"
#include "files/project_media_checks.h"
#include "reference_model_project.h"

namespace {
using namespace vs::bench;

constexpr int kDefaultRounds = 3;
constexpr std::int32_t kMainClipMs = 4000, kFadeMs = 1000;

double Ms(Clock::time_point start) { return SecondsSince(start) * 1000; }

// Samples of one operation, gathered over the rounds. A time of -1 stands for a failed run, so
// main looks for negative values before it calls Print, which would otherwise show -1 as the best.
struct Figure {
  const char* what;
  double goalMs;
  std::vector<double> ms;
  void Print() const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) return;
    // For an even count this is the upper of the two middle samples: 3 samples give index 1, 4
    // give index 2. The goal is judged on this value, not on the best.
    const double median = sorted[sorted.size() / 2];
    std::printf("%-58s best %9.3f ms  median %9.3f ms  (goal under %g ms): %s\n", what, sorted.front(), median, goalMs,
                median < goalMs ? "met" : "not met");
  }
};

// The in-point keeps its default. Callers that paste pass get() and keep the photo for the next
// paste; the caller of AddClip passes release() and gives it up.
std::unique_ptr<CClipPhoto> Photo(std::int32_t length) {
  auto photo = std::make_unique<CClipPhoto>();
  photo->m_strPath = "/media/photos/still.jpg";
  photo->m_tmOut = photo->m_tmLength = length;
  return photo;
}

std::unique_ptr<CClipTrans> Fade() {
  auto fade = std::make_unique<CClipTrans>();
  fade->m_nSubKind = TRANS_SUBKIND_BASE;
  fade->m_tmOut = fade->m_tmLength = kFadeMs;
  return fade;
}

// Appends clips as a user does, one paste at the track's end each.
double BuildClipByClip(CClipGeneralManager& g, int clips) {
  // Emptied before the clock starts, so clearing what the last round left is not counted.
  g.ClearProject();
  const auto photo = Photo(kMainClipMs);
  const auto start = Clock::now();
  // Looking up the track's end is part of the measured time. One refused paste ends the run with
  // -1, which main prints as FAILED.
  for (int i = 0; i < clips; ++i)
    if (!g.PasteClip(CLIP_TRACK_MAIN, photo.get(), g.GetTrackEndTime(CLIP_TRACK_MAIN, CLIP_LIST_MAIN))) return -1;
  return Ms(start);
}

// One edit at a time on an 8,000-clip track, each with its re-layout.
void TimeEdits(CClipGeneralManager& g, Figure& paste, Figure& move, Figure& relayout) {
  // Relies on the 8,000 clips that BuildClipByClip leaves behind, since indexes up to 7000 are
  // read below.
  const auto photo = Photo(2000);
  for (int i = 0; i < 7; ++i) {
    const std::int32_t middle = g.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 4000)->m_tmStart.m_nTime;
    auto start = Clock::now();
    CClipBase* pasted = g.PasteClip(CLIP_TRACK_MAIN, photo.get(), middle);
    paste.ms.push_back(Ms(start));
    // Deleted outside the measured span, so that the seven passes do not lengthen the track one by
    // one.
    g.DeleteClip(CLIP_TRACK_MAIN, pasted);

    CClipBase* clip = g.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 7000);
    // The clone carries the wanted position to CommitMove, while the clip itself keeps its old one
    // until then. The targets are the starts of clips 100 to 106, some 6,900 places ahead. The
    // clone stays owned here.
    std::unique_ptr<CClipBase> copy(clip->Clone(false, false));
    copy->m_tmStart = g.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 100 + i)->m_tmStart;
    start = Clock::now();
    g.CommitMove(CLIP_TRACK_MAIN, clip, copy.get());
    move.ms.push_back(Ms(start));

    start = Clock::now();
    g.RelayoutTrack(CLIP_TRACK_MAIN, nullptr);
    relayout.ms.push_back(Ms(start));
  }
}

// Main clips (movies and photos by turns), a transition into every other
// one, a caption and an image overlay every ten clips and ten songs, made
// with the model's own operations.
void MakeAssemblyProject(CClipGeneralManager& g, int mains) {
  g.ClearProject();
  for (int i = 0; i < mains; ++i) {
    // Even indexes become movies, odd ones photos; the cast gives the conditional the base pointer
    // as its type.
    std::unique_ptr<CClipBase> clip(i % 2 ? static_cast<CClipBase*>(new CClipPhoto()) : new CClipMovie());
    clip->m_strPath = "/media/clip" + std::to_string(i) + (i % 2 ? ".jpg" : ".mp4");
    clip->m_tmOut = clip->m_tmLength = kMainClipMs;
    clip->m_tmStart = kMainClipMs * i;
    g.AddClip(clip.release());
  }
  // Laid out once after all the adds, so the fades below are placed by settled start times.
  g.RelayoutTrack(CLIP_TRACK_MAIN, nullptr);
  const auto fade = Fade();
  // Odd indexes only, so 16,000 clips ask for 8,000 fades, each pasted 500 ms into a photo. The
  // start is read from the model each time, because earlier fades may have shifted the later
  // clips.
  for (int i = 1; i < mains; i += 2)
    g.PasteClip(CLIP_TRACK_MAIN, fade.get(), g.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, i)->m_tmStart + 500);
  const std::int32_t end = g.GetTrackEndTime(CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
  CClipText caption;
  caption.m_nSubKind = TEXT_SUBKIND_BASE;
  caption.m_tmOut = caption.m_tmLength = 6000;
  CClipImage image;
  image.m_nSubKind = IMAGE_SUBKIND_BASE;
  image.m_nEffectIndex = 8;
  image.m_tmOut = image.m_tmLength = 6000;
  for (int i = 0; i < mains / 10; ++i) {
    caption.SetText(0, "caption " + std::to_string(i));
    // Divided before it is multiplied, to stay within 32 bits: with an end of 64,000,000 ms and
    // 1,600 captions the step is 40,000 ms, whereas end * i would overflow from i = 34.
    g.PasteClip(CLIP_TRACK_OVERLAY, &caption, end / (mains / 10) * i);
    g.PasteClip(CLIP_TRACK_OVERLAY, &image, end / (mains / 10) * i + 1000);
  }
  CClipBgm song;
  song.m_strPath = "/media/song.mp3";
  // Ten songs of a tenth each, pasted at multiples of that tenth, are meant to lie end to end; the
  // rounding leaves at most 9 ms uncovered.
  song.m_tmOut = song.m_tmLength = end / 10;
  song.m_nVolume = 80;
  for (int i = 0; i < 10; ++i) g.PasteClip(CLIP_TRACK_AUDIO, &song, end / 10 * i);
}

// A track of photos, each but the first led in by a transition, saved.
bool SaveTransitionProject(CClipGeneralManager& g, int mains, const std::string& path) {
  g.ClearProject();
  for (int i = 0; i < mains; ++i) {
    CClipPhoto* photo = Photo(kMainClipMs).release();
    photo->m_tmStart = kMainClipMs * i;
    g.AddClip(photo);
    if (i == 0) continue;
    CClipTrans* fade = Fade().release();
    g.AddClip(fade);
    // The link is set from both sides, so that either clip leads to the other.
    photo->SetLinkedClip(fade);
    fade->SetLinkedClip(photo);
  }
  g.RelayoutTrack(CLIP_TRACK_MAIN, nullptr);
  return CProjectHandler("Vistrel(EN)").SaveProject(path, g) == 1;
}

// Clips of one movie at in-points across its length, saved with the movie's
// size (unchanged media: each clip's check is its thumbnail).
bool SaveOneMovieProject(CClipGeneralManager& g, const std::string& movie, int clips, const std::string& path) {
  g.ClearProject();
  CClipMovie clip;
  clip.m_strPath = movie;
  clip.SetOriginalPath(movie);
  clip.m_tmLength = static_cast<std::int32_t>(kClipMs);
  // In these movie clips the field holds the file's size in bytes, whatever its name suggests.
  // file_size throws when the file is missing, so the movie must exist by now.
  clip.m_llEffectId = static_cast<std::int64_t>(std::filesystem::file_size(movie));
  for (int i = 0; i < clips; ++i) {
    // With a 4 s movie the in-points run 0, 1000, 2000, 3000 and start over, so clip 5 takes 1000
    // to 2000. The out-point thus never passes the movie's end.
    clip.m_tmIn = static_cast<std::int32_t>(i % (kClipMs / 1000) * 1000);
    clip.m_tmOut = clip.m_tmIn + 1000;
    auto* copy = static_cast<CClipMovie*>(clip.Clone(false, false));
    copy->m_tmStart = 1000 * i;
    g.AddClip(copy);
  }
  return CProjectHandler("Vistrel(EN)").SaveProject(path, g) == 1;
}

// The time of a load into the open project, -1 when it failed.
double Load(CClipGeneralManager& g, const std::string& path, ProjectMediaChecks* checks, std::size_t* replaced) {
  g.ClearProject();
  CProjectHandler handler;
  handler.SetMediaChecks(checks);
  // Clearing the old project and setting up the handler stay outside the measured time.
  const auto start = Clock::now();
  const int loaded = handler.LoadProjectInto(path, g);
  const double ms = Ms(start);
  if (replaced) *replaced = handler.m_listReplacedMedia.size();
  return loaded ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> operands = Operands(
      argc, argv,
      "[rounds]\n  Times the project model's large-project operations (edits at 8,000 clips, building 8,000\n"
      "  clips one by one, assembling 16,000 main clips, loading 60,000 clips with 60,000 transitions, and\n"
      "  loading 2,000 clips of one movie with the media checks), in rounds (3 by default).\n",
      1);
  // Text that is not a number reads as 0 and is raised to one round.
  const int rounds = operands.empty() ? kDefaultRounds : std::max(1, std::atoi(operands[0].c_str()));
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  EditorBenchSession session;
  if (!session.Start()) return 1;
  CClipGeneralManager& g = session.clips;
  ScratchFolder folder("vs-model-scale-bench");
  if (!folder.Valid()) return 1;
  const std::vector<std::string> movies = MakeReferenceClips(folder.Path(), ProjectShape{kWidth, kHeight, 1});
  if (movies.empty()) return 1;
  const std::string transitions = folder.File("transitions.vpj"), oneMovie = folder.File("one-movie.vpj");
  // Saved once, before the rounds, so that each round loads the same two files.
  if (!SaveTransitionProject(g, 60000, transitions) || !SaveOneMovieProject(g, movies[0], 2000, oneMovie)) {
    std::fprintf(stderr, "the projects could not be saved\n");
    return 1;
  }
  const std::string loadBefore = LoadAverage();

  Figure build{"build 8,000 main clips one paste at a time", 1000, {}};
  Figure paste{"paste a photo into 8,000 main clips", 2, {}}, move{"move a clip (drag commit) in 8,000", 2, {}},
      relayout{"re-lay 8,000 main clips", 2, {}};
  Figure assembly{"assemble 16,000 main clips into the engine's timeline", 50, {}};
  Figure loadTransitions{"load 60,000 clips and 60,000 transitions, no checks", 1000, {}};
  Figure loadChecked{"load 2,000 clips of one movie, checked by the engine", 2000, {}};
  std::size_t replaced = 0;
  for (int round = 1; round <= rounds; ++round) {
    std::printf("round %d, load average %s\n", round, LoadAverage().c_str());
    std::fflush(stdout);
    // The order matters: the edits work on the track this call has just built, and the assembly
    // project then replaces it.
    build.ms.push_back(BuildClipByClip(g, 8000));
    TimeEdits(g, paste, move, relayout);

    MakeAssemblyProject(g, 16000);
    CTimelineEditor editor;
    // No output: the client's calls into the engine's timeline and nothing else.
    editor.m_nOutputKind = OUTPUT_NONE;
    editor.m_nOutputWidth = kWidth;
    editor.m_nOutputHeight = kHeight;
    // Started after the editor is made and configured. BuildTimeline is handed no project, so the
    // one to assemble must already be in place.
    const auto start = Clock::now();
    if (editor.BuildTimeline() != 1) {
      std::fprintf(stderr, "the assembly failed\n");
      return 1;
    }
    assembly.ms.push_back(Ms(start));
    editor.Close();

    loadTransitions.ms.push_back(Load(g, transitions, nullptr, nullptr));
    // Made anew in each round, so that nothing these objects hold carries over into the next load.
    CEngineMediaProbe probe;
    CProjectMediaChecks checks(probe, session.config.m_strProgramFolder,
                               [&session] { return session.config.MakeTempFileName(); });
    // The count is overwritten each round; the line printed at the end tells of the last one.
    loadChecked.ms.push_back(Load(g, oneMovie, &checks, &replaced));
  }
  for (const Figure* f : {&build, &paste, &move, &relayout, &assembly, &loadTransitions, &loadChecked}) {
    // One failed round discards the whole figure, even if the other rounds gave good times.
    if (std::any_of(f->ms.begin(), f->ms.end(), [](double ms) { return ms < 0; })) {
      std::printf("%s: FAILED\n", f->what);
      continue;
    }
    f->Print();
  }
  if (replaced) std::printf("the media checks replaced %zu files of the movie project\n", replaced);
  const std::string loadAfter = LoadAverage();
  const int cores = UsableCores();
  // The test for "unknown" comes first because std::stod throws on text without a number. On 4
  // cores a load of 4.5 counts as busy, 4.0 does not.
  const auto busy = [cores](const std::string& load) { return load != "unknown" && std::stod(load) > cores; };
  std::printf("%d usable cores, load average %s before, %s after%s\n", cores, loadBefore.c_str(), loadAfter.c_str(),
              busy(loadBefore) || busy(loadAfter) ? " (busy machine: the times are not to be trusted)" : "");
  // A missed goal does not change the exit status; the verdict is only in the printed text.
  return 0;
}
