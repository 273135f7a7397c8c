// End-to-end export of the reference project (three 720p H.264 clips of 4 s,
// two 1 s crossfades of picture and sound, a caption) to MP4 through the
// engine's timeline interface, driven exactly as the editor's engine client
// drives an export: settings, InitEncoding, the description, SetTimeline,
// SetMP4Encoding, Run, then polling the position against the duration until
// the end, and Stop. The same composition is then made by one ffmpeg command
// (xfade, acrossfade, drawtext, libx264 + AAC at the same rates, key-frame
// interval, encoder preset and size) and, when installed, by melt. The
// project runs at 720p and 1080p, with three clips and with twelve (--clips
// C). Each side runs three times (--rounds N), alternating with the others;
// the best run counts, and beside it the median of the rounds' ratios.
// Every side, the engine included, runs as a process of its own started by
// a fresh launcher, so that the peak memory and CPU time
// printed are that side's own (see measured_run.h); the engine's process is
// this program in its --engine-once mode, timed whole (registration and
// start-up included) and by its export alone. Prints wall and CPU time
// (user + system) of each side, the ratios (goals: engine at most 1.0 x
// ffmpeg, and 1.3 x faster than melt), the peak memory of each side and the
// engine's for C clips against three (goal: at most 1.2), and the PSNR of
// both outputs against a lossless render of the composition (goal: the
// engine within 0.5 dB of ffmpeg), judged outside the caption's rows, since
// FFmpeg's drawtext and the caption plug-in draw text differently. Warns when
// the load average says the machine is busy, which makes the ratios
// untrustworthy. Then the camera-photo project (photo_project.h) runs the
// same way against ffmpeg alone, with the PSNR of its cross-fades' frames
// beside the whole's; for every project each output's streams are checked
// to last the project exactly, the sound included.
// An optional argument names a folder that keeps the written files to look at.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/run_program.h"
#include "bench/bench_support.h"
#include "bench_programs.h"
#include "com/bstr.h"
#include "editor_client.h"
#include "measured_run.h"
#include "photo_project.h"
#include "reference_project.h"

namespace {
using namespace vs::bench;

constexpr long kOutputBuffering = 30;
constexpr int kPollMs = 5;
constexpr long kLongestPollMs = 250;
constexpr int kDefaultRounds = 3;  // each side runs three times, alternating with the others; its fastest run counts
constexpr const char* kEngineMode = "--engine-once";
constexpr const char* kPhotos = "photos";  // which project the engine's process exports
constexpr const char* kMovies = "movies";

// A generous bound on one side's run, growing with the frame size and the
// project's length (and room for a busy machine): it catches a hang, not a
// slow run. 100 s for the reference project at 720p, 225 s at 1080p.
double LimitSeconds(const ProjectShape& shape) {
  const double frames = double(shape.width) * shape.height / (double(kWidth) * kHeight);
  return std::max(60.0, 10.0 * shape.ProjectMs() / 1000.0 * frames);
}
// The launcher's bound on the engine's process: the engine reports its own
// time-out first, with the position it reached.
constexpr double kProcessAllowance = 30;

Caption CaptionFor(const ProjectShape& shape) {
  Caption caption{"Vistrel benchmark", 48 * shape.height / kHeight, shape.width / 2, shape.height - shape.height / 6};
  caption.end = shape.ProjectMs();
  return caption;
}

struct EngineTimes {
  double total = 0;  // InitSetting to the return of Stop
  double build = 0;  // SetTimeline and SetMP4Encoding
};

// How long the client may sleep before its next look at the position: half
// the time the end is still away at the pace so far, so that the end is seen
// within kPollMs of reaching it while a long export costs tens of wake-ups,
// not one every kPollMs (whose calls and switches are CPU time ffmpeg does
// not spend). Before the position moves, kPollMs.
std::chrono::milliseconds NextPollWait(LONG position, LONG duration, double seconds_running) {
  if (position <= 0 || duration <= position || seconds_running <= 0) return std::chrono::milliseconds(kPollMs);
  const double remaining_ms = (duration - position) * (seconds_running * 1000.0 / position);
  return std::chrono::milliseconds(std::clamp<long>(long(remaining_ms / 2), kPollMs, kLongestPollMs));
}

// Polls as the export page does: until the position reaches the duration,
// or comes back to 0 after moving. False (recorded) when it never gets there.
bool WaitForEnd(EditorClient& editor, double limit) {
  LONG duration = 0, position = 0;
  bool moved = false;
  const auto start = Clock::now();
  for (;;) {
    editor->get_Duration(&duration);
    editor->get_CurrentPosition(&position);
    if (duration > 0 && position >= duration) return true;
    if (moved && position == 0) return true;
    moved = moved || position > 0;
    if (SecondsSince(start) > limit) {
      return editor.Expect("get_CurrentPosition: " + std::to_string(position) + " ms of the duration's " +
                               std::to_string(duration) + " ms after " + std::to_string(int(limit)) + " s",
                           false);
    }
    std::this_thread::sleep_for(NextPollWait(position, duration, SecondsSince(start)));
  }
}

bool ExportThroughEngine(EditorClient& editor, const ProjectShape& shape, const std::vector<std::string>& clips,
                         const std::string& out, EngineTimes* times) {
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
                    editor->InitEncoding(path.Get(), kFrameRate, shape.width, shape.height, kSampleRate, 2, 16,
                                         kOutputBuffering, &r),
                    &r))
    return false;
  if (!(shape.photos ? DescribePhotoProject(editor, clips, {CaptionFor(shape)}, shape)
                     : DescribeProject(editor, clips, {CaptionFor(shape)}, shape)))
    return false;
  const auto build = Clock::now();
  if (!editor.Check("SetTimeline", editor->SetTimeline(&r), &r)) return false;
  if (!editor.Check("SetMP4Encoding", editor->SetMP4Encoding(&r), &r)) return false;
  times->build = SecondsSince(build);
  if (!editor.Check("Run", editor->Run(&r), &r)) return false;
  const bool ended = WaitForEnd(editor, LimitSeconds(shape));
  const HRESULT stopped = editor->Stop(&r);
  times->total = SecondsSince(start);
  if (!ended || !editor.Check("Stop", stopped, &r)) return false;
  editor->ReleaseTimeline(&r);
  return true;
}

