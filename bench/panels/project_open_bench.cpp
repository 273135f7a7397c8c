// Opening a large project through the main window's load button, as the
// editor does (the chooser answered, the engine registered in a private
// registry, the window on a headless user-interface thread): 51 main clips
// (20 camera photos of 4000 x 3000, 31 clips of 10 movies), 50 fades, 10
// captions and 9 clips of 3 songs. Each round opens it with an empty photo
// cache, then again with the copies the first open kept; the two kinds
// alternate. Measured from the click to the window idle with the new
// project: wall time, processor time of all threads, and the peak of the
// process's memory during the open against its memory after it. Goals:
// the first open under 3 s, the second under 1 s, the peak at most 1.2
// times the memory after. Run it pinned to four cores, e.g.
//   taskset -c 4-7 build/bench/project_open_bench
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "base/paths.h"
#include "base/run_program.h"
#include "bench/bench_support.h"
#include "clips/clip_bgm.h"
#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "clips/clip_text.h"
#include "clips/clip_trans.h"
#include "clips/general_manager.h"
#include "config/app_config.h"
#include "ctl/controls.h"
#include "effects/define_effect.h"
#include "files/project_file.h"
#include "registry/scoped_registry.h"
#include "ui/shell/media_loading.h"
#include "ui/shell/vistrel_dlg.h"
#include "ui/toolkit/app_context.h"
#include "win/dialog_service.h"
#include "win/wnd.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "[rounds]\n"
    "  Opens a project of 51 main clips (20 photos of 4000 x 3000, 31 clips of 10 movies),\n"
    "  50 fades, 10 captions and 9 music clips through the main window's load button,\n"
    "  rounds times (default 3) with an empty photo cache and then again; prints the wall\n"
    "  and processor time to the idle window and the peak memory against the memory after.\n"
    "  Goals: under 3 s, the second open under 1 s, the peak at most 1.2 x the memory after.\n";

constexpr int kPhotos = 20, kMovies = 10, kSongs = 3, kMainClips = 51, kCaptions = 10, kMusicClips = 9;
constexpr std::int32_t kClipMs = 4000, kFadeMs = 1000;

bool Ffmpeg(const std::string& arguments) {
  return std::system(("ffmpeg -nostdin -loglevel error -y " + arguments).c_str()) == 0;
}

// The media: photos, movies and songs in the folder; false when ffmpeg fails.
bool MakeMedia(const std::string& folder) {
  std::string movies;
  for (int i = 0; i < kMovies; ++i) movies += " -f lavfi -i testsrc2=size=640x360:rate=25:duration=5";
  movies += " -f lavfi -i sine=f=440:d=5";
  for (int i = 0; i < kMovies; ++i)
    movies += " -map " + std::to_string(i) + ":v -map " + std::to_string(kMovies) +
              ":a -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac '" + folder + "/movie" + std::to_string(i) +
              ".mp4'";
  std::string songs = " -f lavfi -i sine=f=660:d=20";
  for (int i = 0; i < kSongs; ++i) songs += " -map 0:a -c:a libmp3lame -b:a 128k '" + folder + "/song" + std::to_string(i) + ".mp3'";
  return Ffmpeg("-f lavfi -i testsrc2=size=4000x3000:rate=1:duration=" + std::to_string(kPhotos) +
                " -q:v 3 -start_number 0 '" + folder + "/photo%02d.jpg'") &&
         Ffmpeg(movies) && Ffmpeg(songs);
}

// A clip of the whole file, 4 s long.
void Describe(CClipBase& clip, const std::string& path) {
  clip.m_strPath = path;
  clip.SetOriginalPath(path);
  clip.m_tmOut = clip.m_tmLength = kClipMs;
  clip.m_llEffectId = static_cast<std::int64_t>(fs::file_size(path));
}

bool Refused(const char* what, int index) {
  std::fprintf(stderr, "the model refused %s %d\n", what, index);
  return false;
}

