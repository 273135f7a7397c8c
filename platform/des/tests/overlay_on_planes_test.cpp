// A drawing laid over an output's YUV planes equals what the compositor
// would deliver by converting the planes to RGB, drawing over them there and
// converting the frame back: within the rounding of one conversion, and
// exactly the planes where the drawing is transparent. For both YUV layouts,
// both colour rules, odd chroma sizes, and parts inside, across and partly
// off the frame. At odd luma sizes the conversion's chroma is no block mean:
// there the writer declines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "des/group_frame_writer.h"
#include "dshow/picture.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::des {
namespace {

// A premultiplied drawing: a third transparent, a third opaque, the rest
// translucent, in runs so that chroma blocks are whole, partly and not covered.
std::vector<std::uint32_t> Drawing(LONG w, LONG h, std::mt19937& random) {
  std::vector<std::uint32_t> pixels(std::size_t(w) * h);
  std::uint32_t p = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (random() % 3 == 0) {
      const std::uint32_t kind = random() % 3, a = kind == 0 ? 0 : kind == 1 ? 255 : 1 + random() % 254;
      p = a << 24;
      for (int shift = 0; shift < 24; shift += 8) p |= (random() % (a + 1)) << shift;
    }
    pixels[i] = p;
  }
  return pixels;
}

TEST(OverlayOnPlanes, EqualsDrawingOverTheRgbFrameWithinOneConversion) {
  struct Case {
    const char* name;
    LONG w, h;
    Delivery delivery;
    LONG left, top, part_w, part_h;
  } const cases[] = {
      {"a part at odd pixels inside", 64, 48, Delivery::kI420, 3, 5, 21, 13},
      {"the same in YV12", 64, 48, Delivery::kYv12, 3, 5, 21, 13},
      {"a part across the right and bottom edges", 64, 48, Delivery::kI420, 50, 40, 30, 20},
      {"a part partly off the left and top", 64, 48, Delivery::kI420, -7, -3, 20, 12},
      {"the whole frame at odd chroma sizes", 62, 46, Delivery::kI420, 0, 0, 62, 46},
      {"an HD width (the other colour rule)", 1280, 34, Delivery::kI420, 101, 2, 400, 30},
  };
  std::mt19937 random(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroupFrameWriter writer(c.w, c.h, c.delivery);
    const std::size_t luma = std::size_t(c.w) * c.h, cw = (std::size_t(c.w) + 1) / 2;
    // Planes of colours the RGB frame can hold (no clipping on the way to RGB).
    std::vector<std::uint8_t> planes(writer.FrameBytes());
    for (std::size_t i = 0; i < planes.size(); ++i)
      planes[i] = std::uint8_t(i < luma ? 60 + random() % 141 : 108 + random() % 41);
    // What the compositor does: the planes to RGB, the drawing over them, back.
    std::vector<std::uint32_t> rgb(luma);
    dshow::PictureView from, to;
    from.format = AV_PIX_FMT_YUV420P;
    from.width = to.width = c.w;
    from.height = to.height = c.h;
    from.colour = dshow::ColourForOutput(c.w, c.h);
    const std::size_t chroma = cw * ((std::size_t(c.h) + 1) / 2);
    const bool yv12 = c.delivery == Delivery::kYv12;
    from.data[0] = planes.data();
    from.data[yv12 ? 2 : 1] = planes.data() + luma;
    from.data[yv12 ? 1 : 2] = planes.data() + luma + chroma;
    from.linesize[0] = int(c.w);
    from.linesize[1] = from.linesize[2] = int(cw);
    to.format = AV_PIX_FMT_BGRA;
    to.data[0] = reinterpret_cast<const std::uint8_t*>(rgb.data());
    to.linesize[0] = int(c.w) * 4;
    dshow::PictureScaler scaler;
    ASSERT_TRUE(scaler.Convert(from, to));
    std::vector<std::uint32_t> drawing = Drawing(c.part_w, c.part_h, random);
    const auto drawn = [&](LONG x, LONG y) -> std::uint32_t {
      const LONG px = x - c.left, py = y - c.top;
      return px < 0 || py < 0 || px >= c.part_w || py >= c.part_h ? 0 : drawing[std::size_t(py) * c.part_w + px];
    };
    for (LONG y = 0; y < c.h; ++y)
      for (LONG x = 0; x < c.w; ++x)
        rgb[std::size_t(y) * c.w + x] = dxt::Over(rgb[std::size_t(y) * c.w + x], drawn(x, y));
    std::vector<std::uint8_t> want(planes.size());
    writer.Write({reinterpret_cast<BYTE*>(rgb.data()), c.w, c.h, c.w * 4}, want.data());

    std::vector<std::uint8_t> out = planes;
    ASSERT_TRUE(writer.LayOverlay({reinterpret_cast<BYTE*>(drawing.data()), c.part_w, c.part_h, c.part_w * 4}, c.left,
                                  c.top, out.data()));

    int worst_luma = 0, worst_chroma = 0, moved = 0, drawn_samples = 0;
    for (LONG y = 0; y < c.h; ++y)
      for (LONG x = 0; x < c.w; ++x) {
        const std::size_t i = std::size_t(y) * c.w + x;
        worst_luma = std::max(worst_luma, std::abs(int(out[i]) - int(want[i])));
        if (drawn(x, y) == 0)
          moved += out[i] != planes[i];
        else
          ++drawn_samples;
      }
    for (std::size_t i = luma; i < out.size(); ++i) {
      const std::size_t at = (i - luma) % chroma;
      const LONG cx = LONG(at % cw), cy = LONG(at / cw);
      worst_chroma = std::max(worst_chroma, std::abs(int(out[i]) - int(want[i])));
      bool clear = true;
      for (LONG y = 2 * cy; y < std::min(2 * cy + 2, c.h); ++y)
        for (LONG x = 2 * cx; x < std::min(2 * cx + 2, c.w); ++x) clear = clear && drawn(x, y) == 0;
      if (clear) moved += out[i] != planes[i];
    }
    EXPECT_GT(drawn_samples, 0);
    EXPECT_LE(worst_luma, 2);
    EXPECT_LE(worst_chroma, 3);
    EXPECT_EQ(moved, 0) << "samples under nothing drawn changed";
  }
}

TEST(OverlayOnPlanes, AnRgbOutputAndOddSizesTakeNoOverlay) {
  struct Case {
    LONG w, h;
    Delivery delivery;
  } const cases[] = {
      {8, 8, Delivery::kRgb32}, {8, 8, Delivery::kRgb24}, {7, 8, Delivery::kI420}, {8, 5, Delivery::kYv12}};
  for (const Case& c : cases) {
    GroupFrameWriter writer(c.w, c.h, c.delivery);
    std::vector<std::uint8_t> out(writer.FrameBytes(), 7);
    std::uint32_t opaque = 0xFFFFFFFFu;
    EXPECT_FALSE(writer.LayOverlay({reinterpret_cast<BYTE*>(&opaque), 1, 1, 4}, 2, 2, out.data())) << c.w << "x" << c.h;
    EXPECT_EQ(std::count(out.begin(), out.end(), 7), std::ptrdiff_t(out.size()));
  }
}

}  // namespace
}  // namespace vs::des