// The same composition with melt: dissolves with audio mixing between the
// clips, a text filter on the track, the same encoder settings.
std::vector<std::string> MeltCommand(const ProjectShape& shape, const std::vector<std::string>& clips,
                                     const std::string& out) {
  const Caption caption = CaptionFor(shape);
  const std::string frames = std::to_string(int(kClipMs / 1000.0 * kFrameRate) - 1);
  const std::string mix = std::to_string(int(kCrossfadeMs / 1000.0 * kFrameRate));
  std::vector<std::string> argv{"melt", "-silent"};
  for (int j = 0; j < shape.clips; ++j) {
    argv.insert(argv.end(), {clips[j], "in=0", "out=" + frames});
    if (j > 0) argv.insert(argv.end(), {"-mix", mix, "-mixer", "luma", "-mixer", "mix:-1"});
  }
  const int threads = UsableCores();
  argv.insert(argv.end(),
              {"-filter", "dynamictext:" + caption.text, "family=Arial", "size=" + std::to_string(caption.font_size),
               "fgcolour=white", "halign=centre", "valign=bottom", "-consumer", "avformat:" + out, "vcodec=libx264",
               "preset=veryfast", "tune=zerolatency", "vprofile=main", "bf=0",
               "g=" + std::to_string(int(kSecondsPerKeyframe * kFrameRate)), "vb=" + std::to_string(kVideoKBitrate) + "k",
               "acodec=aac", "ab=" + std::to_string(kAudioKBitrate) + "k", "width=" + std::to_string(shape.width),
               "height=" + std::to_string(shape.height), "frame_rate_num=30", "frame_rate_den=1",
               "frequency=" + std::to_string(kSampleRate), "channels=2", "real_time=-" + std::to_string(threads)});
  return argv;
}

// Whether each stream of the file lasts the project exactly (to the
// millisecond ffprobe prints) and the picture has all its frames.
bool ExactLengths(const ProbedFile& probed, const ProjectShape& shape) {
  const double seconds = shape.ProjectMs() / 1000.0;
  const long frames = std::lround(seconds * kFrameRate);
  return probed.ok && probed.video_frames == frames && std::abs(probed.video_duration - seconds) < 0.0005 &&
         std::abs(probed.audio_duration - seconds) < 0.0005 && std::abs(probed.duration - seconds) < 0.0005;
}

