// Conversions of composed frames (BGRA) into 4:2:0 planes at sizes whose
// last chroma column or row covers a single luma sample: every chroma sample
// is the average of the luma pixels it covers, the same on every run
// whatever the memory around the pictures held before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dshow/picture.h"

namespace vs::dshow {
namespace {

// A BGRA picture whose colour changes column by column (so a chroma sample
// that mixes in a column it does not cover, or memory outside the picture,
// comes out wrong) and is the same down each column.
std::vector<std::uint8_t> Columns(int w, int h) {
  std::vector<std::uint8_t> pixels(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &pixels[(std::size_t(y) * w + x) * 4];
      p[0] = std::uint8_t(40 + 3 * x);    // blue
      p[1] = std::uint8_t(200 - 2 * x);   // green
      p[2] = std::uint8_t(x % 2 ? 230 : 20);  // red, alternating
      p[3] = 255;
    }
  return pixels;
}

struct Planes {
  std::vector<std::uint8_t> bytes;
  PictureView view;
};

Planes Convert(PictureScaler& scaler, const std::vector<std::uint8_t>& bgra, int w, int h, std::uint8_t fill) {
  Planes out;
  const int cw = (w + 1) / 2, ch = (h + 1) / 2;
  out.bytes.assign(std::size_t(w) * h + 2 * std::size_t(cw) * ch, fill);
  out.view.format = AV_PIX_FMT_YUV420P;
  out.view.width = w;
  out.view.height = h;
  out.view.data[0] = out.bytes.data();
  out.view.data[1] = out.bytes.data() + std::size_t(w) * h;
  out.view.data[2] = out.view.data[1] + std::size_t(cw) * ch;
  out.view.linesize[0] = w;
  out.view.linesize[1] = out.view.linesize[2] = cw;
  out.view.colour = ColourForOutput(w, h);
  PictureView from;
  from.format = AV_PIX_FMT_BGRA;
  from.width = w;
  from.height = h;
  from.data[0] = bgra.data();
  from.linesize[0] = w * 4;
  EXPECT_TRUE(scaler.Convert(from, out.view));
  return out;
}

TEST(PictureScaler, OddSizesGiveEveryChromaSampleTheAverageOfItsPixelsOnEveryRun) {
  struct Size {
    int w, h;
  } const sizes[] = {{63, 47}, {63, 48}, {64, 47}, {1, 1}, {3, 5}, {65, 70}, {127, 129}};
  for (const Size s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    const std::vector<std::uint8_t> bgra = Columns(s.w, s.h);
    const int cw = (s.w + 1) / 2, ch = (s.h + 1) / 2;
    for (std::uint8_t fill : {std::uint8_t(0), std::uint8_t(0xFF), std::uint8_t(0x5A)}) {
      // A fresh scaler each time, and a used one: neither may leave samples to chance.
      PictureScaler fresh, used;
      Convert(used, Columns(s.w + 2, s.h + 2), s.w + 2, s.h + 2, fill);
      for (PictureScaler* scaler : {&fresh, &used}) {
        const Planes got = Convert(*scaler, bgra, s.w, s.h, fill);
        for (int plane = 1; plane < 3; ++plane)
          for (int cy = 0; cy < ch; ++cy)
            for (int cx = 0; cx < cw; ++cx) {
              // Down a column the picture does not change; across, the last
              // chroma column of an odd width covers only the last column.
              const int x0 = 2 * cx, x1 = std::min(x0 + 1, s.w - 1);
              int expected[2];
              for (int k = 0; k < 2; ++k) {
                const std::uint8_t* p = &bgra[std::size_t(k ? x1 : x0) * 4];
                const bool bt709 = got.view.colour.bt709;
                const double r = p[2], g = p[1], b = p[0];
                const double kr = bt709 ? 0.2126 : 0.299, kb = bt709 ? 0.0722 : 0.114, kg = 1 - kr - kb;
                const double yv = kr * r + kg * g + kb * b;
                expected[k] = int(plane == 1 ? (b - yv) / (2 * (1 - kb)) : (r - yv) / (2 * (1 - kr)));
              }
              const double mean = 128 + (expected[0] + expected[1]) / 2.0 * 224.0 / 255.0;
              const int sample = got.view.data[plane][cy * cw + cx];
              EXPECT_NEAR(sample, mean, 2.5) << "plane " << plane << " at " << cx << ", " << cy << " (fill " << int(fill)
                                             << ")";
            }
      }
    }
  }
}

}  // namespace
}  // namespace vs::dshow