// The project, laid out with the model's own operations and saved; false
// when the model refused a clip or the file could not be written.
bool SaveProject(CClipGeneralManager& g, const CDefineEffect& effects, const std::string& folder,
                 const std::string& path) {
  g.ClearProject();
  // Photos and movies by turns until the photos are used up; movies after.
  int photos = 0, movies = 0;
  for (int i = 0; i < kMainClips; ++i) {
    bool pasted;
    if (i % 2 == 0 && photos < kPhotos) {
      char name[32];
      std::snprintf(name, sizeof name, "/photo%02d.jpg", photos++);
      CClipPhoto clip;
      Describe(clip, folder + name);
      // Used from a scaled copy in the work folder of the run that saved it.
      clip.m_strPath = "/tmp/20261201_Vistrel(EN)Temp.a1b2c3/" + std::to_string(photos) + ".bmp";
      pasted = g.PasteClip(CLIP_TRACK_MAIN, &clip, g.GetTrackEndTime(CLIP_TRACK_MAIN, CLIP_LIST_MAIN));
    } else {
      CClipMovie clip;
      Describe(clip, folder + "/movie" + std::to_string(movies++ % kMovies) + ".mp4");
      pasted = g.PasteClip(CLIP_TRACK_MAIN, &clip, g.GetTrackEndTime(CLIP_TRACK_MAIN, CLIP_LIST_MAIN));
    }
    if (!pasted) return Refused("main clip", i);
  }
  CClipTrans fade;
  fade.m_nSubKind = TRANS_SUBKIND_BASE;
  fade.m_llEffectId = effects.GetId(TRANS_BASE, 0);
  fade.m_tmOut = fade.m_tmLength = kFadeMs;
  // From the last clip to the first: a fade shortens the track after it.
  for (int j = kMainClips - 1; j >= 1; --j)
    if (!g.PasteClip(CLIP_TRACK_MAIN, &fade, kClipMs * j + kClipMs / 2)) return Refused("fade", j);
  const std::int32_t length = g.GetTrackEndTime(CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
  for (int i = 0; i < kCaptions; ++i) {
    CClipText caption;
    caption.m_nSubKind = TEXT_SUBKIND_BASE;
    caption.m_llEffectId = effects.GetId(TEXT_BASE, 0);
    caption.m_tmOut = caption.m_tmLength = kClipMs;
    caption.SetText(0, "Caption " + std::to_string(i + 1));
    if (!g.PasteClip(CLIP_TRACK_OVERLAY, &caption, length / kCaptions * i)) return Refused("caption", i);
  }
  for (int i = 0; i < kMusicClips; ++i) {
    CClipBgm song;
    Describe(song, folder + "/song" + std::to_string(i % kSongs) + ".mp3");
    song.m_tmOut = song.m_tmLength = 20000;
    if (!g.PasteClip(CLIP_TRACK_AUDIO, &song, g.GetTrackEndTime(CLIP_TRACK_AUDIO, CLIP_LIST_BGM)))
      return Refused("music clip", i);
  }
  const bool saved = CProjectHandler("Vistrel(EN)").SaveProject(path, g) == 1;
  g.ClearProject();
  return saved;
}

// A program folder of the benchmark's own: the build's skin, language file,
// effects and samples linked, option.ini copied (the configuration writes it).
bool MakeProgramFolder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const fs::directory_entry& e : fs::directory_iterator(VISTREL_PROGRAM_DIR, ec)) {
    const fs::path target = fs::path(folder) / e.path().filename();
    if (e.path().filename() == "option.ini")
      fs::copy_file(e.path(), target, ec);
    else
      fs::create_symlink(e.path(), target, ec);
    if (ec) return false;
  }
  return true;
}

// A field of /proc/self/status in kB.
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Open {
  double wall, cpu;
  long peakKb, afterKb;
  int mainClips;
};

// One open through the load button, measured to the idle window.
Open OpenThroughLoadButton(CVistrelDlg& window, vs::AnsweringDialogService& chooser, const std::string& project,
                           const CClipGeneralManager& clips) {
  vs::FileDialogResult answer;
  answer.ok = true;
  answer.paths = {project};
  answer.filter_index = LOAD_PROJECT;
  chooser.file_answers.push_back(answer);
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
  const double cpu = CpuSeconds();
  const auto start = Clock::now();
  window.PostMessage(WM_COMMAND, MAKEWPARAM(CVistrelDlg::kLoad, LOAD_PROJECT), 0);
  // The answer taken and the load over, then whatever the new project
  // queued (the views' repaints).
  vs::RunModalLoop([&] { return chooser.file_answers.empty() && !window.LoadRunning(); });
  vs::PumpPendingMessages();
  Open open;
  open.wall = std::chrono::duration<double>(Clock::now() - start).count();
  open.cpu = CpuSeconds() - cpu;
  open.peakKb = StatusKb("VmHWM");
  open.afterKb = StatusKb("VmRSS");
  open.mainClips = clips.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
  return open;
}