void PrintProbe(const char* who, const std::string& file, const ProjectShape& shape, bool check) {
  ProbedFile probed = Probe(file);
  std::printf("%s output: %s\n", who, probed.Describe().c_str());
  std::printf("%s output: picture and sound exactly %.3f s (%ld frames): %s\n", who, shape.ProjectMs() / 1000.0,
              std::lround(shape.ProjectMs() / 1000.0 * kFrameRate), ExactLengths(probed, shape) ? "yes" : "NO");
  if (!check) return;
  const double seconds = shape.ProjectMs() / 1000.0;
  const bool good = probed.ok && probed.duration > seconds - 0.2 && probed.duration < seconds + 0.2 &&
                    probed.width == shape.width && probed.height == shape.height && probed.video_codec == "h264" &&
                    probed.audio_codec == "aac" && probed.frame_rate == "30/1";
  std::printf("%s output check (%.0f s, %dx%d, 30/1 fps, h264+aac): %s\n", who, seconds, shape.width, shape.height,
              good ? "ok" : "FAILED");
}

// The average PSNR of a file's picture against a reference, as FFmpeg's psnr
// filter measures it; negative when it could not be measured. With `band`
// (first row, rows), those rows are left out of both pictures; with
// `frames` (a select expression), only those frames count.
double Psnr(const std::string& file, const std::string& reference, int band_top = 0, int band_rows = 0,
            const std::string& frames = "") {
  const std::string chosen = frames.empty() ? "" : "select='" + frames + "',";
  std::string graph;
  char cut[600];
  for (const char* side : {"0", "1"}) {
    if (band_rows > 0)
      std::snprintf(
          cut, sizeof cut,
          "[%s:v]%ssplit[%st][%sb];[%st]crop=iw:%d:0:0[%sa];[%sb]crop=iw:ih-%d:0:%d[%sc];[%sa][%sc]vstack[%s];", side,
          chosen.c_str(), side, side, side, band_top, side, side, band_top + band_rows, band_top + band_rows, side,
          side, side, side);
    else
      std::snprintf(cut, sizeof cut, "[%s:v]%snull[%s];", side, chosen.c_str(), side);
    graph += cut;
  }
  graph += "[0][1]psnr";
  vs::ProgramResult r = vs::RunProgram({"ffmpeg", "-nostdin", "-hide_banner", "-i", file, "-i", reference, "-lavfi", graph,
                                        "-f", "null", "-"});
  const auto at = r.output.rfind("average:");
  return r.exit_code == 0 && at != std::string::npos ? std::atof(r.output.c_str() + at + 8) : -1;
}

// Best times and highest peak memory of one side over the rounds; a side
// that fails once is out. `wall` and `cpu` are the whole process's, from its
// start to its exit (the engine's with its registration and start-up); the
// engine also reports its export alone, from InitSetting to Stop.
struct Side {
  const char* name;
  bool ok = true;
  double wall = 0, cpu = 0, export_only = 0;
  double cpu_unregistered = 0;  // the engine's CPU time less its registration's
  long peak_kb = -1;
  // Every round's times, in order, for the ratios of runs made next to each other.
  std::vector<double> walls = {}, cpus = {};
  static double Least(double best, double seconds) { return best == 0 ? seconds : std::min(best, seconds); }
  void Record(const MeasuredRun& run, double export_seconds = 0, double registration_cpu = 0) {
    if (!run.ok) {
      ok = false;
      std::printf("  %s: FAILED: %s\n", name, run.output.c_str());
      return;
    }
    std::printf("  %s: wall %.2f s, CPU %.2f s (user + system)", name, run.seconds, run.cpu_seconds);
    if (export_seconds > 0) std::printf(", export alone %.2f s", export_seconds);
    if (registration_cpu > 0) std::printf(", of which registration CPU %.2f s (the modules' loading in it)", registration_cpu);
    std::printf(", peak %ld KiB\n", run.peak_kb);
    wall = Least(wall, run.seconds);
    cpu = Least(cpu, run.cpu_seconds);
    walls.push_back(run.seconds);
    cpus.push_back(run.cpu_seconds);
    if (registration_cpu > 0) cpu_unregistered = Least(cpu_unregistered, run.cpu_seconds - registration_cpu);
    if (export_seconds > 0) export_only = Least(export_only, export_seconds);
    peak_kb = std::max(peak_kb, run.peak_kb);
  }
};

void PrintRatio(const char* what, double ours, double theirs, const char* other, double goal) {
  if (ours <= 0 || theirs <= 0) return;
  const double ratio = ours / theirs;
  std::printf("ratio engine/%s, %s: %.2f (goal at most %.2f): %s\n", other, what, ratio, goal,
              ratio <= goal ? "met" : "not met");
}

