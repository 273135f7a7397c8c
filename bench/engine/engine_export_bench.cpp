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
#include "base/temp_folder.h"
#include "bench_programs.h"
#include "com/bstr.h"
#include "editor_client.h"
#include "reference_project.h"

namespace {
using namespace vs::bench;

constexpr long kVideoKBitrate = 2000;
constexpr long kAudioKBitrate = 128;
constexpr long kSecondsPerKeyframe = 1;
constexpr long kOutputBuffering = 30;
constexpr int kSampleRate = 44100;
constexpr int kPollMs = 5;
constexpr double kEncodeLimitSeconds = 120;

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
      editor.Check("get_CurrentPosition (position " + std::to_string(position) + " ms of duration " +
                       std::to_string(duration) + " ms after " + std::to_string(int(kEncodeLimitSeconds)) + " s)",
                   S_OK, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
}

bool ExportThroughEngine(EditorClient& editor, const std::vector<std::string>& clips, const std::string& out,
                         EngineTimes* times) {
  INT r = 0;
  const auto start = Clock::now();
  if (!editor.Check("InitSetting", editor->InitSetting(&r), r)) return false;
  editor->put_PreviewMode(0);
  editor->put_VideoKBitrate(kVideoKBitrate);
  editor->put_AudioKBitrate(kAudioKBitrate);
  editor->put_SecondsPerKeyframe(kSecondsPerKeyframe);
  vs::Bstr h264(u"H264");
  if (!editor.Check("SetVideoEncoder(H264)", editor->SetVideoEncoder(h264.Get(), &r), r)) return false;
  vs::Bstr path(out);
  if (!editor.Check("InitEncoding",
                    editor->InitEncoding(path.Get(), kFrameRate, kWidth, kHeight, kSampleRate, 2, 16, kOutputBuffering, &r),
                    r))
    return false;
  if (!DescribeProject(editor, clips, {kCaption})) return false;
  const auto build = Clock::now();
  if (!editor.Check("SetTimeline", editor->SetTimeline(&r), r)) return false;
  if (!editor.Check("SetMP4Encoding", editor->SetMP4Encoding(&r), r)) return false;
  times->build = SecondsSince(build);
  if (!editor.Check("Run", editor->Run(&r), r)) return false;
  const bool ended = WaitForEnd(editor);
  editor->Stop(&r);
  times->total = SecondsSince(start);
  if (!ended) return false;
  if (!editor.Check("Stop", S_OK, r)) return false;
  editor->ReleaseTimeline(&r);
  return true;
}

std::string FontFile() {
  vs::ProgramResult r = vs::RunProgram({"fc-match", "-f", "%{file}", "Arial"});
  return r.exit_code == 0 ? r.output : "";
}

// The same composition as one ffmpeg filter graph.
std::vector<std::string> FfmpegCommand(const std::vector<std::string>& clips, const std::string& out) {
  const double fade = kCrossfadeMs / 1000.0;
  std::string graph;
  char step[160];
  std::string last = "0:v";
  for (int j = 1; j < kClipCount; ++j) {
    std::snprintf(step, sizeof step, "[%s][%d:v]xfade=transition=fade:duration=%g:offset=%g[v%d];", last.c_str(), j, fade,
                  (kClipStepMs * j) / 1000.0, j);
    graph += step;
    std::snprintf(step, sizeof step, "v%d", j);
    last = step;
  }
  std::snprintf(step, sizeof step, "]drawtext=fontsize=%ld:fontcolor=white:x=%ld-text_w/2:y=%ld-text_h/2:fontfile='",
                kCaption.font_size, kCaption.centre_x, kCaption.centre_y);
  graph.append("[").append(last).append(step).append(FontFile());
  graph.append("':text='").append(kCaption.text).append("',format=yuv420p[v];");
  last = "0:a";
  for (int j = 1; j < kClipCount; ++j) {
    std::snprintf(step, sizeof step, "[%s][%d:a]acrossfade=d=%g[a%d]%s", last.c_str(), j, fade, j,
                  j + 1 < kClipCount ? ";" : "");
    graph += step;
    std::snprintf(step, sizeof step, "a%d", j);
    last = step;
  }
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  for (const auto& clip : clips) argv.insert(argv.end(), {"-i", clip});
  const std::string gop = std::to_string(int(kSecondsPerKeyframe * kFrameRate));
  argv.insert(argv.end(), {"-filter_complex", graph, "-map", "[v]", "-map", "[" + last + "]", "-s",
                           std::to_string(kWidth) + "x" + std::to_string(kHeight), "-r", "30", "-c:v", "libx264",
                           "-preset", "veryfast", "-tune", "zerolatency", "-profile:v", "main", "-bf", "0", "-g", gop,
                           "-b:v", std::to_string(kVideoKBitrate) + "k", "-c:a", "aac", "-b:a",
                           std::to_string(kAudioKBitrate) + "k", "-ar", std::to_string(kSampleRate), "-ac", "2", out});
  return argv;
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
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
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
}  // namespace

int main(int argc, char** argv) {
  vs::TempFolder folder("vs-engine-export-bench");
  if (!folder.Valid()) return 1;
  const std::vector<std::string> clips = MakeReferenceClips(folder.Path());
  if (clips.empty()) return 1;
  std::printf("reference project: %d clips of %.0f s at %dx%d %.0f fps, %d crossfades of %.0f s, one caption; %.0f s\n",
              kClipCount, kClipMs / 1000.0, kWidth, kHeight, kFrameRate, kClipCount - 1, kCrossfadeMs / 1000.0,
              kProjectMs / 1000.0);
  std::printf("settings: H.264 %ld kbit/s, AAC %ld kbit/s, key frame every %ld s\n", kVideoKBitrate, kAudioKBitrate,
              kSecondsPerKeyframe);

  EditorClient editor;
  EngineTimes engine;
  const std::string engine_out = folder.File("engine.mp4");
  const bool engine_ok = editor.Start() && ExportThroughEngine(editor, clips, engine_out, &engine);
  editor.Release();
  if (engine_ok) {
    std::printf("engine (timeline interface): %.2f s (of which SetTimeline + SetMP4Encoding %.2f s)\n", engine.total,
                engine.build);
    PrintProbe("engine", engine_out, true);
  } else {
    std::printf("engine (timeline interface): FAILED at %s\n", editor.Failure().c_str());
  }

  const std::string ffmpeg_out = folder.File("ffmpeg.mp4");
  TimedRun ffmpeg = RunTimed(FfmpegCommand(clips, ffmpeg_out));
  if (ffmpeg.ok) {
    std::printf("ffmpeg filter_complex: %.2f s\n", ffmpeg.seconds);
    PrintProbe("ffmpeg", ffmpeg_out, false);
  } else {
    std::printf("ffmpeg filter_complex: FAILED: %s\n", ffmpeg.output.c_str());
  }

  TimedRun melt;
  if (OnPath("melt")) {
    const std::string melt_out = folder.File("melt.mp4");
    melt = RunTimed(MeltCommand(clips, melt_out));
    if (melt.ok) {
      std::printf("melt: %.2f s\n", melt.seconds);
      PrintProbe("melt", melt_out, false);
    } else {
      std::printf("melt: FAILED: %s\n", melt.output.c_str());
    }
  } else {
    std::printf("melt: not installed, skipped\n");
  }

  if (engine_ok && ffmpeg.ok) {
    const double ratio = engine.total / ffmpeg.seconds;
    std::printf("ratio engine/ffmpeg: %.2f (goal at most 1.25): %s\n", ratio, ratio <= 1.25 ? "met" : "not met");
  }
  if (engine_ok && melt.ok) {
    const double ratio = engine.total / melt.seconds;
    std::printf("ratio engine/melt: %.2f (goal below 1.00): %s\n", ratio, ratio < 1.0 ? "met" : "not met");
  }
  if (argc > 1) {
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    for (const char* name : {"engine.mp4", "ffmpeg.mp4", "melt.mp4"})
      if (std::filesystem::exists(folder.File(name)))
        std::filesystem::copy_file(folder.File(name), std::string(argv[1]) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
  }
  return engine_ok ? 0 : 2;
}
