// Encodes a 10-second 1280x720 30 fps timeline (three generated H.264 clips
// joined by two one-second crossfades, with a tone for sound) to WMV through
// the engine's WMV chain, then the same composition with one ffmpeg command
// to wmv2/wmav2, and prints the ratio of wall times (goal: at most 1.1).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/utf.h"
#include "bench/bench_support.h"
#include "com/ptr.h"
#include "dxt/builtin/builtin_clsids.h"
#include "output/output_chains.h"
#include "timeline/timeline_builder.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr GUID kFade = CLSID_DxtFade;

// True only if the command's exit status is 0, so a missing program counts as a failure as well.
bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }
}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Encodes a 10-second 720p timeline with two crossfades to WMV through the engine's\n"
                      "  chain, against one ffmpeg command.\n",
                      0);
  vs::bench::ScratchFolder scratch("vs-wmv-bench");
  if (!scratch.Valid()) return 1;
  const std::filesystem::path dir = scratch.Path();
  // Set before any engine object is created, so that code reading this variable later finds a path
  // inside the scratch folder.
  setenv("VISTREL_REGISTRY", (dir / "registry").c_str(), 1);
  const char* sources[] = {"testsrc2", "smptehdbars", "rgbtestsrc"};
  std::string clips[3];
  // Each clip lasts 4 seconds. Three of them with two overlaps of one second make 3 x 4 - 2 = 10
  // seconds, the length of the tone.
  for (int i = 0; i < 3; ++i) {
    clips[i] = (dir / ("clip" + std::to_string(i) + ".mp4")).string();
    if (!Run("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i " + std::string(sources[i]) +
             "=s=1280x720:r=30:d=4 -c:v libx264 -preset veryfast -pix_fmt yuv420p '" + clips[i] + "'")) {
      std::fprintf(stderr, "cannot make the test clips with ffmpeg\n");
      return 1;
    }
  }
  const std::string tone = (dir / "tone.wav").string();
  Run("ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=f=440:d=10:r=44100 -ac 2 '" + tone + "'");

  vidrune::CTimelineModel model;
  model.Width = 1280;
  model.Height = 720;
  model.FrameRate = 30.0;
  model.VideoCodec = 1;  // Windows Media Video 8
  model.AudioCodec = 0;
  model.WmAudioFormat = 22;
  // The same video bit rate as the 2000k in the ffmpeg command below; change both together or the
  // comparison is no longer like for like.
  model.VideoBitrate = 2000000;
  const std::string out = (dir / "engine.wmv").string();
  model.SetOutputPath(vs::Utf8ToUtf16(out));
  vidrune::SourceInfo info;
  // Clip i runs from 3000 * i to 3000 * i + 4000 on the timeline: 0 to 4000, 3000 to 7000, 6000 to
  // 10000. Each pair of neighbours shares one second.
  for (int i = 0; i < 3; ++i)
    model.AddSource(vidrune::kVideo, 0, i, i + 1, {0, 4000, 3000 * i, 3000 * i + 4000}, vs::Utf8ToUtf16(clips[i]), info, 0, 2);
  const vidrune::RectSix zero{};
  // The two fades lie exactly on the shared seconds, 3000 to 4000 and 6000 to 7000.
  model.AddTransition(1, 0, 1, 2, 3000, 4000, zero, zero, kFade, u"fade", 0);
  model.AddTransition(2, 0, 2, 2, 6000, 7000, zero, zero, kFade, u"fade", 0);
  model.AddSource(vidrune::kAudio, 0, 0, 4, {0, 10000, 0, 10000}, vs::Utf8ToUtf16(tone), info, 0, 2);

  // The clock starts before the builder exists, so building the graph counts towards the engine's
  // time, as ffmpeg's own start-up counts towards its time.
  auto start = Clock::now();
  {
    vidrune::CTimelineBuilder builder;
    vidrune::COutputChains outputs;
    builder.SetModel(&model);
    IGraphBuilder* graph = nullptr;
    // The order of the tests matters: the graph is fetched only after a successful build, and the
    // output chain is attached only once graph has been filled in. Build and SetupWMVOutput both
    // report success as 1.
    if (builder.Build() != 1 || !builder.GetGraph(&graph) ||
        outputs.SetupWMVOutput(graph, builder.RenderEngine(), vidrune::ComputeEncodeSettings(model)) != 1) {
      std::fprintf(stderr, "the WMV chain could not be built\n");
      return 1;
    }
    ComPtr<IGraphBuilder> held(graph);
    held.As<IMediaControl>()->Run();
    LONG code = 0;
    // Waits at most 600,000 ms, ten minutes. code starts at 0, which is not EC_COMPLETE, so a wait
    // that runs out is reported as a failed encode.
    held.As<IMediaEvent>()->WaitForCompletion(600000, &code);
    // The graph is stopped before the output chain and the builder let go of their parts. The
    // result is checked only after this teardown, so a failed encode goes through it too.
    held.As<IMediaControl>()->Stop();
    outputs.Release();
    builder.ReleaseAll();
    if (code != EC_COMPLETE) {
      std::fprintf(stderr, "the encode did not complete (event %ld)\n", static_cast<long>(code));
      return 1;
    }
  }
  // Read after the block has closed, so the teardown and the destructors are part of the engine's
  // time.
  const double engine = Seconds(start);

  start = Clock::now();
  const std::string reference = (dir / "ffmpeg.wmv").string();
  // The offsets repeat the engine's fades in seconds. The first fade at 3 joins two clips into 4 +
  // 4 - 1 = 7 seconds, and the second at 6 brings that to 7 + 4 - 1 = 10. Input 3 is the tone.
  Run("ffmpeg -nostdin -loglevel error -y -i '" + clips[0] + "' -i '" + clips[1] + "' -i '" + clips[2] + "' -i '" + tone +
      "' -filter_complex \"[0:v][1:v]xfade=transition=fade:duration=1:offset=3[a];"
      "[a][2:v]xfade=transition=fade:duration=1:offset=6,format=yuv420p[v]\" -map \"[v]\" -map 3:a "
      "-c:v wmv2 -b:v 2000k -c:a wmav2 -b:a 64k '" + reference + "'");
  const double ffmpeg = Seconds(start);

  // A ratio above 1 means the engine was slower. A missed goal shows only in this text; the exit
  // status stays 0.
  std::printf("engine WMV encode: %.2f s\nffmpeg wmv2/wmav2: %.2f s\nratio: %.2f (goal at most 1.1)\n", engine, ffmpeg,
              engine / ffmpeg);
  return 0;
}