// The median over the rounds of each round's ratio: a machine whose speed
// drifts between rounds moves both runs of a round alike, while the best of
// each side can come from two rounds of different speeds.
double MedianRoundRatio(const std::vector<double>& ours, const std::vector<double>& theirs) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
    if (theirs[i] > 0) ratios.push_back(ours[i] / theirs[i]);
  if (ratios.empty()) return 0;
  std::sort(ratios.begin(), ratios.end());
  const std::size_t n = ratios.size();
  return n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
}

void PrintRatios(const Side& engine, const Side& other, double goal) {
  if (!engine.ok || !other.ok) return;
  PrintRatio("whole-process wall time", engine.wall, other.wall, other.name, goal);
  PrintRatio("CPU time", engine.cpu, other.cpu, other.name, goal);
  PrintRatio("whole-process wall time, median of the rounds' ratios", MedianRoundRatio(engine.walls, other.walls), 1.0,
             other.name, goal);
  PrintRatio("CPU time, median of the rounds' ratios", MedianRoundRatio(engine.cpus, other.cpus), 1.0, other.name, goal);
  PrintRatio("CPU time less the registration (an install step; it also loads the modules)", engine.cpu_unregistered, other.cpu, other.name,
             goal);
  PrintRatio("export alone against the whole process", engine.export_only, other.wall, other.name, goal);
}

// The engine's export as a process of its own: this program in its engine
// mode, which prints the export's times.
std::vector<std::string> EngineCommand(const ProjectShape& shape, const std::vector<std::string>& clips,
                                       const std::string& out) {
  std::vector<std::string> argv{OwnProgramPath(),
                                kEngineMode,
                                std::to_string(shape.width),
                                std::to_string(shape.height),
                                shape.photos ? kPhotos : kMovies,
                                out};
  argv.insert(argv.end(), clips.begin(), clips.end());
  return argv;
}

struct Options {
  int rounds = kDefaultRounds;
  int clips = 12;  // the long project's
  int photo_clips = 9;  // the camera-photo project's: 5 photos, 4 movies, 28 s
  bool only_photos = false;
  const char* keep = nullptr;
};

// The project's media, and one ffmpeg command for it.
std::vector<std::string> MakeMedia(const std::string& folder, const ProjectShape& shape) {
  return shape.photos ? MakePhotoProjectMedia(folder, shape) : MakeReferenceClips(folder, shape);
}
std::vector<std::string> FfmpegCommand(const std::vector<std::string>& media, const Caption& caption,
                                       const std::string& out, const ProjectShape& shape, bool lossless = false) {
  return shape.photos ? FfmpegPhotoCommand(media, caption, out, shape, lossless)
                      : FfmpegReferenceCommand(media, caption, out, shape, lossless);
}

