// 200 media files of ten kinds analysed one by one through the media
// analysis interface (a new object per file, as the editor's media
// information client makes it), against running ffprobe on each file for
// its streams and format. Both sides run in turn, three rounds each; the
// per-file times (median over the rounds) are printed per kind of file with
// their ratio, and the load average before and after.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "com/bstr.h"
#include "com/object.h"
#include "com/ptr.h"
#include "dshow/tests/test_media.h"
#include "server/media_analysis_object.h"

using Clock = std::chrono::steady_clock;
using vs::testing::MakeMedia;

namespace {

// The name labels the result row and keys the maps of files and times, so it must be unique; the
// extension ends each generated file's name.
struct Kind {
  const char* name;
  const char* extension;
  std::string ffmpeg;  // inputs and options
};

// Gives the picture and sound inputs that come before a kind's own options; the audio kinds drop
// the picture with -vn.
std::string Av(int seconds, int width, int height) {
  return vs::testing::TestVideo(seconds, width, height, 25) + vs::testing::TestTone(seconds);
}

// The one-minute figure comes first, which the busy check at the end of main relies on.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// Takes a copy, so sorting leaves the caller's times in order. An even count gives the upper of
// the two middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Analyses 200 generated files through the media analysis interface, against\n"
                      "  ffprobe run once per file.\n",
                      0);
  // Ten kinds of 20 files over three rounds make 600 timed calls for each side.
  const int kFilesPerKind = 20, kRounds = 3;
  const std::vector<Kind> kinds = {
      {"WMV", "wmv", "-c:v wmv2 -c:a wmav2 -b:a 64k"},
      {"AVI (MJPEG, PCM)", "avi", "-c:v mjpeg -c:a pcm_s16le"},
      {"MP4 (H.264, AAC)", "mp4", "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac"},
      {"Matroska (H.264, AC-3)", "mkv", "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a ac3"},
      {"FLV", "flv", "-c:v flv -c:a libmp3lame -ar 44100"},
      {"MPEG-2 program", "mpg", "-c:v mpeg2video -c:a mp2 -f vob"},
      {"Ogg (Theora, Vorbis)", "ogg", "-c:v libtheora -c:a libvorbis"},
      {"MP3", "mp3", "-vn -c:a libmp3lame"},
      {"WAV", "wav", "-vn -c:a pcm_s16le"},
      {"M4A", "m4a", "-vn -c:a aac"},
  };
  vs::bench::ScratchFolder dir("vs-media-analysis-bench");
  if (!dir.Valid()) return 1;
  // Two sources per kind (4 s at 320x240, 8 s at 640x360), each copied to
  // make the kind's twenty files.
  std::printf("making %zu files...\n", kinds.size() * kFilesPerKind);
  std::map<std::string, std::vector<std::string>> files;
  for (const Kind& kind : kinds) {
    for (int source = 0; source < 2; ++source) {
      std::string made = dir.File(std::string("source") + std::to_string(source) + "." + kind.extension);
      std::string inputs = source == 0 ? Av(4, 320, 240) : Av(8, 640, 360);
      if (!MakeMedia(made, inputs + kind.ffmpeg)) {
        std::fprintf(stderr, "ffmpeg could not make a %s file\n", kind.name);
        return 1;
      }
      // Source 0 fills the even numbers 0 to 18 and source 1 the odd ones 1 to 19, ten copies
      // each.
      for (int copy = source; copy < kFilesPerKind; copy += 2) {
        std::string path = dir.File(std::string(kind.extension) + std::to_string(copy) + "." + kind.extension);
        // Both streams close at the end of each pass, so the copy is fully written out before
        // timing starts.
        std::ifstream from(made, std::ios::binary);
        std::ofstream to(path, std::ios::binary);
        to << from.rdbuf();
        files[kind.name].push_back(path);
      }
    }
  }

  const std::string load_before = LoadAverage();
  std::map<std::string, std::vector<double>> ours, theirs;  // seconds per file, every round
  int analysed = 0, probed = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (const Kind& kind : kinds) {
      for (const std::string& path : files[kind.name]) {
        // The clock starts before the object is made, so its creation and the path conversion
        // count, as process start does for ffprobe.
        auto start = Clock::now();
        ComPtr<IMediaAnalysis> analysis;
        LONG result = 0;
        if (SUCCEEDED(vs::MakeObject<vidrune::CMediaAnalysis>(analysis.Put()))) {
          vs::Bstr name(path);
          analysis->OpenFile(name.Get(), &result);
          LONG play_time = 0;
          // Read only so that fetching it is part of the measured time; the value is not used.
          analysis->get_PlayTime(&play_time);
        }
        ours[kind.name].push_back(std::chrono::duration<double>(Clock::now() - start).count());
        // result stays 0 when the object cannot be made, so that file counts as not analysed
        // though its time is still recorded.
        analysed += result == 1;
      }
    }
    for (const Kind& kind : kinds) {
      for (const std::string& path : files[kind.name]) {
        auto start = Clock::now();
        // The quotes keep the path one shell word. Only standard output is discarded, so ffprobe's
        // errors still show.
        std::string command = "ffprobe -v error -show_entries format:stream '" + path + "' > /dev/null";
        probed += std::system(command.c_str()) == 0;
        theirs[kind.name].push_back(std::chrono::duration<double>(Clock::now() - start).count());
      }
    }
  }
  const std::string load_after = LoadAverage();

  std::printf("\n%-24s %14s %14s %8s\n", "kind (20 files)", "analysis ms", "ffprobe ms", "ratio");
  std::vector<double> all_ours, all_theirs;
  for (const Kind& kind : kinds) {
    double a = Median(ours[kind.name]) * 1000, b = Median(theirs[kind.name]) * 1000;
    // A ratio of the two medians: 5 ms against 20 ms prints 0.25, and below 1 the interface is the
    // faster side.
    std::printf("%-24s %14.2f %14.2f %8.2f\n", kind.name, a, b, a / b);
    all_ours.insert(all_ours.end(), ours[kind.name].begin(), ours[kind.name].end());
    all_theirs.insert(all_theirs.end(), theirs[kind.name].begin(), theirs[kind.name].end());
  }
  // The median of all single times, not an average of the rows above, so each file weighs the
  // same.
  double a = Median(all_ours) * 1000, b = Median(all_theirs) * 1000;
  std::printf("%-24s %14.2f %14.2f %8.2f   (goal: below 1.00)\n", "all files", a, b, a / b);
  std::printf("analysed %d of %d, ffprobe answered %d of %d (%d rounds)\n", analysed,
              kRounds * static_cast<int>(kinds.size()) * kFilesPerKind, probed,
              kRounds * static_cast<int>(kinds.size()) * kFilesPerKind, kRounds);
  std::printf("load average before: %s, after: %s (%ld processors)\n", load_before.c_str(), load_after.c_str(),
              sysconf(_SC_NPROCESSORS_ONLN));
  // stod stops at the first space and so reads the one-minute load; with 8 processors the warning
  // comes above 6.
  if (std::stod(load_after) > 0.75 * static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN)))
    std::printf("the machine was busy: the times are not to be trusted, the ratio only roughly\n");
  // Compares only the success counts: 600 and 600 gives 0, 597 and 600 gives 1. The speed goal
  // does not affect the exit code.
  return analysed == probed ? 0 : 1;
}
