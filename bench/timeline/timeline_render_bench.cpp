// Renders a 10-second 1280x720 30 fps timeline of three generated H.264
// clips with two one-second crossfades into a null sink, then does the same
// with ffmpeg's xfade filter to -f null, and prints the ratio of wall times.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "com/ptr.h"
#include "des/amtimeline.h"
#include "des/registration.h"
#include "des/render_engine.h"
#include "des/testing/raw_render.h"
#include "dshow/media_type.h"
#include "dxt/builtin/builtin_clsids.h"

namespace {

using Clock = std::chrono::steady_clock;

// The command goes through the shell, which is why the callers put the clip paths in quotes. A
// command that cannot be run counts as a failure too.
bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Reference time counts units of 100 ns, so 3 s becomes 30,000,000. Adding 0.5 before the cast
// rounds to the nearest unit; this holds for times of zero or more.
REFERENCE_TIME Units(double seconds) { return REFERENCE_TIME(seconds * 1e7 + 0.5); }

ComPtr<IAMTimelineObj> Node(IAMTimeline* t, TIMELINE_MAJOR_TYPE type) {
  ComPtr<IAMTimelineObj> n;
  t->CreateEmptyNode(n.Put(), type);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Renders a 10-second 720p timeline with two crossfades, against ffmpeg's xfade.\n", 0);
  vs::bench::ScratchFolder scratch("vs-timeline-bench");
  if (!scratch.Valid()) return 1;
  const std::filesystem::path dir = scratch.Path();
  // Has to be set before the classes are registered below, so that the registration already sees
  // the scratch path.
  setenv("VISTREL_REGISTRY", (dir / "registry").c_str(), 1);
  const char* patterns[] = {"testsrc2", "smptehdbars", "rgbtestsrc"};
  std::string clips[3];
  for (int i = 0; i < 3; ++i) {
    clips[i] = (dir / ("clip" + std::to_string(i) + ".mp4")).string();
    // Each clip has 4 s at 30 fps, which is 120 frames, just the length that one source fills on
    // the timeline.
    if (!Run("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i " + std::string(patterns[i]) +
             "=s=1280x720:r=30:d=4 -c:v libx264 -preset veryfast -pix_fmt yuv420p '" + clips[i] + "'")) {
      std::fprintf(stderr, "cannot make the test clips with ffmpeg\n");
      return 1;
    }
  }

  vs::des::RegisterEditingServicesClasses();
  ComPtr<IAMTimeline> timeline;
  vs::des::CAMTimeline::Create(timeline.Put());
  auto group = Node(timeline.Get(), TIMELINE_MAJOR_TYPE_GROUP);
  // The frame duration of 333333 units of 100 ns is one thirtieth of a second and matches the
  // output rate set below.
  CMediaType mt = MakeVideoType(MEDIASUBTYPE_RGB24, 1280, 720, 333333);
  group.As<IAMTimelineGroup>()->SetMediaType(&mt);
  group.As<IAMTimelineGroup>()->SetOutputFPS(30.0);
  timeline->AddGroup(group.Get());
  // Clip i on track i from 3i to 3i + 4 s; tracks 1 and 2 fade in over their first second.
  for (int i = 0; i < 3; ++i) {
    auto track = Node(timeline.Get(), TIMELINE_MAJOR_TYPE_TRACK);
    // Priority -1 appends the track after the existing ones, so track i gets priority i and each
    // later clip lies over the one before.
    group.As<IAMTimelineComp>()->VTrackInsBefore(track.Get(), -1);
    auto src = Node(timeline.Get(), TIMELINE_MAJOR_TYPE_SOURCE);
    // The clips cover 0 to 4 s, 3 to 7 s and 6 to 10 s. Neighbours overlap by one second, which
    // gives the fades two pictures to mix, and the whole lasts 10 s.
    src->SetStartStop(Units(3.0 * i), Units(3.0 * i + 4));
    // The media span is as long as the timeline span, so the clip plays at normal speed.
    src.As<IAMTimelineSrc>()->SetMediaTimes(0, Units(4));
    vs::Bstr name(clips[i]);
    src.As<IAMTimelineSrc>()->SetMediaName(name.Get());
    track.As<IAMTimelineTrack>()->SrcAdd(src.Get());
    // The first track has nothing beneath it to fade from.
    if (i > 0) {
      auto fade = Node(timeline.Get(), TIMELINE_MAJOR_TYPE_TRANSITION);
      fade->SetSubObjectGUID(CLSID_DxtFade);
      // Gives 3 to 4 s and 6 to 7 s, the same spans as the xfade offsets 3 and 6 with duration 1
      // in the ffmpeg command; change them together.
      fade->SetStartStop(Units(3.0 * i), Units(3.0 * i + 1));
      track.As<IAMTimelineTransable>()->TransAdd(fade.Get());
    }
  }
  ComPtr<IRenderEngine> engine;
  vs::des::CRenderEngine::Create(engine.Put());
  // The engine needs its timeline before the front end can be built from it. Both steps come
  // before the clock starts, so the figure covers the rendering alone.
  engine->SetTimelineObject(timeline.Get());
  engine->ConnectFrontEnd();
  vs::des::testing::RawRenderResult result;
  const auto t0 = Clock::now();
  HRESULT hr = vs::des::testing::RenderToRawFiles(engine.Get(), "", &result);
  const double ours = std::chrono::duration<double>(Clock::now() - t0).count();
  // Releases the graph before ffmpeg is timed, and before the result is checked, so the failure
  // path is covered as well.
  engine->ScrapIt();
  // A render can return success without having run to its end, so both are checked.
  if (FAILED(hr) || !result.completed) {
    std::fprintf(stderr, "render failed\n");
    return 1;
  }

  // The same cuts and fades with ffmpeg, ending in the same RGB24 frames.
  const std::string ffmpeg = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + clips[0] + "' -i '" +
                             clips[1] + "' -i '" + clips[2] +
                             "' -filter_complex \"[0][1]xfade=transition=fade:duration=1:offset=3[a];"
                             "[a][2]xfade=transition=fade:duration=1:offset=6,format=rgb24\" -f null -";
  // The first xfade yields 4 + 4 - 1 = 7 s, so the second starts at 6 s of that stream and the
  // result lasts 7 + 4 - 1 = 10 s, as on the timeline.
  const auto t1 = Clock::now();
  const bool ok = Run(ffmpeg);
  const double theirs = std::chrono::duration<double>(Clock::now() - t1).count();
  if (!ok) {
    std::fprintf(stderr, "ffmpeg failed\n");
    return 1;
  }
  // A ratio below 1 means that the timeline render was the faster; 10 s at 30 fps makes 300
  // frames.
  std::printf("timeline render: %lld frames in %.3f s; ffmpeg xfade: %.3f s; ratio (ours / ffmpeg): %.2f\n",
              static_cast<long long>(result.units[0]), ours, theirs, ours / theirs);
  return 0;
}