// One shape of the project, all sides, alternating; the engine's peak memory
// (KiB), or -1 when the engine failed.
long RunShape(const ProjectShape& shape, const vs::TempFolder& folder, bool melt_installed, const Options& options) {
  const std::vector<std::string> clips = MakeMedia(folder.Path(), shape);
  if (clips.empty()) return -1;
  const Caption caption = CaptionFor(shape);
  const double limit = LimitSeconds(shape);
  std::printf(
      "\n== %d %s of %.0f s at %dx%d %.0f fps, %d crossfades of %.0f s, one caption%s; %.0f s; each run "
      "limited to %.0f s\n",
      shape.clips, shape.photos ? "clips (4000x3000 JPEG photos and movies of 25, 30 and 60 fps in turn)" : "clips",
      kClipMs / 1000.0, shape.width, shape.height, kFrameRate, shape.clips - 1, kCrossfadeMs / 1000.0,
      shape.photos ? ", music" : "", shape.ProjectMs() / 1000.0, limit);
  std::printf("load average %s on %d usable cores\n", LoadAverage().c_str(), UsableCores());
  WarnWhenBusy();
  Side engine{"engine (timeline interface)"}, ffmpeg{"ffmpeg"}, melt{"melt"};
  // melt is set against the movie projects alone.
  melt.ok = melt_installed && !shape.photos;
  const std::string tag =
      std::to_string(shape.width) + "_" + std::to_string(shape.clips) + (shape.photos ? "_photos" : "");
  const std::string engine_out = folder.File("engine_" + tag + ".mp4"), ffmpeg_out = folder.File("ffmpeg_" + tag + ".mp4"),
                    melt_out = folder.File("melt_" + tag + ".mp4"), lossless = folder.File("lossless_" + tag + ".mp4");
  double build = 0;
  for (int round = 1; round <= options.rounds; ++round) {
    std::printf("round %d (load average %s)\n", round, LoadAverage().c_str());
    if (engine.ok) {
      MeasuredRun run = RunMeasured(EngineCommand(shape, clips, engine_out), limit + kProcessAllowance);
      double total = 0, registration = 0;
      const auto at = run.output.rfind("export_seconds=");
      if (run.ok && at != std::string::npos)
        std::sscanf(run.output.c_str() + at, "export_seconds=%lf build_seconds=%lf registration_cpu=%lf", &total,
                    &build, &registration);
      else
        run.ok = false;
      engine.Record(run, total, registration);
    }
    if (ffmpeg.ok) ffmpeg.Record(RunMeasured(FfmpegCommand(clips, caption, ffmpeg_out, shape), limit));
    if (melt.ok) melt.Record(RunMeasured(MeltCommand(shape, clips, melt_out), limit));
  }
  if (engine.ok) {
    std::printf("engine: best wall %.2f s, best CPU %.2f s; its export alone (InitSetting to Stop) best %.2f s, of "
                "which SetTimeline + SetMP4Encoding %.2f s\n",
                engine.wall, engine.cpu, engine.export_only, build);
    PrintProbe("engine", engine_out, shape, true);
  }
  if (ffmpeg.ok) {
    std::printf("ffmpeg: best wall %.2f s, best CPU %.2f s\n", ffmpeg.wall, ffmpeg.cpu);
    PrintProbe("ffmpeg", ffmpeg_out, shape, false);
  }
  if (melt.ok) {
    std::printf("melt: best wall %.2f s, best CPU %.2f s\n", melt.wall, melt.cpu);
    PrintProbe("melt", melt_out, shape, false);
  }
  PrintRatios(engine, ffmpeg, 1.0);
  PrintRatios(engine, melt, 1.0 / 1.3);
  std::printf("peak memory (each process's own, highest of the rounds): engine %ld KiB, ffmpeg %ld KiB, melt %ld KiB\n",
              engine.peak_kb, ffmpeg.peak_kb, melt.peak_kb);
  if (engine.ok && ffmpeg.ok && engine.peak_kb > 0 && ffmpeg.peak_kb > 0)
    std::printf("peak memory engine/ffmpeg: %.2f (goal below 1): %s\n", double(engine.peak_kb) / ffmpeg.peak_kb,
                engine.peak_kb < ffmpeg.peak_kb ? "met" : "not met");
  if (engine.ok && ffmpeg.ok && RunTimed(FfmpegCommand(clips, caption, lossless, shape, true)).ok) {
    // The caption is drawn by two different text renderers (FFmpeg's drawtext
    // in the reference, the caption plug-in in the engine): the goal is judged
    // on the rest of the picture, the whole frame is shown too.
    const int top = std::max(0L, caption.centre_y - caption.font_size) & ~1;
    const int rows = (int(caption.font_size) * 2 + 1) & ~1;
    const double ours = Psnr(engine_out, lossless, top, rows), theirs = Psnr(ffmpeg_out, lossless, top, rows);
    std::printf("PSNR against a lossless render of the composition, rows %d to %d (the caption) left out: engine %.2f dB, "
                "ffmpeg %.2f dB (goal: within 0.5 dB): %s\n",
                top, top + rows - 1, ours, theirs, ours > 0 && theirs > 0 && ours >= theirs - 0.5 ? "met" : "not met");
    std::printf("PSNR of the whole frame (captions of two renderers): engine %.2f dB, ffmpeg %.2f dB\n",
                Psnr(engine_out, lossless), Psnr(ffmpeg_out, lossless));
    if (shape.photos) {
      // The fades between a photo and a movie, where both pictures mix.
      const std::string fades = CrossFadeFrames(shape);
      const double ours_fading = Psnr(engine_out, lossless, top, rows, fades);
      const double theirs_fading = Psnr(ffmpeg_out, lossless, top, rows, fades);
      std::printf(
          "PSNR of the cross-fades' frames alone, the caption's rows left out: engine %.2f dB, ffmpeg %.2f dB "
          "(goal: within 0.5 dB): %s\n",
          ours_fading, theirs_fading,
          ours_fading > 0 && theirs_fading > 0 && ours_fading >= theirs_fading - 0.5 ? "met" : "not met");
    }
  }
  WarnWhenBusy();
  if (options.keep) {
    std::error_code ec;
    std::filesystem::create_directories(options.keep, ec);
    for (const std::string& file : {engine_out, ffmpeg_out, melt_out, lossless})
      if (std::filesystem::exists(file))
        std::filesystem::copy_file(file, std::string(options.keep) + "/" + std::filesystem::path(file).filename().string(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
  }
  return engine.ok ? engine.peak_kb : -1;
}

// The engine's side of one round, in a process of its own:
//   --engine-once WIDTH HEIGHT photos|movies OUT MEDIA...
// prints "export_seconds=T build_seconds=B registration_cpu=R" and exits 0, or the failing call
// and exits 2.
int EngineOnce(int argc, char** argv) {
  if (argc < 7) return 2;
  const bool photos = std::string(argv[4]) == kPhotos;
  // The photo project's media end with the music.
  ProjectShape shape{std::atoi(argv[2]), std::atoi(argv[3]), argc - 6 - (photos ? 1 : 0), photos};
  const std::vector<std::string> clips(argv + 6, argv + argc);
  EditorClient editor;
  EngineTimes times;
  const bool ok = editor.Start() && ExportThroughEngine(editor, shape, clips, argv[5], &times);
  editor.Release();
  if (!ok) {
    std::printf("%s\n", editor.Failure().c_str());
    return 2;
  }
  std::printf("export_seconds=%.3f build_seconds=%.3f registration_cpu=%.3f\n", times.total, times.build,
              editor.RegistrationCpuSeconds());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (const int status = vs::bench::MeasureChildMain(argc, argv); status >= 0) return status;
  if (argc > 1 && std::string(argv[1]) == kEngineMode) return EngineOnce(argc, argv);
  // --rounds N is taken out before the operands are read.
  Options options;
  std::vector<char*> args{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--rounds" && i + 1 < argc) {
      options.rounds = std::clamp(std::atoi(argv[++i]), 1, 20);
      continue;
    }
    if (std::string(argv[i]) == "--clips" && i + 1 < argc) {
      options.clips = std::clamp(std::atoi(argv[++i]), kClipCount, 200);
      continue;
    }
    if (std::string(argv[i]) == "--photos-only") {
      options.only_photos = true;
      continue;
    }
    args.push_back(argv[i]);
  }
  const auto operands =
      vs::bench::Operands(int(args.size()), args.data(),
                          "[--rounds N] [--clips C] [--photos-only] [folder]\n  Exports the reference project to MP4 "
                          "through the engine, against ffmpeg (and melt\n"
                          "  when installed), with three clips and with C (default 12) at 720p and at 1080p, then\n"
                          "  the camera-photo project at 720p (only that with --photos-only), N alternating rounds\n"
                          "  each (default 3; 1 for a quick look); prints wall and CPU time of each side's whole\n"
                          "  process, and the engine's peak memory for C clips against three; copies the outputs\n"
                          "  and the lossless reference into folder when one is named.\n",
                          1);
  if (!operands.empty()) options.keep = operands[0].c_str();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // a long run shows each round as it ends, also through a pipe
  vs::bench::ScratchFolder folder("vs-engine-export-bench");
  if (!folder.Valid()) return 1;
  std::printf("settings: H.264 %ld kbit/s, AAC %ld kbit/s, key frame every %ld s; best of %d alternating rounds; %d cores "
              "usable\n",
              kVideoKBitrate, kAudioKBitrate, kSecondsPerKeyframe, options.rounds, UsableCores());
  const bool melt = OnPath("melt");
  if (!melt) std::printf("melt: not installed, skipped\n");
  bool ok = true;
  for (const int height : {kHeight, 1080}) {
    if (options.only_photos) break;
    const int width = height * 16 / 9;
    const long few = RunShape({width, height, kClipCount}, folder, melt, options);
    const long many = options.clips == kClipCount ? few : RunShape({width, height, options.clips}, folder, melt, options);
    ok = ok && few > 0 && many > 0;
    if (few > 0 && many > 0)
      std::printf("\nengine peak memory at %dx%d, %d clips against %d: %.2f (goal at most 1.20): %s\n", width, height,
                  options.clips, kClipCount, double(many) / double(few), many <= few * 1.2 ? "met" : "not met");
  }
  ProjectShape photos{kWidth, kHeight, options.photo_clips, true};
  ok = RunShape(photos, folder, melt, options) > 0 && ok;
  return ok ? 0 : 2;
}
