// The save wizard's export road, timed: the reference project (three 720p
// clips of 4 s, two 1 s crossfades, a caption) made with the model's own
// operations, the export choices as the settings page commits them (MP4,
// 640 * 480, 30 fps, 3 s key frames, 2000k, 128k), and the progress page's
// encode: the encode driver polled every 200 ms into a partial file that is
// named at the end, with the follower (a silent preview kept at the encoded
// position by its worker, into a video surface) and without it. Against the
// same composition made by one ffmpeg command at that size. Rounds alternate
// the three sides; the best of each gives the ratios (goals: the follower
// slows the encode by at most 10 %, the wizard's road takes at most 1.15 x
// ffmpeg).
//
//   export_wizard_bench [rounds]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../engine/bench_programs.h"
#include "../engine/reference_project.h"
#include "../engine_client/reference_model_project.h"
#include "base/paths.h"
#include "config/app_config.h"
#include "effects/define_effect.h"
#include "engine_client/timeline_editor.h"
#include "ui/export/export_encode_driver.h"
#include "ui/export/export_follower.h"
#include "win/video_surface.h"

namespace {
using namespace vs::bench;

constexpr int kExportWidth = 640, kExportHeight = 480;
constexpr double kLimitSeconds = 300;

std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

struct Run {
  bool ok = false;
  double seconds = 0;
  int moves = 0;
  std::uint64_t pictures = 0;
  std::string failure;
};

// One export as the progress page runs it (its timer cadence included).
Run WizardExport(const CAppConfig& config, bool follow) {
  Run r;
  const auto start = Clock::now();
  std::shared_ptr<vs::VideoSurface> surface;
  HWND window = follow ? vs::CreateDetachedVideoSurface(&surface) : nullptr;
  std::unique_ptr<CTimelineEditor> preview;
  std::unique_ptr<ExportFollower> follower;
  if (follow) {
    preview = std::make_unique<CTimelineEditor>();
    preview->m_nOutputKind = OUTPUT_SILENT_PREVIEW;
    preview->m_hVideoWnd = window;
    preview->m_nOutputWidth = 320;
    preview->m_nOutputHeight = 240;
    if (preview->BuildTimeline() != 1) {
      r.failure = "the follower could not be built";
      return r;
    }
    follower = std::make_unique<ExportFollower>(*preview);
    follower->Start();
  }
  CTimelineEditor encoder;
  ExportEncodeDriver driver(encoder);
  if (!driver.Start(config)) {
    r.failure = driver.Error();
    return r;
  }
  while (driver.Tick(NowSeconds()) != ExportEncodeDriver::State::Done &&
         driver.GetState() != ExportEncodeDriver::State::Failed && SecondsSince(start) < kLimitSeconds) {
    if (follower) follower->Follow(driver.Position(), std::max(driver.Duration(), 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(driver.GetState() == ExportEncodeDriver::State::Starting ? 100 : 200));
  }
  if (follower) {
    follower->End();
    r.moves = follower->Moves();
    preview->Stop();
    r.pictures = surface->PresentedCount();
  }
  r.seconds = SecondsSince(start);
  r.ok = driver.GetState() == ExportEncodeDriver::State::Done;
  if (!r.ok) r.failure = driver.Error().empty() ? "the export did not finish" : driver.Error();
  return r;
}

void Keep(double& best, double seconds) { best = best == 0 ? seconds : std::min(best, seconds); }

}  // namespace

int main(int argc, char** argv) {
  const char* usage = "[rounds]\n  The wizard's export road (with and without the follower) against one ffmpeg command.\n";
  const std::vector<std::string> operands = Operands(argc, argv, usage, 1);
  const int rounds = operands.empty() ? 3 : std::max(1, std::atoi(operands[0].c_str()));
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  EditorBenchSession session;
  if (!session.Start()) return 1;
  CAppConfig& config = session.config;
  CDefineEffect& effects = session.effects;
  std::printf("%d cores usable, load average %s\n", UsableCores(), LoadAverage().c_str());
  WarnWhenBusy();

  ScratchFolder folder("vs-export-wizard-bench");
  if (!folder.Valid()) return 1;
  const std::vector<std::string> files = MakeReferenceClips(folder.Path());
  if (files.empty() || !MakeReferenceModelProject(files, effects)) {
    std::fprintf(stderr, "the reference project could not be made\n");
    return 1;
  }
  // MP4, 640 * 480, 30.000, 3 s, 2000k, 128k.
  config.m_nExportCodec = 1;
  config.m_nExportSize = 7;
  config.m_nExportFrameRate = 5;
  config.m_nExportKeyInterval = 0;
  config.m_nExportVideoRate = 4;
  config.m_nExportAudioRate = 4;
  const Caption caption{"Vistrel benchmark", 48, kWidth / 2, kHeight - 120};
  const std::string ffmpeg_out = folder.File("ffmpeg.mp4");
  ProjectShape shape;
  shape.width = kExportWidth;
  shape.height = kExportHeight;
  std::printf("reference project: %d clips of %.0f s at %dx%d, %d crossfades, a caption; exported to MP4 %dx%d at "
              "2000 kbit/s, AAC 128 kbit/s; %d alternating rounds\n",
              kClipCount, kClipMs / 1000.0, kWidth, kHeight, kClipCount - 1, kExportWidth, kExportHeight, rounds);

  double with_best = 0, without_best = 0, ffmpeg_best = 0;
  bool ok = true;
  for (int round = 1; round <= rounds && ok; ++round) {
    std::printf("round %d, load average %s\n", round, LoadAverage().c_str());
    for (bool follow : {true, false}) {
      config.m_strExportPath = folder.File(follow ? "wizard_follow.mp4" : "wizard.mp4");
      std::filesystem::remove(config.m_strExportPath);
      const Run r = WizardExport(config, follow);
      if (!r.ok) {
        std::printf("  wizard %s the follower: FAILED: %s\n", follow ? "with" : "without", r.failure.c_str());
        ok = false;
        break;
      }
      std::printf("  wizard %s the follower: %.2f s", follow ? "with" : "without", r.seconds);
      if (follow) std::printf(" (preview moved %d times, %llu pictures shown)", r.moves, static_cast<unsigned long long>(r.pictures));
      std::printf("; %s\n", Probe(config.m_strExportPath).Describe().c_str());
      Keep(follow ? with_best : without_best, r.seconds);
    }
    if (!ok) break;
    std::filesystem::remove(ffmpeg_out);
    TimedRun run = RunTimed(FfmpegReferenceCommand(files, caption, ffmpeg_out, shape));
    std::printf("  ffmpeg: %s%.2f s; %s\n", run.ok ? "" : "FAILED ", run.seconds, Probe(ffmpeg_out).Describe().c_str());
    if (!run.ok) std::printf("%s\n", run.output.c_str());
    ok = run.ok;
    if (ok) Keep(ffmpeg_best, run.seconds);
  }
  if (!ok) return 1;
  const double follower_cost = with_best / without_best, road = with_best / ffmpeg_best;
  std::printf("best: with the follower %.2f s, without %.2f s, ffmpeg %.2f s\n", with_best, without_best, ffmpeg_best);
  std::printf("the follower's cost: %.2f x (goal at most 1.10): %s\n", follower_cost, follower_cost <= 1.10 ? "met" : "not met");
  std::printf("the wizard's road against ffmpeg: %.2f x (goal at most 1.15): %s\n", road, road <= 1.15 ? "met" : "not met");
  const std::string load = LoadAverage();
  const bool busy = load != "unknown" && std::stod(load) > UsableCores() / 4.0;
  std::printf("load average now %s%s\n", load.c_str(), busy ? ": the machine was busy, so the ratios say little" : "");
  return 0;
}