void PrintLoad(const char* when) {
  const double load = vs::bench::OneMinuteLoad();
  const unsigned processors = std::thread::hardware_concurrency();
  std::printf("load average %s: %.2f on %u processors%s\n", when, load, processors,
              load > processors / 2.0 ? " (a busy machine: the times are not to be trusted)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> operands = vs::bench::Operands(argc, argv, kUsage, 1);
  const int rounds = operands.empty() ? 3 : std::max(1, std::atoi(operands[0].c_str()));
  vs::bench::ScratchFolder scratch("vs-project-open-bench");
  if (!scratch.Valid()) return 1;
  // The photo copies are kept in the benchmark's own cache folder.
  const std::string cacheHome = scratch.File("cache");
  setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
  setenv("XDG_CONFIG_HOME", scratch.File("config").c_str(), 1);
  std::printf("making %d photos of 4000 x 3000, %d movies and %d songs...\n", kPhotos, kMovies, kSongs);
  const std::string media = scratch.File("media");
  fs::create_directories(media);
  if (!MakeMedia(media)) {
    std::fprintf(stderr, "ffmpeg could not make the media\n");
    return 1;
  }
  // The engine and the plug-ins that draw captions and pictures, as an
  // installation registers them.
  vs::ScopedRegistry registry;
  if (vs::RunProgram({VISTREL_REGISTER_TOOL, SERVER_ENGINE, SERVER_CAPTIONS, SERVER_STAMPS}).exit_code !=
      0) {
    std::fprintf(stderr, "the engine could not be registered\n");
    return 1;
  }
  const std::string program = scratch.File("program") + "/";
  if (!MakeProgramFolder(program)) {
    std::fprintf(stderr, "no program folder of its own\n");
    return 1;
  }
  vs::SetProgramFolder(program);
  vs::InitUserInterface(vs::CreateHeadlessBackend());

  CAppConfig config("Vistrel(EN)");
  config.ReadVersion();
  config.SetDefaults();
  AppContext context(config);
  InstallAppContext(&context);
  CClipGeneralManager clips;
  CDefineEffect effects;
  effects.LoadEffectLibrary();
  context.SetClips(&clips);
  context.SetEffectLibrary(&effects);
  const std::string project = scratch.File("large.vpj");
  if (!SaveProject(clips, effects, media, project)) {
    std::fprintf(stderr, "the project could not be made\n");
    return 1;
  }
  vs::AnsweringDialogService chooser;
  vs::SetDialogService(&chooser);
  auto window = std::make_unique<CVistrelDlg>(&context);
  if (!window->Create(CVistrelDlg::kTemplateId, nullptr)) {
    std::fprintf(stderr, "the main window could not be made\n");
    return 1;
  }
  window->ShowWindow(SW_SHOW);
  vs::PumpPendingMessages();

  PrintLoad("before");
  std::vector<double> firsts, seconds;
  double worstRatio = 0;
  bool whole = true;
  for (int round = 1; round <= rounds; ++round) {
    std::error_code ec;
    fs::remove_all(cacheHome, ec);
    const Open first = OpenThroughLoadButton(*window, chooser, project, clips);
    const Open second = OpenThroughLoadButton(*window, chooser, project, clips);
    for (const Open* open : {&first, &second}) {
      const double ratio = static_cast<double>(open->peakKb) / static_cast<double>(open->afterKb);
      worstRatio = std::max(worstRatio, ratio);
      whole = whole && open->mainClips == kMainClips;
      std::printf("round %d, %s open: %.3f s wall, %.3f s processor, peak %ld MB, after %ld MB (%.2f x), %d main clips\n",
                  round, open == &first ? "first" : "second", open->wall, open->cpu, open->peakKb / 1024,
                  open->afterKb / 1024, ratio, open->mainClips);
    }
    firsts.push_back(first.wall);
    seconds.push_back(second.wall);
  }
  const vs::bench::Times a = vs::bench::Summarise(firsts), b = vs::bench::Summarise(seconds);
  std::printf("first open: median %.3f s, worst %.3f s (goal under 3 s): %s\n", a.median, a.worst,
              a.median < 3 ? "met" : "not met");
  std::printf("second open: median %.3f s, worst %.3f s (goal under 1 s): %s\n", b.median, b.worst,
              b.median < 1 ? "met" : "not met");
  std::printf("peak memory: at most %.2f x the memory after (goal at most 1.2): %s\n", worstRatio,
              worstRatio <= 1.2 ? "met" : "not met");
  PrintLoad("after");
  window.reset();
  vs::SetDialogService(nullptr);
  InstallAppContext(nullptr);
  if (!whole) std::fprintf(stderr, "an open did not bring the whole project in\n");
  return whole ? 0 : 1;
}
