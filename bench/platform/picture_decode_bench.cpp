// A GIF decoded by the program's picture decoder (its first frame followed,
// the frame handed to the image loader, the pixels made cairo's) against
// the image loader given the whole file in one write, its pixels made
// cairo's the same way (as pictures were drawn before the decoder), for a small
// GIF (320 x 240, made of ffmpeg's test pattern) and a large one (1600 x
// 1200). The two sides run alternately, each round timing the median of
// several decodes; the medians of the rounds, their ratio and the worst
// round's ratio are printed with the load average. Goal (of the work that
// asked for it): the small GIF's decode within 1.2 times the loader's own
// time (it had been 2.75 times it); the large one's within twice it (the loader reads
// its pieces from the start again, so many small ones cost it seconds).

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/chunk_source.h"
#include "bench/bench_support.h"
#include "gdiplus/picture_decode.h"
#include "gdiplus/picture_rows.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr Gdiplus::PictureLimits kLimits{std::int64_t{4096} * 4096, 16};

bool MakeGif(const std::string& path, const char* size) {
  const std::string command = std::string("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=s=") + size +
                              " -frames:v 1 '" + path + "'";
  return std::system(command.c_str()) == 0;
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool DecodeOurs(const Bytes& gif) {
  vs::MemoryChunks source(gif);
  cairo_surface_t* pixels = nullptr;
  const bool decoded = Gdiplus::DecodePicture(source, kLimits, Gdiplus::PictureUse::kPixels, &pixels).Decoded();
  if (pixels) cairo_surface_destroy(pixels);
  return decoded;
}

bool DecodeLoaderAlone(const Bytes& gif) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("gif", nullptr);
  bool decoded = gdk_pixbuf_loader_write(loader, gif.data(), gif.size(), nullptr) &&
                 gdk_pixbuf_loader_close(loader, nullptr) && gdk_pixbuf_loader_get_pixbuf(loader);
  if (decoded) {
    Gdiplus::PictureRows rows(Gdiplus::PictureUse::kPixels);
    decoded = rows.TakePixbuf(gdk_pixbuf_loader_get_pixbuf(loader));
    if (cairo_surface_t* pixels = rows.Release()) cairo_surface_destroy(pixels);
  }
  g_object_unref(loader);
  return decoded;
}

// The median of count calls' times, in milliseconds; negative when one failed.
template <class F>
double MedianMs(int count, F&& decode) {
  std::vector<double> times;
  bool failed = false;
  for (int i = 0; i < count; ++i) times.push_back(vs::bench::Milliseconds([&] { failed |= !decode(); }));
  return failed ? -1 : vs::bench::Summarise(times).median;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> operands = vs::bench::Operands(
      argc, argv,
      "usage: picture_decode_bench [ROUNDS]\n"
      "  Decodes a 320 x 240 and a 1600 x 1200 GIF with the program's picture decoder and with the image\n"
      "  loader alone (the whole file in one write), alternately ROUNDS times (default 10); prints the\n"
      "  median times and their ratio.\n",
      1);
  const int rounds = operands.empty() ? 10 : std::max(1, std::atoi(operands[0].c_str()));
  vs::bench::ScratchFolder scratch("vs-picture-bench");
  if (!scratch.Valid()) return 1;
  const struct Sample {
    const char* name;
    const char* size;
    int decodes;
    double goal;
  } samples[] = {{"small", "320x240", 20, 1.2}, {"large", "1600x1200", 3, 2.0}};
  bool met = true;
  for (const Sample& s : samples) {
    const std::string path = scratch.File(std::string(s.name) + ".gif");
    if (!MakeGif(path, s.size)) {
      std::fprintf(stderr, "picture_decode_bench: ffmpeg could not make %s\n", path.c_str());
      return 1;
    }
    const Bytes gif = ReadBytes(path);
    std::vector<double> ours, alone, ratios;
    for (int round = 0; round < rounds; ++round) {
      ours.push_back(MedianMs(s.decodes, [&] { return DecodeOurs(gif); }));
      alone.push_back(MedianMs(s.decodes, [&] { return DecodeLoaderAlone(gif); }));
      if (ours.back() < 0 || alone.back() < 0) {
        std::fprintf(stderr, "picture_decode_bench: the %s GIF did not decode\n", s.name);
        return 1;
      }
      ratios.push_back(ours.back() / alone.back());
    }
    const double ours_median = vs::bench::Summarise(ours).median, alone_median = vs::bench::Summarise(alone).median;
    const double worst = *std::max_element(ratios.begin(), ratios.end());
    met = met && ours_median / alone_median <= s.goal;
    std::printf("%-6s %-9s %7zu bytes  decoder median %8.2f ms   loader alone median %8.2f ms   ratio (medians) %.2f,"
                " worst round %.2f\n",
                s.name, s.size, gif.size(), ours_median, alone_median, ours_median / alone_median, worst);
  }
  const double load = vs::bench::OneMinuteLoad();
  const unsigned cores = std::thread::hardware_concurrency();
  std::printf("goal: the small GIF within 1.2 x and the large within 2 x the loader's own time: %s; load average "
              "%.2f on %u cores%s\n",
              met ? "met" : "missed", load, cores, load > cores ? " (the machine was too busy to trust these figures)" : "");
  return 0;
}
