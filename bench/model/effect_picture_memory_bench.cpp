// Memory of a start (the effect library read from the effect folders) with
// one effect whose picture is 4096 x 4096 at 1 bit (2 MB in its file)
// against the same start without it, and the peak memory of opening a
// package that carries such a picture. Each side runs in a fresh child
// process, the two sides alternately, several rounds; the memory the start
// holds afterwards (resident) and its peak over the start are measured in
// the child. Goal (of the work that asked for it): the start with the large
// picture within 10 MB of the start without it. Memory does not depend on
// the machine's load, but a machine short of memory may swap the children
// out: the load average is printed, and a warning when it exceeds the
// processors.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "config/effect_folders.h"
#include "effects/define_effect.h"
#include "files/effect_package.h"
#include "model/tests/effect_file_builder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBasicPictures = 10000;
constexpr int kSide = 4096;

// A 1-bit picture of kSide x kSide: bands of black and white.
std::string LargePicture() {
  return PackedDib1(kSide, kSide, [](int y) { return std::string(PackedDib1Stride(kSide), (y / 64) % 2 ? '\xF0' : '\x0F'); });
}

std::string ClipFile(const std::string& name, std::int64_t id, const std::string& picture) {
  ClipFileRecipe clip;
  clip.major = 1, clip.minor = 0;
  clip.texts[0] = name, clip.texts[1] = name + ".ica";
  clip.id = id;
  clip.thumbnail = picture;
  return BuildClipFile(clip);
}

// A program folder with twelve ordinary basic pictures, and the large one
// when asked.
void MakeProgram(const std::string& program, bool large) {
  const std::string folder = EffectFolderPath(program, kBasicPictures);
  fs::create_directories(folder);
  for (int i = 0; i < 12; ++i) {
    const std::string name = "basic_" + std::to_string(i);
    std::ofstream(folder + name + ".ica", std::ios::binary) << ClipFile(name, 100 + i, PackedDib24(85, 63, 40, 80, 120));
  }
  if (large) std::ofstream(folder + "large.ica", std::ios::binary) << ClipFile("large", 99, LargePicture());
}

struct Growth {
  long held_kb = -1, peak_kb = -1;
  int effects = 0, widest = 0;  // what the start loaded: effects, the widest picture
};

constexpr char kChildVariable[] = "VISTREL_PICTURE_MEMORY_CHILD";

// The child's side: `kind` ("start" or "open") on `path`, in a process of
// its own (a fresh heap, so nothing freed by the parent is reused), its
// growth written to stdout. What it made is kept until it is measured, as
// the editor keeps its library.
int RunChild(const std::string& kind, const std::string& path) {
  Growth g;
  const long before = vs::bench::ResidentKb();
  // The peak counted from here.
  vs::bench::ResetPeakMemory();
  static CDefineEffect* library = nullptr;
  static CEffectPackageReader reader;
  if (kind == "start") {
    library = new CDefineEffect(path);
    library->LoadEffectLibrary();
    g.effects = library->Count(kBasicPictures);
    for (int i = 0; i < g.effects; ++i)
      if (const ClipBitmap* picture = library->GetThumbnail(kBasicPictures, i))
        g.widest = std::max(g.widest, static_cast<int>(picture->width));
  } else if (OpenEffectPackage(reader, path) != EFFECT_FILE_OK) {
    return 1;
  }
  g.held_kb = vs::bench::ResidentKb() - before;
  g.peak_kb = vs::bench::PeakResidentKb() - before;
  std::printf("%ld %ld %d %d\n", g.held_kb, g.peak_kb, g.effects, g.widest);
  return 0;
}

// This program run again as a child for one side.
Growth InChild(const std::string& self, const std::string& kind, const std::string& path) {
  Growth g;
  const std::string command = std::string(kChildVariable) + "='" + kind + "' '" + self + "' '" + path + "'";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return g;
  if (std::fscanf(child, "%ld %ld %d %d", &g.held_kb, &g.peak_kb, &g.effects, &g.widest) != 4) g = Growth{};
  pclose(child);
  return g;
}

long Median(std::vector<long> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* kind = std::getenv(kChildVariable)) return argc == 2 ? RunChild(kind, argv[1]) : 2;
  const auto operands = vs::bench::Operands(argc, argv,
                                            "[ROUNDS]\n"
                                            "  the memory of a start with and without an effect whose picture is\n"
                                            "  4096 x 4096 at 1 bit, and the peak of opening a package with it;\n"
                                            "  ROUNDS (default 5) alternate rounds of each side\n",
                                            1);
  const int rounds = operands.empty() ? 5 : std::max(1, std::atoi(operands[0].c_str()));
  vs::bench::ScratchFolder scratch("vistrel-picture-memory-");
  if (!scratch.Valid()) return 1;
  const std::string plain = scratch.Path() + "/plain/", large = scratch.Path() + "/large/";
  MakeProgram(plain, false);
  MakeProgram(large, true);
  const std::string package = scratch.Path() + "/large.eft";
  PackageRecipe recipe;
  recipe.clipName = "large.ica";
  recipe.clip = ClipFile("large", 99, LargePicture());
  std::ofstream(package, std::ios::binary) << BuildPackage(recipe);

  std::error_code error;
  const std::string self = fs::read_symlink("/proc/self/exe", error).string();
  std::vector<long> held_plain, held_large, peak_plain, peak_large, open_peak;
  for (int round = 0; round < rounds; ++round) {
    const Growth a = InChild(self, "start", plain), b = InChild(self, "start", large);
    const Growth open = InChild(self, "open", package);
    if (a.held_kb < 0 || b.held_kb < 0 || open.peak_kb < 0 || a.effects != 12 || b.effects != 13) {
      std::fprintf(stderr, "a child process did not report, or the starts did not load their effects (%d, %d)\n",
                   a.effects, b.effects);
      return 1;
    }
    if (round == 0)
      std::printf("the large picture's effect held at %d pixels wide (its file: %d)\n", b.widest, kSide);
    held_plain.push_back(a.held_kb), held_large.push_back(b.held_kb);
    peak_plain.push_back(a.peak_kb), peak_large.push_back(b.peak_kb);
    open_peak.push_back(open.peak_kb);
  }
  const double load = vs::bench::OneMinuteLoad();
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const long held_difference = Median(held_large) - Median(held_plain);
  std::printf("start without the large picture: %ld KiB held, %ld KiB at the peak (medians of %d)\n",
              Median(held_plain), Median(peak_plain), rounds);
  std::printf("start with it:                   %ld KiB held, %ld KiB at the peak\n", Median(held_large),
              Median(peak_large));
  std::printf("difference held: %ld KiB (goal: within 10240 KiB) %s\n", held_difference,
              held_difference <= 10240 ? "met" : "NOT MET");
  std::printf("opening a package with the picture: %ld KiB at the peak\n", Median(open_peak));
  std::printf("load average %.2f on %u processors%s\n", load, processors,
              load > processors ? ": the machine was busy; children may have been swapped, repeat when idle" : "");
  return 0;
}
