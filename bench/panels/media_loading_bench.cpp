// Media loading benchmark: twenty short movies loaded through the loading
// thread to their clips with 105 x 80 thumbnails (the engine registered in
// a private registry, the results taken on a headless user-interface
// thread), against ffmpeg making the same twenty thumbnails one process per
// file. Both sides run alternately, three rounds each. Goal: the loading
// within 1.5 times ffmpeg's time.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "base/paths.h"
#include "base/run_program.h"
#include "bench/bench_support.h"
#include "ctl/controls.h"
#include "engine_client/engine_media_probe.h"
#include "registry/scoped_registry.h"
#include "ui/shell/file_load_thread.h"

namespace {
using Clock = std::chrono::steady_clock;

// Collects what the loader delivers during one round. A new one is made for each round, so the
// counts start at zero, and it is declared before the loader so that it outlives it. The finished
// flag is what ends the modal loop in main.
class Counting : public FileLoadTarget {
 public:
  // A clip counts only when it arrived with its thumbnail; a null clip or one without a thumbnail
  // adds 0. The clip itself is dropped once it has been counted.
  void OnLoadedClip(int, std::unique_ptr<CClipBase> clip) override { clips += clip && clip->GetThumbnail(); }
  void OnLoadedProject(std::unique_ptr<CProjectHandler>) override {}
  void OnProjectLoadFailed(ProjectFileError) override {}
  void OnLoadReport(const MediaLoadReport& report) override { unusable += static_cast<int>(report.unusable.size()); }
  void OnLoadFinished() override { finished = true; }
  int clips = 0, unusable = 0;
  bool finished = false;
};

// Gives back the raw status of system(), so callers may only compare it with 0, which means the
// command ran and succeeded.
int Run(const std::string& command) { return std::system(command.c_str()); }
}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Twenty movies loaded to their thumbnails through the loading thread, against ffmpeg\n"
                      "  making the same thumbnails (goal: within 1.5 times ffmpeg's time).\n",
                      0);
  vs::bench::ScratchFolder dir("vs-loading-bench");
  if (!dir.Valid()) return 1;
  constexpr int kFiles = 20, kRounds = 3;
  std::printf("making %d movies...\n", kFiles);
  std::vector<std::string> files;
  std::string make = "ffmpeg -nostdin -loglevel error -y";
  // Inputs 0 to 19 become the test pictures, and the one sine tone added after them becomes input
  // 20, which is why the audio is mapped by kFiles below.
  for (int i = 0; i < kFiles; ++i) make += " -f lavfi -i testsrc2=size=640x360:rate=25:duration=4";
  make += " -f lavfi -i sine=f=440:d=4";
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(dir.File("movie" + std::to_string(i) + ".mp4"));
    // Each output takes its own picture input and the shared tone: movie3.mp4 gets "-map 3:v -map
    // 20:a". One ffmpeg process thus writes all twenty files.
    make += " -map " + std::to_string(i) + ":v -map " + std::to_string(kFiles) +
            ":a -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac '" + files.back() + "'";
  }
  if (Run(make) != 0) {
    std::fprintf(stderr, "ffmpeg could not make the movies\n");
    return 1;
  }
  // The engine, registered as the program finds it.
  vs::ScopedRegistry registry;
  const std::string program = std::string(VISTREL_PROGRAM_DIR) + "/";
  // Has to come after the scoped registry is made, so that the registration goes there.
  if (vs::RunProgram({program + "vsregister", program + "Vidrune.so"}).exit_code != 0) {
    std::fprintf(stderr, "the engine could not be registered\n");
    return 1;
  }
  vs::SetProgramFolder(program);
  vs::InitUserInterface(vs::CreateHeadlessBackend());

  double ours_total = 0, theirs_total = 0;
  int loaded = 0;
  for (int round = 1; round <= kRounds; ++round) {
    Counting target;
    CFileLoadThread loader(nullptr, &target, [] { return std::make_unique<CEngineMediaProbe>(); }, program, nullptr);
    // Set before Start, so that the measured time holds no deliberate wait.
    loader.m_nStartDelay = 0;
    auto start = Clock::now();
    loader.Start(LOAD_MOVIE, files);
    // Handles this thread's messages until OnLoadFinished has set the flag; the clock is read only
    // after that.
    vs::RunModalLoop([&] { return target.finished; });
    const double ours = std::chrono::duration<double>(Clock::now() - start).count();
    loaded = target.clips;

    start = Clock::now();
    // One process after another, each writing the first frame at 105 x 80. Later rounds overwrite
    // the same pictures, which -y allows.
    for (int i = 0; i < kFiles; ++i)
      if (Run("ffmpeg -nostdin -loglevel error -y -i '" + files[i] + "' -frames:v 1 -s 105x80 '" +
              dir.File("ffmpeg" + std::to_string(i) + ".bmp") + "'") != 0)
        return 1;
    const double theirs = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("round %d: loading %.3f s (%d clips with thumbnails), ffmpeg %.3f s, ratio %.2f\n", round, ours,
                target.clips, theirs, ours / theirs);
    ours_total += ours;
    theirs_total += theirs;
  }
  // If getloadavg fails, the load stays 0 and no busy note is printed.
  double load[1] = {0};
  getloadavg(load, 1);
  // The ratio is taken of the totals, which equals that of the averages: totals of 3.0 s and 2.4 s
  // print as 1.000 and 0.800 with a ratio of 1.25.
  std::printf("twenty files: loading %.3f s, ffmpeg %.3f s on average; ratio %.2f (goal: at most 1.50); "
              "%d of %d loaded; load average %.2f%s\n",
              ours_total / kRounds, theirs_total / kRounds, ours_total / theirs_total, loaded, kFiles, load[0],
              load[0] > 6 ? " (busy machine: the ratio is not to be trusted)" : "");
  // The exit code tells whether the last round brought all twenty clips with thumbnails; missing
  // the time goal does not change it.
  return loaded == kFiles ? 0 : 1;
}
