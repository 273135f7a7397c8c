// Preview of a 1280x720 30 fps project through the engine's timeline
// interface: the reference project's three clips and crossfades with two
// caption overlays, built with PreviewMode 1 and played into a headless video
// surface exactly as the editor's preview panel sets it up (InitEncoding with
// no file, SetTimeline, SetPreview, SetVideoWnd, SetVidWndPosition, Run).
// Prints the frames presented per second over the whole timeline and the
// frames dropped (duration x 30 - presented).
//
// Goal: real time without drops on two cores. The program pins itself (and
// so every thread the engine starts) to the first two cores it may use
// before anything else runs; --all-cores leaves it on all of them. Prints the
// load average before and after, and warns when the machine is busy.
// Sound goes to SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench_programs.h"
#include "com/bstr.h"
#include "editor_client.h"
#include "reference_project.h"
#include "win/video_surface.h"

namespace {
using namespace vs::bench;

constexpr long kOutputBuffering = 30;
constexpr int kPollMs = 5;
constexpr double kPlayLimitSeconds = 60;

const std::vector<Caption> kCaptions{{"Vistrel preview", 56, kWidth / 2, 110},
                                     {"two overlays at 30 fps", 40, kWidth / 2, kHeight - 110}};

struct PreviewResult {
  double seconds = 0;      // Run to the end of the timeline
  double first_frame = 0;  // Run to the first frame presented
  double last_frame = 0;   // Run to the last frame presented
  long duration = 0;       // ms, as the engine reports it
  std::uint64_t presented = 0;
  std::vector<int> per_second;  // frames presented in each wall-clock second after the first frame
  int width = 0, height = 0;     // of the last frame presented
};

bool PlayThroughEngine(EditorClient& editor, const std::vector<std::string>& clips, PreviewResult* result) {
  INT r = 0;
  if (!editor.Check("InitSetting", editor->InitSetting(&r), &r)) return false;
  editor->put_PreviewMode(1);
  vs::Bstr no_file(u"");
  if (!editor.Check("InitEncoding", editor->InitEncoding(no_file.Get(), kFrameRate, kWidth, kHeight, 44100, 2, 16,
                                                         kOutputBuffering, &r),
                    &r))
    return false;
  if (!DescribeProject(editor, clips, kCaptions)) return false;
  if (!editor.Check("SetTimeline", editor->SetTimeline(&r), &r)) return false;
  if (!editor.Check("SetPreview", editor->SetPreview(&r), &r)) return false;
  std::shared_ptr<vs::VideoSurface> surface;
  const HWND window = vs::CreateDetachedVideoSurface(&surface);
  const LONG handle = static_cast<LONG>(reinterpret_cast<std::uintptr_t>(window));
  if (!editor.Check("SetVideoWnd", editor->SetVideoWnd(handle, &r), &r)) return false;
  if (!editor.Check("SetVidWndPosition", editor->SetVidWndPosition(0, 0, kWidth, kHeight, &r), &r)) return false;
  LONG duration = 0;
  editor->get_Duration(&duration);
  if (!editor.Expect("get_Duration: " + std::to_string(duration) + " ms", duration > 0)) return false;

  const std::uint64_t before = surface->PresentedCount();
  const auto start = Clock::now();
  if (!editor.Check("Run", editor->Run(&r), &r)) return false;
  LONG position = 0;
  bool moved = false, ended = false;
  std::uint64_t seen = before;
  while (!ended && SecondsSince(start) < kPlayLimitSeconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    editor->get_CurrentPosition(&position);
    ended = position >= duration || (moved && position == 0);
    moved = moved || position > 0;
    const std::uint64_t now = surface->PresentedCount();
    if (now != seen) {
      const double at = SecondsSince(start);
      if (seen == before) result->first_frame = at;
      result->last_frame = at;
      const std::size_t second = static_cast<std::size_t>(at - result->first_frame);
      if (result->per_second.size() <= second) result->per_second.resize(second + 1);
      result->per_second[second] += static_cast<int>(now - seen);
      seen = now;
    }
  }
  result->seconds = SecondsSince(start);
  result->presented = surface->PresentedCount() - before;
  if (auto latest = surface->Latest()) {
    result->width = latest->width;
    result->height = latest->height;
  }
  result->duration = duration;
  editor->Stop(&r);
  editor->ReleaseTimeline(&r);
  vs::DetachVideoSurface(window);
  return editor.Expect("get_CurrentPosition: " + std::to_string(position) + " ms of the duration's " +
                           std::to_string(duration) + " ms after " + std::to_string(int(kPlayLimitSeconds)) + " s",
                       ended);
}

// Narrows this process to the first `cores` cores of its affinity mask;
// threads started later inherit it. False when it cannot.
bool PinToCores(int cores) {
  cpu_set_t usable, pinned;
  CPU_ZERO(&usable);
  CPU_ZERO(&pinned);
  if (sched_getaffinity(0, sizeof usable, &usable) != 0) return false;
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
    if (CPU_ISSET(cpu, &usable)) {
      CPU_SET(cpu, &pinned);
      ++taken;
    }
  return CPU_COUNT(&pinned) == cores && sched_setaffinity(0, sizeof pinned, &pinned) == 0;
}
}  // namespace

