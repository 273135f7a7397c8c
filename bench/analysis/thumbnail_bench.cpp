// 50 thumbnails at spread-out seconds of a generated 1080p H.264 file, taken
// through the utility interface (IMMUtil::Thumbnail, a new detector per call
// as the editor does it), against `ffmpeg -ss T -i F -frames:v 1` for the
// same seconds and size. Prints both wall times and their ratio.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_support.h"
#include "com/bstr.h"
#include "com/object.h"
#include "com/ptr.h"
#include "dshow/tests/test_media.h"
#include "server/mm_util_object.h"

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Times 50 thumbnails of a generated 1080p file through the utility interface\n"
                      "  against ffmpeg taking the same ones.\n",
                      0);
  vs::bench::ScratchFolder dir("vs-thumbnail-bench");
  if (!dir.Valid()) return 1;
  const std::string media = dir.File("hd.mp4");
  const int seconds = 50, count = 50, width = 320, height = 180;
  std::printf("making a %d-second 1920x1080 H.264 file...\n", seconds);
  if (!vs::testing::MakeMedia(media, "-f lavfi -i testsrc2=size=1920x1080:rate=25:duration=" +
                                         std::to_string(seconds) + " -c:v libx264 -preset veryfast -pix_fmt yuv420p")) {
    std::fprintf(stderr, "ffmpeg could not make the test file\n");
    return 1;
  }
  // Multiplies before dividing, so the integer division still spreads the picks when count exceeds
  // seconds: with 100 picks, number 3 would fall on second 1. The last pick here is second 49,
  // inside the 50-second file.
  auto second_of = [&](int i) { return (i * seconds) / count; };

  // Made before the clock starts, so only the calls on this one object are timed.
  ComPtr<IMMUtil> util;
  if (FAILED(vs::MakeObject<vidrune::CMMUtil>(util.Put()))) return 1;
  vs::Bstr path(media);
  auto start = Clock::now();
  int written = 0;
  for (int i = 0; i < count; ++i) {
    vs::Bstr out(dir.File("ours-" + std::to_string(i) + ".bmp"));
    LONG result = 0;
    util->Thumbnail(path.Get(), second_of(i), width, height, out.Get(), &result);
    written += result == 1;
  }
  double ours = std::chrono::duration<double>(Clock::now() - start).count();

  start = Clock::now();
  for (int i = 0; i < count; ++i) {
    // Having -ss before -i makes ffmpeg seek in the input instead of decoding from the start.
    // -nostdin and -y keep it from waiting for an answer.
    std::string command = "ffmpeg -nostdin -loglevel error -y -ss " + std::to_string(second_of(i)) + " -i '" + media +
                          "' -frames:v 1 -s " + std::to_string(width) + "x" + std::to_string(height) + " '" +
                          dir.File("ffmpeg-" + std::to_string(i) + ".bmp") + "'";
    // One failure ends the run, since a loop with missing pictures would give a meaningless ratio.
    if (std::system(command.c_str()) != 0) return 1;
  }
  double theirs = std::chrono::duration<double>(Clock::now() - start).count();

  std::printf("thumbnails written: %d of %d\n", written, count);
  std::printf("utility interface: %.3f s, ffmpeg loop: %.3f s, ratio %.2f (goal: at most 1.00)\n", ours, theirs,
              ours / theirs);
  // Fails only when a thumbnail is missing; a ratio above the goal is just printed.
  return written == count ? 0 : 1;
}
