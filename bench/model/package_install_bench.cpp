// Installing an effect package (read, check, write into the effect folders)
// against copying the same bytes with cp, for a typical package (a clip
// file and three pictures of 64 KiB) and a large one (50 MB of data files
// in ten files, bitmaps of 5 MB). What cp does not do: the package read
// checks every data picture (a plain bitmap from its headers and length)
// and sums its bytes as it reads them, and the install sums each data file
// in the one pass that copies it (through memory, where the sum sees it)
// to compare with those, so the large package's bytes are read and summed
// once by the read and once by the install. The two sides run
// alternately, each round into a fresh folder; the best and median times,
// the ratio of the medians and the largest ratio of one round are printed
// with the load average. Goal (of the work that asked for it): the large
// package within 1.5 x the time of cp in every round. cp's
// time includes starting it through the shell (a few milliseconds on an
// idle machine, more on a busy one), which weighs on the typical package's
// ratio, hardly on the large one's.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "config/effect_folders.h"
#include "files/effect_package.h"
#include "files/effect_package_install.h"
#include "model/tests/effect_file_builder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kShapes = 10300;

struct Sample {
  const char* name;
  int files;
  std::size_t file_size;
};

struct Result {
  double install_best, install_median, copy_best, copy_median, read_median, worst_ratio;
};

Result Run(const Sample& sample, const std::string& scratch, int rounds) {
  ClipFileRecipe clip;
  clip.major = 1, clip.minor = 3;
  clip.texts[0] = "Bench", clip.texts[1] = "bench.ica", clip.texts[3] = "bench";
  clip.thumbnail = PackedDib24(85, 63, 30, 60, 200);
  PackageRecipe contents{.clipName = "bench.ica", .clip = BuildClipFile(clip), .subFolder = 1, .data = {}};
  const std::string source = scratch + "/" + sample.name + "-source";
  fs::create_directories(source);
  for (int i = 0; i < sample.files; ++i) {
    const std::string name = "part" + std::to_string(i) + ".epn";
    contents.data.push_back({name, EpnPicture(sample.file_size, static_cast<unsigned>(i))});
    std::ofstream(source + "/" + name, std::ios::binary) << contents.data.back().second;
  }
  const std::string package = scratch + "/" + sample.name + ".eft";
  std::ofstream(package, std::ios::binary) << BuildPackage(contents);

  std::vector<double> install, copy, read;
  for (int round = 0; round < rounds; ++round) {
    const std::string program = scratch + "/program" + std::to_string(round) + "/";
    fs::create_directories(EffectFolderPath(program, kShapes));
    fs::create_directories(EffectFolderPath(program, kShapes + 1));
    CEffectPackageReader reader;
    double read_ms = 0;
    install.push_back(vs::bench::Milliseconds([&] {
      read_ms = vs::bench::Milliseconds([&] {
        if (OpenEffectPackage(reader, package) != 0) std::printf("read failed\n");
      });
      if (ExtractEffectPackage(reader, program, kShapes) != PackageExtract::kDone) std::printf("install failed\n");
    }));
    read.push_back(read_ms);
    const std::string target = scratch + "/copy" + std::to_string(round);
    copy.push_back(vs::bench::Milliseconds([&] {
      const std::string command = "cp -r '" + source + "' '" + target + "'";
      if (std::system(command.c_str()) != 0) std::printf("cp failed\n");
    }));
    fs::remove_all(program);
    fs::remove_all(target);
  }
  const vs::bench::Times i = vs::bench::Summarise(install), c = vs::bench::Summarise(copy);
  std::vector<double> sorted_install = install, sorted_copy = copy;
  std::sort(sorted_install.begin(), sorted_install.end());
  std::sort(sorted_copy.begin(), sorted_copy.end());
  double worst_ratio = 0;
  for (std::size_t round = 0; round < install.size(); ++round)
    worst_ratio = std::max(worst_ratio, install[round] / copy[round]);
  return {
      sorted_install.front(), i.median, sorted_copy.front(), c.median, vs::bench::Summarise(read).median, worst_ratio};
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> operands = vs::bench::Operands(
      argc, argv,
      "usage: package_install_bench [ROUNDS]\n"
      "  Installs a typical and a 50 MB effect package (read, check, write) and copies the same bytes\n"
      "  with cp, alternately ROUNDS times (default 7); prints best and median times and their ratio.\n",
      1);
  const int rounds = operands.empty() ? 7 : std::max(1, std::atoi(operands[0].c_str()));
  vs::bench::ScratchFolder scratch("vs-package-bench");
  if (!scratch.Valid()) return 1;
  const Sample samples[] = {{"typical", 3, 64 * 1024}, {"large", 10, 5 * 1000 * 1000}};
  double large_ratio = 0;
  for (const Sample& s : samples) {
    const Result r = Run(s, scratch.Path(), rounds);
    large_ratio = r.worst_ratio;
    std::printf(
        "%-8s %2d x %8zu bytes  install best %8.2f ms median %8.2f ms (read %.2f ms)   cp best %8.2f ms"
        " median %8.2f ms   ratio (medians) %.2f, worst round %.2f\n",
        s.name, s.files, s.file_size, r.install_best, r.install_median, r.read_median, r.copy_best, r.copy_median,
        r.install_median / r.copy_median, r.worst_ratio);
  }
  const double load = vs::bench::OneMinuteLoad();
  const unsigned cores = std::thread::hardware_concurrency();
  std::printf("goal: the large package within 1.5 x cp's time in every round: %s; load average %.2f on %u cores%s\n",
              large_ratio <= 1.5 ? "met" : "missed", load, cores,
              load > cores ? " (the machine was too busy to trust these figures)" : "");
  return 0;
}