int main(int argc, char** argv) {
  constexpr int kGoalCores = 2;
  bool all_cores = false;
  std::vector<char*> args{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--all-cores")
      all_cores = true;
    else
      args.push_back(argv[i]);
  }
  vs::bench::Operands(int(args.size()), args.data(),
                      "[--all-cores]\n  Previews the reference project through the engine into a video window, pinned\n"
                      "  to two cores unless --all-cores, and counts the frames shown and dropped.\n",
                      0);
  if (!all_cores && !PinToCores(kGoalCores)) {
    std::printf("could not pin the program to %d cores\n", kGoalCores);
    return 1;
  }
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (!driver || !*driver) setenv("SDL_AUDIODRIVER", "dummy", 1);  // a driver the caller chose stays
  vs::bench::ScratchFolder folder("vs-engine-preview-bench");
  if (!folder.Valid()) return 1;
  const std::vector<std::string> clips = MakeReferenceClips(folder.Path());
  if (clips.empty()) return 1;
  std::printf("preview: %d clips at %dx%d %.0f fps, %d crossfades, %zu caption overlays, %.0f s; %d cores usable\n",
              kClipCount, kWidth, kHeight, kFrameRate, kClipCount - 1, kCaptions.size(), kProjectMs / 1000.0, UsableCores());
  std::printf("load average %s\n", LoadAverage().c_str());
  WarnWhenBusy();

  EditorClient editor;
  PreviewResult result;
  const bool ok = editor.Start() && PlayThroughEngine(editor, clips, &result);
  editor.Release();
  if (!ok) {
    std::printf("engine preview: FAILED at %s\n", editor.Failure().c_str());
    return 2;
  }
  const long expected = static_cast<long>(result.duration / 1000.0 * kFrameRate + 0.5);
  const long dropped = std::max(0L, expected - static_cast<long>(result.presented));
  const double fps = result.presented / result.seconds;
  const double span = result.last_frame - result.first_frame;
  const double steady = span > 0 ? (result.presented - 1) / span : 0;
  std::printf("played %.2f s of timeline in %.2f s wall time; first frame after %.2f s, last after %.2f s\n",
              result.duration / 1000.0, result.seconds, result.first_frame, result.last_frame);
  std::printf("frames presented: %llu of %ld; %.1f per second of wall time, %.1f per second from first to last; dropped: %ld\n",
              static_cast<unsigned long long>(result.presented), expected, fps, steady, dropped);
  std::printf("frame size presented: %dx%d\n", result.width, result.height);
  std::printf("presented in each second from the first frame:");
  for (int n : result.per_second) std::printf(" %d", n);
  std::printf("\n");
  // Real time once the first frame is up (the start-up before it is printed
  // above): the frames take no more than 5 % longer than the timeline.
  const bool real_time = span + 1.0 / kFrameRate <= result.duration / 1000.0 * 1.05;
  std::printf("goal (real time at %.0f fps without drops on two cores): %s\n", kFrameRate,
              all_cores ? "not judged (all cores)" : dropped == 0 && real_time ? "met" : "not met");
  std::printf("load average %s after the run\n", LoadAverage().c_str());
  WarnWhenBusy();
  return 0;
}
