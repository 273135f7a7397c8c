// A saved project exported the way the editor exports it: loaded through the
// project model with its media checks answered by the engine, assembled into
// the engine's timeline through the engine client, and encoded while the
// client polls the position against the duration. Prints the time of each
// phase, the output's length and the peak memory.
//
//   engine_client_export_bench <project.vpj> <output> mp4|wmv
//   engine_client_export_bench            (the reference comparison)
//
// Without arguments it builds the reference project with the model's own
// operations (three 720p clips of 4 s, two 1 s crossfades, a caption), saves
// it and exports it to MP4, alternating with the same composition made by one
// ffmpeg command; the best of each side gives the ratio (goal: at most 1.1).
// It also times the assembly of a 1,000-clip project into the engine's
// timeline (goal: under 50 ms).
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../engine/bench_programs.h"
#include "../engine/reference_project.h"
#include "reference_model_project.h"
#include "base/paths.h"
#include "clips/clip_bgm.h"
#include "clips/clip_image.h"
#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "clips/clip_trans.h"
#include "config/app_config.h"
#include "effects/define_effect.h"
#include "engine_client/engine_media_probe.h"
#include "engine_client/timeline_editor.h"
#include "files/project_file.h"

namespace {
using namespace vs::bench;

// Each round runs both sides once, and only the best time of each side counts.
constexpr int kRounds = 2;
constexpr int kAssemblyRuns = 7;
// Bounds the polling in Export, so that an encode that stalls ends as a failure instead of hanging
// the benchmark.
constexpr double kEncodeLimitSeconds = 120;

// Linux gives ru_maxrss in KiB, as a high-water mark that does not fall again: a value read at the
// end of main covers all that ran before it. RUSAGE_SELF leaves out the ffmpeg processes.
long PeakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The result of one Export. When ok is false, failure says why and the times of phases not reached
// stay 0. total is measured from the start of the load, not added up from the others.
struct Phases {
  bool ok = false;
  double load = 0, build = 0, encode = 0, total = 0;
  std::string failure;
};

// Load with checks, assembly and set-up, encode: each timed.
Phases Export(const std::string& project, const std::string& out, int kind, CAppConfig& config) {
  Phases p;
  const auto start = Clock::now();
  // The project is loaded into the shared clip manager; the CTimelineEditor below is given
  // settings only, no clips.
  CClipGeneralManager& clips = *CClipGeneralManager::Instance();
  CEngineMediaProbe probe;
  // The lambda holds config by reference and the handler gets the address of checks. Declaring
  // probe, checks and handler in this order has them destroyed in reverse, so the handler goes
  // first.
  CProjectMediaChecks checks(probe, config.m_strProgramFolder, [&config] { return config.MakeTempFileName(); });
  CProjectHandler handler;
  handler.SetMediaChecks(&checks);
  if (!handler.LoadProjectInto(project, clips)) {
    p.failure = "the project did not load (error " + std::to_string(handler.m_nError) + ")";
    return p;
  }
  for (const std::string& path : handler.m_listReplacedMedia) std::printf("  media replaced: %s\n", path.c_str());
  for (const std::string& name : handler.m_listMissingEffects) std::printf("  effect not installed: %s\n", name.c_str());
  p.load = SecondsSince(start);

  auto phase = Clock::now();
  CTimelineEditor editor;
  editor.m_nOutputKind = kind;
  editor.m_nOutputWidth = kWidth;
  editor.m_nOutputHeight = kHeight;
  editor.m_strOutputPath = out;
  editor.m_nVideoKBitrate = kVideoKBitrate;
  editor.m_nAudioKBitrate = kAudioKBitrate;
  editor.m_nKeyframeInterval = kSecondsPerKeyframe;
  editor.m_dFrameRate = kFrameRate;
  editor.m_nSamplesPerSec = kSampleRate;
  // These calls report success as 1, so compare with 1 and do not treat the result as a bool.
  if (editor.BuildTimeline() != 1) {
    p.failure = "the engine client could not build the project";
    return p;
  }
  p.build = SecondsSince(phase);

  phase = Clock::now();
  // Read before the encode starts, as the fixed goal that the polled position is compared with.
  const std::int32_t duration = editor.GetDuration();
  if (editor.Run() != 1) {
    p.failure = "the encode did not start";
    return p;
  }
  std::int32_t position = 0;
  // Ends when the position reaches the duration or the limit has passed. The position is assigned
  // before either test, so the check after the loop sees the last one read. The 5 ms sleep keeps
  // polling cheap, at the price of noticing the end about that much late.
  while ((position = editor.GetPosition()) < duration && SecondsSince(phase) < kEncodeLimitSeconds)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Stopping and closing count in the encode time and the total, as ffmpeg's own time runs until
  // it exits. Both also happen when the limit was reached, before the failure is reported.
  editor.Stop();
  editor.Close();
  p.encode = SecondsSince(phase);
  p.total = SecondsSince(start);
  if (position < duration) {
    p.failure = "the encode stopped at " + std::to_string(position) + " of " + std::to_string(duration) + " ms";
    return p;
  }
  p.ok = true;
  return p;
}

void PrintPhases(const Phases& p, const std::string& out) {
  if (!p.ok) {
    std::printf("  FAILED: %s\n", p.failure.c_str());
    return;
  }
  std::printf("  load and check %.3f s, assemble and set up %.3f s, encode %.2f s; total %.2f s\n", p.load, p.build,
              p.encode, p.total);
  std::printf("  output: %s\n", Probe(out).Describe().c_str());
}

// The reference composition made with the model's own operations and saved.
bool SaveReferenceProject(const std::vector<std::string>& files, const std::string& path, CDefineEffect& effects) {
  // The model is built in the shared clip manager and saved from there; each round's Export then
  // starts from the file, so loading is part of what is timed.
  CClipGeneralManager& g = *CClipGeneralManager::Instance();
  if (!MakeReferenceModelProject(files, effects)) return false;
  CProjectHandler handler;
  return handler.SaveProject(path, g) == 1;
}

// A large project in memory: main clips with every other one led in by a
// transition, captions and image overlays across them, and music.
void MakeLargeProject(int mainClips) {
  // Replaces whatever the last export left in the shared manager. For 1,000 main clips it adds 500
  // transitions, 100 captions, 100 images and 10 pieces of music. The media paths are only names;
  // no files are written for them.
  CClipGeneralManager& g = *CClipGeneralManager::Instance();
  g.ClearProject();
  for (int i = 0; i < mainClips; ++i) {
    // The cast gives both branches of the conditional one type. The unique_ptr owns the clip while
    // it is filled in, and release() gives that up when the raw pointer goes to the manager.
    std::unique_ptr<CClipBase> clip(i % 2 ? static_cast<CClipBase*>(new CClipPhoto()) : new CClipMovie());
    clip->m_strPath = "/media/clip" + std::to_string(i) + (i % 2 ? ".jpg" : ".mp4");
    clip->m_tmOut = clip->m_tmLength = 4000;
    clip->m_tmStart = 4000 * i;
    g.AddClip(clip.release());
  }
  // Odd clips, the photos, get a 1 s transition, so clip 0 has none. The link is set in both
  // directions, and index i has to be the main clip added i-th.
  for (int i = 1; i < mainClips; i += 2) {
    auto* fade = new CClipTrans();
    fade->m_nSubKind = TRANS_SUBKIND_BASE;
    fade->m_tmOut = fade->m_tmLength = 1000;
    g.AddClip(fade);
    g.SectionArray(0)[i]->SetLinkedClip(fade);
    fade->SetLinkedClip(g.SectionArray(0)[i]);
  }
  g.RelayoutTrack(CLIP_TRACK_MAIN, nullptr);
  // Read after the transitions are in and the track is laid out again, since captions, images and
  // music are all spread over this length.
  const std::int32_t end = g.GetTrackEndTime(CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
  for (int i = 0; i < mainClips / 10; ++i) {
    auto* caption = new CClipText();
    caption->m_nSubKind = TEXT_SUBKIND_BASE;
    caption->SetText(0, "caption " + std::to_string(i));
    // Dividing first keeps the product within end, so it cannot overflow. With fewer than 10 main
    // clips the loop does not run, and the division by zero is never reached.
    caption->m_tmStart = end / (mainClips / 10) * i;
    caption->m_tmOut = caption->m_tmLength = 6000;
    g.AddClip(caption);
    auto* image = new CClipImage();
    image->m_nSubKind = IMAGE_SUBKIND_BASE;
    image->m_nEffectIndex = 8;
    image->m_tmStart = caption->m_tmStart.m_nTime + 1000;
    image->m_tmOut = image->m_tmLength = 6000;
    g.AddClip(image);
  }
  for (int i = 0; i < 10; ++i) {
    auto* music = new CClipBgm();
    music->m_strPath = "/media/song" + std::to_string(i) + ".mp3";
    // Ten pieces lie end to end. Integer division can leave up to 9 ms uncovered at the end of the
    // timeline.
    music->m_tmStart = end / 10 * i;
    music->m_tmOut = music->m_tmLength = end / 10;
    music->m_nVolume = 80;
    g.AddClip(music);
  }
}

// Times BuildTimeline alone: making the project comes before the clock starts, and the same editor
// is built again for every run. A failed build ends the timing without a result.
void TimeAssembly(int mainClips) {
  MakeLargeProject(mainClips);
  CTimelineEditor editor;
  // No output: the client's calls into the engine's timeline and nothing else.
  editor.m_nOutputKind = OUTPUT_NONE;
  editor.m_nOutputWidth = kWidth;
  editor.m_nOutputHeight = kHeight;
  std::vector<double> ms;
  for (int run = 0; run < kAssemblyRuns; ++run) {
    const auto start = Clock::now();
    const int built = editor.BuildTimeline();
    ms.push_back(SecondsSince(start) * 1000);
    if (built != 1) {
      std::printf("assembly of %d main clips: FAILED\n", mainClips);
      return;
    }
  }
  // Sorted, the first time is the best and ms[3] is the median of seven. The goal is judged by the
  // best, which other load on the machine disturbs least.
  std::sort(ms.begin(), ms.end());
  std::printf("assembly of %d main clips (%d sources, %d effects, %d captions): best %.2f ms, median %.2f ms "
              "(goal under 50 ms): %s\n",
              mainClips, editor.m_nVideoSourceCount + editor.m_nAudioSourceCount, editor.m_nEffectCount,
              editor.m_nTextOverlayCount, ms.front(), ms[ms.size() / 2], ms.front() < 50 ? "met" : "not met");
  editor.Close();
}

}  // namespace

// Returns 2 for wrong operands, 1 when the set-up, an export or an ffmpeg run fails, and 0
// otherwise. A missed goal is only printed and does not change the status.
int main(int argc, char** argv) {
  const char* usage =
      "[<project.vpj> <output> mp4|wmv]\n  Exports a saved project through the engine client; without operands, the\n"
      "  reference project against one ffmpeg command, and the assembly of a 1,000-clip project.\n";
  const std::vector<std::string> operands = vs::bench::Operands(argc, argv, usage, 3);
  if (!operands.empty() && (operands.size() != 3 || (operands[2] != "mp4" && operands[2] != "wmv"))) {
    std::fprintf(stderr, "usage: %s %s", argv[0], usage);
    return 2;
  }
  // The program folder of the build: effect library, sample pictures.
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  EditorBenchSession session;
  if (!session.Start()) return 1;
  // References into the session, which therefore has to outlive every export.
  CAppConfig& config = session.config;
  CDefineEffect& effects = session.effects;
  std::printf("%d cores usable, load average %s\n", UsableCores(), LoadAverage().c_str());

  if (!operands.empty()) {
    const int kind = operands[2] == "mp4" ? OUTPUT_MP4 : OUTPUT_WMV;
    std::printf("%s to %s (%dx%d, %.0f fps)\n", operands[0].c_str(), operands[1].c_str(), kWidth, kHeight, kFrameRate);
    const Phases p = Export(operands[0], operands[1], kind, config);
    PrintPhases(p, operands[1]);
    std::printf("peak memory %ld KiB\n", PeakMemoryKb());
    return p.ok ? 0 : 1;
  }

  vs::bench::ScratchFolder folder("vs-client-export-bench");
  if (!folder.Valid()) return 1;
  const std::vector<std::string> files = MakeReferenceClips(folder.Path());
  const std::string project = folder.File("reference.vpj");
  if (files.empty() || !SaveReferenceProject(files, project, effects)) {
    std::fprintf(stderr, "the reference project could not be made\n");
    return 1;
  }
  std::printf("reference project (%s): %d clips of %.0f s at %dx%d, %d crossfades of %.0f s, a caption; MP4 at "
              "%ld kbit/s, AAC %ld kbit/s; best of %d alternating rounds\n",
              project.c_str(), kClipCount, kClipMs / 1000.0, kWidth, kHeight, kClipCount - 1, kCrossfadeMs / 1000.0,
              kVideoKBitrate, kAudioKBitrate, kRounds);
  // Used by the ffmpeg side only; the client's caption comes from the saved project. Its centre is
  // at (640, 600).
  const Caption caption{"Vistrel benchmark", 48, kWidth / 2, kHeight - 120};
  const std::string client_out = folder.File("client.mp4"), ffmpeg_out = folder.File("ffmpeg.mp4");
  double client_best = 0, ffmpeg_best = 0;
  bool ok = true;
  // The sides take turns, so that a slow change in the machine's load falls on both. ffmpeg still
  // runs in a round whose export failed; the failure then ends the loop.
  for (int round = 1; round <= kRounds && ok; ++round) {
    std::printf("round %d, load average %s\n  engine client:\n", round, LoadAverage().c_str());
    const Phases p = Export(project, client_out, OUTPUT_MP4, config);
    PrintPhases(p, client_out);
    ok = p.ok;
    // 0 stands for no time yet; without that test std::min would keep the 0 for good.
    if (ok) client_best = client_best == 0 ? p.total : std::min(client_best, p.total);
    TimedRun run = RunTimed(FfmpegReferenceCommand(files, caption, ffmpeg_out));
    std::printf("  ffmpeg: %s %.2f s\n", run.ok ? "" : "FAILED", run.seconds);
    if (!run.ok) std::printf("%s\n", run.output.c_str());
    ok = ok && run.ok;
    if (run.ok) ffmpeg_best = ffmpeg_best == 0 ? run.seconds : std::min(ffmpeg_best, run.seconds);
  }
  if (ok) {
    // Both times are set here, because ok means that every round succeeded on both sides. For
    // example, 2.1 s against 2.0 s gives 1.05, which meets the goal.
    const double ratio = client_best / ffmpeg_best;
    std::printf("best: engine client %.2f s, ffmpeg %.2f s; ratio %.2f (goal at most 1.10): %s\n", client_best,
                ffmpeg_best, ratio, ratio <= 1.10 ? "met" : "not met");
    const std::string load = LoadAverage();
    // The test for "unknown" has to come first, since std::stod throws on text that does not start
    // with a number.
    const bool busy = load != "unknown" && std::stod(load) > UsableCores();
    std::printf("load average now %s%s\n", load.c_str(),
                busy ? ": the machine was busier than its cores, so the ratio says little" : "");
  }
  // Runs even after a failed round. It overwrites the shared project, which is no longer needed by
  // then, and its memory counts in the peak printed next.
  TimeAssembly(1000);
  std::printf("peak memory %ld KiB\n", PeakMemoryKb());
  return ok ? 0 : 1;
}
