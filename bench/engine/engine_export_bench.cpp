// End-to-end export of the reference project (three 720p H.264 clips of 4 s,
// two 1 s crossfades, a caption) to MP4 through the engine's timeline
// interface, driven exactly as the editor's engine client drives an export:
// settings, InitEncoding, the description, SetTimeline, SetMP4Encoding, Run,
// then polling the position against the duration until the end, and Stop.
// The same composition is then made by one ffmpeg command (xfade, acrossfade,
// drawtext, libx264 + AAC at the same rates, key-frame interval, encoder
// preset and size) and, when installed, by melt. Prints the wall times and
// the ratios; goals: engine at most 1.25 x ffmpeg, and faster than melt.
// An optional argument names a folder that keeps the written files to look at.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/run_program.h"
#include "bench_support.h"
#include "bench_programs.h"
#include "com/bstr.h"
#include "editor_client.h"
#include "reference_project.h"

namespace {
using namespace vs::bench;

constexpr long kOutputBuffering = 30;
constexpr int kPollMs = 5;
constexpr double kEncodeLimitSeconds = 40;
constexpr int kRounds = 2;  // each side runs twice, alternating with the others; its faster run counts

const Caption kCaption{"Vistrel benchmark", 48, kWidth / 2, kHeight - 120};

struct EngineTimes {
  double total = 0;  // InitSetting to the return of Stop
  double build = 0;  // SetTimeline and SetMP4Encoding
};

// Polls as the export page does: until the position reaches the duration,
// or comes back to 0 after moving. False (recorded) when it never gets there.
bool WaitForEnd(EditorClient& editor) {
  LONG duration = 0, position = 0;
  bool moved = false;
  const auto start = Clock::now();
  for (;;) {
    editor->get_Duration(&duration);
    editor->get_CurrentPosition(&position);
    if (duration > 0 && position >= duration) return true;
    if (moved && position == 0) return true;
    moved = moved || position > 0;
    if (SecondsSince(start) > kEncodeLimitSeconds) {
      return editor.Expect("get_CurrentPosition: " + std::to_string(position) + " ms of the duration's " +
                               std::to_string(duration) + " ms after " + std::to_string(int(kEncodeLimitSeconds)) + " s",
                           false);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
}

bool ExportThroughEngine(EditorClient& editor, const std::vector<std::string>& clips, const std::string& out,
                         EngineTimes* times) {
  INT r = 0;
  const auto start = Clock::now();
  if (!editor.Check("InitSetting", editor->InitSetting(&r), &r)) return false;
  editor->put_PreviewMode(0);
  editor->put_VideoKBitrate(kVideoKBitrate);
  editor->put_AudioKBitrate(kAudioKBitrate);
  editor->put_SecondsPerKeyframe(kSecondsPerKeyframe);
  vs::Bstr h264(u"H264");
  if (!editor.Check("SetVideoEncoder(H264)", editor->SetVideoEncoder(h264.Get(), &r), &r)) return false;
  vs::Bstr path(out);
  if (!editor.Check("InitEncoding",
                    editor->InitEncoding(path.Get(), kFrameRate, kWidth, kHeight, kSampleRate, 2, 16, kOutputBuffering, &r),
                    &r))
    return false;
  if (!DescribeProject(editor, clips, {kCaption})) return false;
  const auto build = Clock::now();
  if (!editor.Check("SetTimeline", editor->SetTimeline(&r), &r)) return false;
  if (!editor.Check("SetMP4Encoding", editor->SetMP4Encoding(&r), &r)) return false;
  times->build = SecondsSince(build);
  if (!editor.Check("Run", editor->Run(&r), &r)) return false;
  const bool ended = WaitForEnd(editor);
  const HRESULT stopped = editor->Stop(&r);
  times->total = SecondsSince(start);
  if (!ended || !editor.Check("Stop", stopped, &r)) return false;
  editor->ReleaseTimeline(&r);
  return true;
}

// The same composition with melt: dissolves with audio mixing between the
// clips, a text filter on the track, the same encoder settings.
std::vector<std::string> MeltCommand(const std::vector<std::string>& clips, const std::string& out) {
  const std::string frames = std::to_string(int(kClipMs / 1000.0 * kFrameRate) - 1);
  const std::string mix = std::to_string(int(kCrossfadeMs / 1000.0 * kFrameRate));
  std::vector<std::string> argv{"melt", "-silent"};
  for (int j = 0; j < kClipCount; ++j) {
    argv.insert(argv.end(), {clips[j], "in=0", "out=" + frames});
    if (j > 0) argv.insert(argv.end(), {"-mix", mix, "-mixer", "luma", "-mixer", "mix:-1"});
  }
  const int threads = UsableCores();
  argv.insert(argv.end(),
              {"-filter", "dynamictext:" + kCaption.text, "family=Arial", "size=" + std::to_string(kCaption.font_size),
               "fgcolour=white", "halign=centre", "valign=bottom", "-consumer", "avformat:" + out, "vcodec=libx264",
               "preset=veryfast", "tune=zerolatency", "vprofile=main", "bf=0",
               "g=" + std::to_string(int(kSecondsPerKeyframe * kFrameRate)), "vb=" + std::to_string(kVideoKBitrate) + "k",
               "acodec=aac", "ab=" + std::to_string(kAudioKBitrate) + "k", "width=" + std::to_string(kWidth),
               "height=" + std::to_string(kHeight), "frame_rate_num=30", "frame_rate_den=1",
               "frequency=" + std::to_string(kSampleRate), "channels=2", "real_time=-" + std::to_string(threads)});
  return argv;
}

void PrintProbe(const char* who, const std::string& file, bool check) {
  ProbedFile probed = Probe(file);
  std::printf("%s output: %s\n", who, probed.Describe().c_str());
  if (!check) return;
  const bool good = probed.ok && probed.duration > kProjectMs / 1000.0 - 0.2 && probed.duration < kProjectMs / 1000.0 + 0.2 &&
                    probed.width == kWidth && probed.height == kHeight && probed.video_codec == "h264" &&
                    probed.audio_codec == "aac";
  std::printf("%s output check (%.0f s, %dx%d, h264+aac): %s\n", who, kProjectMs / 1000.0, kWidth, kHeight,
              good ? "ok" : "FAILED");
}

// Best time of one side over the rounds; a side that fails once is out.
struct Side {
  const char* name;
  bool ok = true;
  double best = 0;
  void Record(bool succeeded, double seconds, const std::string& failure) {
    if (!succeeded) {
      ok = false;
      std::printf("  %s: FAILED: %s\n", name, failure.c_str());
      return;
    }
    std::printf("  %s: %.2f s\n", name, seconds);
    best = best == 0 ? seconds : std::min(best, seconds);
  }
};

void PrintRatio(const Side& engine, const Side& other, double goal, bool inclusive) {
  if (!engine.ok || !other.ok) return;
  const double ratio = engine.best / other.best;
  const bool met = inclusive ? ratio <= goal : ratio < goal;
  std::printf("ratio engine/%s: %.2f (goal %s %.2f): %s\n", other.name, ratio, inclusive ? "at most" : "below", goal,
              met ? "met" : "not met");
}
}  // namespace

int main(int argc, char** argv) {
  const auto operands = vs::bench::Operands(
      argc, argv,
      "[folder]\n  Exports the reference project to MP4 through the engine, against ffmpeg (and melt\n"
      "  when installed); copies the three outputs into folder when one is named.\n",
      1);
  vs::bench::ScratchFolder folder("vs-engine-export-bench");
  if (!folder.Valid()) return 1;
  const std::vector<std::string> clips = MakeReferenceClips(folder.Path());
  if (clips.empty()) return 1;
  std::printf("reference project: %d clips of %.0f s at %dx%d %.0f fps, %d crossfades of %.0f s, one caption; %.0f s\n",
              kClipCount, kClipMs / 1000.0, kWidth, kHeight, kFrameRate, kClipCount - 1, kCrossfadeMs / 1000.0,
              kProjectMs / 1000.0);
  std::printf("settings: H.264 %ld kbit/s, AAC %ld kbit/s, key frame every %ld s; best of %d alternating rounds; %d cores "
              "usable, load average %s\n",
              kVideoKBitrate, kAudioKBitrate, kSecondsPerKeyframe, kRounds, UsableCores(), LoadAverage().c_str());

  EditorClient editor;
  Side engine{"engine (timeline interface)"}, ffmpeg{"ffmpeg"}, melt{"melt"};
  engine.ok = editor.Start();
  if (!engine.ok) std::printf("  %s: FAILED: %s\n", engine.name, editor.Failure().c_str());
  melt.ok = OnPath("melt");
  if (!melt.ok) std::printf("melt: not installed, skipped\n");
  const std::string engine_out = folder.File("engine.mp4"), ffmpeg_out = folder.File("ffmpeg.mp4"),
                    melt_out = folder.File("melt.mp4");
  double build = 0;
  for (int round = 1; round <= kRounds; ++round) {
    std::printf("round %d\n", round);
    if (engine.ok) {
      EngineTimes t;
      const bool exported = ExportThroughEngine(editor, clips, engine_out, &t);
      engine.Record(exported, t.total, editor.Failure());
      build = t.build;
    }
    if (ffmpeg.ok) {
      TimedRun run = RunTimed(FfmpegReferenceCommand(clips, kCaption, ffmpeg_out));
      ffmpeg.Record(run.ok, run.seconds, run.output);
    }
    if (melt.ok) {
      TimedRun run = RunTimed(MeltCommand(clips, melt_out));
      melt.Record(run.ok, run.seconds, run.output);
    }
  }
  editor.Release();

  if (engine.ok) {
    std::printf("engine: best %.2f s (SetTimeline + SetMP4Encoding took %.2f s of it)\n", engine.best, build);
    PrintProbe("engine", engine_out, true);
  }
  if (ffmpeg.ok) {
    std::printf("ffmpeg: best %.2f s\n", ffmpeg.best);
    PrintProbe("ffmpeg", ffmpeg_out, false);
  }
  if (melt.ok) {
    std::printf("melt: best %.2f s\n", melt.best);
    PrintProbe("melt", melt_out, false);
  }
  PrintRatio(engine, ffmpeg, 1.25, true);
  PrintRatio(engine, melt, 1.0, false);
  if (!operands.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(operands[0], ec);
    for (const std::string& file : {engine_out, ffmpeg_out, melt_out})
      if (std::filesystem::exists(file))
        std::filesystem::copy_file(file, operands[0] + "/" + std::filesystem::path(file).filename().string(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
  }
  return engine.ok ? 0 : 2;
}
