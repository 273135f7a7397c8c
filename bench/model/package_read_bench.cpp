// Reading an effect package as the install dialog does (its data pictures
// checked), for packages whose data pictures are hostile against an
// ordinary package of three pictures as the sample packages carry them: a
// PNG of 11585 x 11585 grey pixels in 131 KB, a progressive JPEG of 2048 x
// 2048 whose last scan is written 200 and 2000 times more, one of 16384 x
// 8192 pixels, an SVG that the system's SVG library aborts on, 200 SVGs of a
// radius-64 dilation over 4096 x 4096 pixels (minutes each for that
// library), 200 PNGs of 4096 x 4096, an arithmetic-coded JPEG, and TIFFs
// (written with libtiff) that declare far more than their picture: a tile
// of 16384 x 8192 for a picture of 64 x 64 (PackBits; alone, and twenty in
// one package) and of 1 x 1 (LZW), 4096 x 4096 in 4.2 million tiles of
// 2 x 2, and 4,000 unknown tags; and the largest package the package's
// bound allows, four progressive JPEGs of 4096 x 4096 of sixteen scans a
// component (the costliest a picture may be), which is read. Each read
// runs in a fresh child process (a heap of its own, its peak memory
// measured from before the read), the packages in turn, several rounds; the
// medians of the time and of the peak are printed with the load average.
// Goals (of the work that asked for them): every hostile package answered
// in under a second and 150 MB at the peak; the ordinary package as fast as
// before that work (compare with an earlier build's figures); the largest
// package's figures are printed for what the bound costs.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "files/effect_package.h"
#include "gdiplus/tests/refused_pictures.h"
#include "gdiplus/tests/tiff_pictures.h"
#include "testing/aborting_svg.h"
#include "model/tests/effect_file_builder.h"
#include "model/tests/hostile_pictures.h"

namespace fs = std::filesystem;
using namespace hostile_pictures;

namespace {

constexpr char kChildVariable[] = "VISTREL_PACKAGE_READ_CHILD";

// A shape effect's package with these data pictures.
std::string Package(const std::vector<std::string>& pictures) {
  ClipFileRecipe clip;
  clip.major = 1, clip.minor = 3;
  clip.texts[0] = "Bench", clip.texts[1] = "bench.ica";
  clip.thumbnail = PackedDib24(85, 63, 30, 60, 200);
  PackageRecipe recipe{.clipName = "bench.ica", .clip = BuildClipFile(clip), .subFolder = 0, .data = {}};
  for (std::size_t i = 0; i < pictures.size(); ++i)
    recipe.data.push_back({"part" + std::to_string(i) + ".epn", EpnFile(pictures[i])});
  return BuildPackage(recipe);
}

struct Read {
  double ms = -1;
  long peak_kb = -1;
  int result = -1;
};

// The child's side: one read, its time, its peak growth and its result on
// stdout.
int RunChild(const std::string& path) {
  const long before = vs::bench::ResidentKb();
  vs::bench::ResetPeakMemory();
  CEffectPackageReader reader;
  int result = -1;
  const double ms = vs::bench::Milliseconds([&] { result = OpenEffectPackage(reader, path); });
  std::printf("%.3f %ld %d\n", ms, vs::bench::PeakResidentKb() - before, result);
  return 0;
}

Read InChild(const std::string& self, const std::string& path) {
  Read r;
  const std::string command = std::string(kChildVariable) + "=1 '" + self + "' '" + path + "'";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return r;
  if (std::fscanf(child, "%lf %ld %d", &r.ms, &r.peak_kb, &r.result) != 3) r = Read{};
  pclose(child);
  return r;
}

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Sample {
  const char* what;
  std::string path;
  bool hostile;  // to be refused within the goal; else read
  std::vector<Read> reads;
};

std::string String(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv(kChildVariable)) return argc == 2 ? RunChild(argv[1]) : 2;
  const std::vector<std::string> operands = vs::bench::Operands(
      argc, argv,
      "[ROUNDS]\n"
      "  Reads an ordinary effect package and packages with hostile data pictures, each in a child\n"
      "  process, in turn ROUNDS times (default 5); prints the median time and peak memory of each.\n",
      1);
  const int rounds = operands.empty() ? 5 : std::max(1, std::atoi(operands[0].c_str()));
  vs::bench::ScratchFolder scratch("vs-package-read-bench");
  if (!scratch.Valid()) return 1;
  std::error_code error;
  const std::string self = fs::read_symlink("/proc/self/exe", error).string();

