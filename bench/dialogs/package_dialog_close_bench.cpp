// The effect package install dialog closed while it reads a package,
// headless: the time from the close (its Cancel button clicked) to the
// window given back (the dialog's modal loop returned and the dialog
// object gone), during reads of costly packages - as many pictures as a
// package may hold (64 progressive JPEGs of 1024 x 1024, sixteen scans
// a component) read by the real reader, closed inside a picture's check,
// and a read that does not look at its stop for seconds - against closing
// the dialog with nothing read. Each round closes the three in turn; the
// median and worst of each are printed with the load average, and how long
// each dropped read went on after the close, off the window's thread.
// Goal: the window back within 0.5 s of the close during any read.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/headless_backend.h"
#include "base/paths.h"
#include "bench/bench_support.h"
#include "ctl/controls.h"
#include "model/tests/effect_file_builder.h"
#include "model/tests/hostile_pictures.h"
#include "ui/dialogs/pop_eft_file_declare.h"
#include "ui/toolkit/app_context.h"
#include "win/ui_testing.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A shape effect's package with `count` copies of the data picture.
std::string Package(int count, const std::string& picture) {
  ClipFileRecipe clip;
  clip.major = 1, clip.minor = 3;
  clip.texts[0] = "Bench", clip.texts[1] = "bench.ica";
  clip.thumbnail = PackedDib24(85, 63, 30, 60, 200);
  PackageRecipe recipe{.clipName = "bench.ica", .clip = BuildClipFile(clip), .subFolder = 0, .data = {}};
  const std::string epn = EpnFile(picture);
  for (int i = 0; i < count; ++i) recipe.data.push_back({"part" + std::to_string(i) + ".epn", epn});
  return BuildPackage(recipe);
}

// What the read got to: the data picture it was told last, and whether it
// started.
struct Watch {
  std::atomic<std::uint32_t> picture{0};
  std::atomic<bool> started{false};
};

struct Side {
  const char* what;
  std::string path;  // empty: nothing read
  // The read, watched; none: the real reader.
  std::function<PackageReading::Read(std::shared_ptr<Watch>)> read;
  // The read is well under way.
  std::function<bool(const Watch&)> under_way;
  std::vector<double> close_ms, read_on_ms;
};

PackageReading::Read RealRead(std::shared_ptr<Watch> watch) {
  return [watch](CEffectPackageReader& reader, const std::string& path, const std::atomic<bool>& stop,
                 const PackageReadProgress& progress) {
    watch->started = true;
    return OpenEffectPackage(reader, path, &stop, [&](std::uint32_t picture, std::uint32_t pictures) {
      watch->picture = picture;
      progress(picture, pictures);
    });
  };
}

PackageReading::Read DeafRead(std::shared_ptr<Watch> watch) {
  return [watch](CEffectPackageReader&, const std::string&, const std::atomic<bool>&, const PackageReadProgress&) {
    watch->started = true;
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return EFFECT_FILE_DAMAGED;
  };
}

// One close: the dialog opened, the read started and let run until it is
// under way, then Cancel clicked; the time to the window given back, and
// how long the read went on after the close.
void CloseOnce(AppContext& context, Side& side) {
  auto watch = std::make_shared<Watch>();
  Clock::time_point closed;
  {
    CPopEftFileDeclare dialog(nullptr, &context);
    if (side.read) dialog.read_package = side.read(watch);
    vs::PostThreadTask([&] {
      if (!side.path.empty()) {
        dialog.ReadEffectPackage(side.path);
        vs::testing::PumpUntil([&] { return side.under_way(*watch); }, std::chrono::seconds(60));
        // Into the picture's check, not at its start.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      RECT r;
      dialog.m_cancel.GetClientRect(&r);
      closed = Clock::now();
      vs::testing::ClickWindow(&dialog.m_cancel, RectWidth(r) / 2, RectHeight(r) / 2);
    });
    dialog.DoModal();
  }
  side.close_ms.push_back(Ms(Clock::now() - closed));
  PackageReading::AllEndedWithin(std::chrono::minutes(5));
  side.read_on_ms.push_back(Ms(Clock::now() - closed));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> operands = vs::bench::Operands(
      argc, argv,
      "[ROUNDS]\n"
      "  Times closing the effect package install dialog while it reads a package of 64 progressive\n"
      "  pictures of 1024 x 1024 and while a read ignores its stop, against closing it with nothing read, in turn\n"
      "  ROUNDS times (default 5), headless; prints the median and worst of each.\n",
      1);
  const int rounds = operands.empty() ? 5 : std::max(1, std::atoi(operands[0].c_str()));
  vs::bench::ScratchFolder scratch("vs-package-dialog-close-bench");
  if (!scratch.Valid()) return 1;
  std::printf("making the package...\n");
  std::fflush(stdout);
  const std::string hostile = scratch.Path() + "/hostile.eft";
  {
    const std::string picture = hostile_pictures::Jpeg(
        {.width = 1024, .height = 1024, .progression = hostile_pictures::Progression::kBands, .bands = 16});
    std::ofstream(hostile, std::ios::binary) << Package(64, picture);
  }
  std::ifstream sized(hostile, std::ios::binary | std::ios::ate);
  const double megabytes = static_cast<double>(sized.tellg()) / 1e6;

  const std::string folder = std::string(VISTREL_PROGRAM_DIR) + "/";
  vs::SetProgramFolder(folder);
  vs::InitUserInterface(vs::CreateHeadlessBackend());
  vs::RegisterStandardControls();
  AppContext context(folder);

  char hostile_what[96];
  std::snprintf(hostile_what, sizeof hostile_what, "during a read of 64 pictures of 1024 x 1024 (%.1f MB)", megabytes);
  std::vector<Side> sides = {
      {"with nothing read", "", nullptr, nullptr, {}, {}},
      // Closed inside the second picture's check.
      {hostile_what, hostile, RealRead, [](const Watch& w) { return w.picture >= 2; }, {}, {}},
      {"during a read that ignores its stop for 3 s", hostile, DeafRead, [](const Watch& w) { return w.started.load(); },
       {}, {}},
  };
  const double load_before = vs::bench::OneMinuteLoad();
  for (int round = 0; round < rounds; ++round)
    for (Side& side : sides) CloseOnce(context, side);
  const double load_after = vs::bench::OneMinuteLoad();
  const unsigned cores = std::thread::hardware_concurrency();
  vs::ShutdownWindowLayer();

  std::printf("usable cores %u, load average %.2f before, %.2f after%s\n", cores, load_before, load_after,
              std::max(load_before, load_after) > cores ? " (busy machine: the times below are not to be trusted)" : "");
  bool met = true;
  for (const Side& side : sides) {
    const vs::bench::Times close = vs::bench::Summarise(side.close_ms);
    const vs::bench::Times read_on = vs::bench::Summarise(side.read_on_ms);
    if (!side.path.empty()) met = met && close.worst < 500;
    std::printf("closing %-58s %d rounds: window back in median %7.2f ms, worst %7.2f ms", side.what, rounds,
                close.median, close.worst);
    if (!side.path.empty()) std::printf("; the read ended a median %.1f ms after the close", read_on.median);
    std::printf("\n");
  }
  std::printf("goal: the window back within 500 ms of the close during any read: %s\n", met ? "met" : "missed");
  return 0;
}