  std::printf("making the packages...\n");
  std::fflush(stdout);
  // Of one colour, as a flat background is: each repeated scan is a few
  // bytes, and still one pass over every block.
  const std::string flat = Jpeg({.width = 2048, .height = 2048, .flat = true});
  std::vector<Sample> samples = {
      {"ordinary: three pictures of 320 x 240", "", false, {}},
      {"a PNG of 11585 x 11585 grey pixels", "", true, {}},
      {"a progressive JPEG, its last scan 200 times more", "", true, {}},
      {"a progressive JPEG, its last scan 2000 times more", "", true, {}},
      {"a progressive JPEG of 16384 x 8192", "", true, {}},
      {"an SVG the SVG library aborts on", "", true, {}},
      {"200 SVGs of a dilation over 4096 x 4096", "", true, {}},
      {"200 PNGs of 4096 x 4096", "", true, {}},
      {"an arithmetic-coded JPEG of 2048 x 2048", "", true, {}},
      {"a TIFF of 64 x 64 with a tile of 16384 x 8192", "", true, {}},
      {"twenty such TIFFs", "", true, {}},
      {"a TIFF of 1 x 1 with a tile of 16384 x 8192 (LZW)", "", true, {}},
      {"a TIFF of 4096 x 4096 in tiles of 2 x 2", "", true, {}},
      {"a TIFF of 64 x 64 with 4,000 unknown tags", "", true, {}},
      {"largest allowed: 4 progressive JPEGs of 4096 x 4096", "", false, {}},
  };
  using tiff_pictures::Tiff;
  const std::string big_tile = String(
      Tiff({.compression = 32773 /* PackBits */, .tile_width = 16384, .tile_height = 8192, .bilevel = true}));
  const std::string costliest = Jpeg({.width = 4096, .height = 4096, .progression = Progression::kBands, .bands = 16});
  const std::vector<std::uint8_t> arithmetic = refused_pictures::ArithmeticJpeg(2048, 2048);
  const std::string packages[] = {
      Package({GreyPng(320, 240), Jpeg({.width = 320, .height = 240}),
               Jpeg({.width = 320, .height = 240, .progression = Progression::kNone})}),
      Package({GreyPng(11585, 11585)}),
      Package({RepeatLastScan(flat, 200)}),
      Package({RepeatLastScan(flat, 2000)}),
      Package({Jpeg({.width = 16384, .height = 8192, .components = 1, .flat = true})}),
      Package({vs::testing::AbortingSvg()}),
      Package(std::vector<std::string>(200, refused_pictures::SlowSvg())),
      Package(std::vector<std::string>(200, GreyPng(4096, 4096))),
      Package({std::string(arithmetic.begin(), arithmetic.end())}),
      Package({big_tile}),
      Package(std::vector<std::string>(20, big_tile)),
      Package({String(Tiff({.width = 1,
                            .height = 1,
                            .compression = 5 /* LZW */,
                            .tile_width = 16384,
                            .tile_height = 8192,
                            .bilevel = true}))}),
      Package({String(tiff_pictures::TinyTileTiff(4096, 4096, 2))}),
      Package({String(Tiff({.unknown_tags = 4000}))}),
      Package(std::vector<std::string>(4, costliest)),
  };
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i].path = scratch.Path() + "/package" + std::to_string(i) + ".eft";
    std::ofstream(samples[i].path, std::ios::binary) << packages[i];
  }
  for (int round = 0; round < rounds; ++round)
    for (Sample& s : samples) s.reads.push_back(InChild(self, s.path));

  bool met = true;
  for (const Sample& s : samples) {
    std::vector<double> ms;
    std::vector<long> peak;
    for (const Read& r : s.reads) ms.push_back(r.ms), peak.push_back(r.peak_kb);
    const int result = s.reads.front().result;
    const double median_ms = Median(ms);
    const long median_peak = Median(peak);
    if (s.hostile) met = met && median_ms < 1000 && median_peak < 150 * 1024 && result == EFFECT_FILE_DAMAGED;
    if (!s.hostile) met = met && result == EFFECT_FILE_OK;
    std::printf("%-52s %9ju bytes  read median %8.2f ms (worst %8.2f)  peak %7ld KiB  %s\n", s.what,
                static_cast<std::uintmax_t>(fs::file_size(s.path, error)), median_ms, *std::max_element(ms.begin(), ms.end()),
                median_peak, result == EFFECT_FILE_OK ? "read" : result == EFFECT_FILE_DAMAGED ? "refused as damaged" : "failed");
  }
  const double load = vs::bench::OneMinuteLoad();
  const unsigned cores = std::thread::hardware_concurrency();
  std::printf("goal: every hostile package refused in under 1 s and 150 MB, the others read: %s; load average %.2f on "
              "%u cores%s\n",
              met ? "met" : "missed", load, cores,
              load > cores ? " (the machine was too busy to trust these figures)" : "");
  return 0;
}
