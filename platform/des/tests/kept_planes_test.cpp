// A composed frame written with the YUV planes it was drawn from: the planes
// go out wherever the frame still equals the RGB frame they gave (luma pixel
// by pixel, chroma where its whole block is unchanged), the frame's own
// conversion everywhere else; in both YUV layouts, at odd and even sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "base/row_bands.h"
#include "des/group_frame_writer.h"

namespace vs::des {
namespace {

// Opaque pixels of random colours, and a frame over them.
std::vector<std::uint32_t> OpaqueNoise(LONG w, LONG h, std::mt19937& random) {
  std::vector<std::uint32_t> pixels(std::size_t(w) * h);
  for (auto& p : pixels) p = 0xFF000000u | (random() & 0xFFFFFFu);
  return pixels;
}
DXFrame FrameOver(std::vector<std::uint32_t>& pixels, LONG w, LONG h) {
  return {reinterpret_cast<BYTE*>(pixels.data()), w, h, w * 4};
}
// Fails with how many bytes differ, and where the first does.
void ExpectSameBytes(const std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& want) {
  ASSERT_EQ(out.size(), want.size());
  std::size_t wrong = 0, first_wrong = 0;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i] != want[i] && wrong++ == 0) first_wrong = i;
  EXPECT_EQ(wrong, 0u) << "first at byte " << first_wrong << " of " << out.size();
}

TEST(KeptPlanes, GoOutWhereTheFrameIsUnchanged) {
  struct Case {
    LONG w, h;
    Delivery delivery;
  } cases[] = {{7, 5, Delivery::kI420}, {64, 48, Delivery::kI420}, {64, 48, Delivery::kYv12}, {1280, 34, Delivery::kI420}};
  std::mt19937 random(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.delivery == Delivery::kYv12 ? " YV12" : " I420"));
    std::vector<std::uint32_t> base = OpaqueNoise(c.w, c.h, random), changed = base;
    const std::set<std::pair<LONG, LONG>> touched = {{3, 2}, {c.w - 1, c.h - 1}, {0, 0}, {c.w / 2, c.h / 2 + 1}};
    for (const auto& [x, y] : touched) changed[std::size_t(y) * c.w + x] ^= 0x00808080u;
    const DXFrame frame = FrameOver(changed, c.w, c.h), before = FrameOver(base, c.w, c.h);
    GroupFrameWriter writer(c.w, c.h, c.delivery);
    ASSERT_TRUE(writer.KeepsPlanes());
    std::vector<std::uint8_t> planes(writer.FrameBytes()), converted(planes.size()), out(planes.size());
    for (auto& v : planes) v = std::uint8_t(random());
    writer.Write(frame, converted.data());
    writer.WriteKeeping(frame, writer.KeptIn(planes.data()), before, out.data());

    const LONG cw = (c.w + 1) / 2, ch = (c.h + 1) / 2;
    int wrong = 0;
    for (LONG y = 0; y < c.h; ++y)
      for (LONG x = 0; x < c.w; ++x) {
        const std::size_t i = std::size_t(y) * c.w + x;
        const auto& want = touched.count({x, y}) ? converted : planes;
        if (out[i] != want[i] && ++wrong < 4) ADD_FAILURE() << "luma at " << x << "," << y;
      }
    const std::size_t luma = std::size_t(c.w) * c.h, chroma = std::size_t(cw) * ch;
    for (LONG cy = 0; cy < ch; ++cy)
      for (LONG cx = 0; cx < cw; ++cx) {
        bool block_changed = false;
        for (const auto& [x, y] : touched) block_changed = block_changed || (x / 2 == cx && y / 2 == cy);
        const auto& want = block_changed ? converted : planes;
        for (std::size_t plane : {luma, luma + chroma}) {
          const std::size_t i = plane + std::size_t(cy) * cw + cx;
          if (out[i] != want[i] && ++wrong < 4) ADD_FAILURE() << "chroma at " << cx << "," << cy << ": " << int(out[i]) << " conv " << int(converted[i]) << " kept " << int(planes[i]);
        }
      }
    EXPECT_EQ(wrong, 0);
    // An RGB output has no planes to keep.
    EXPECT_FALSE(GroupFrameWriter(c.w, c.h, Delivery::kRgb24).KeepsPlanes());
  }
}

// The frame converted whole, then the kept planes put back pixel by pixel
// (luma) and block by block (chroma) where the frame equals its base.
std::vector<std::uint8_t> ConvertedWholeThenKept(GroupFrameWriter& writer, const DXFrame& frame,
                                                 const std::vector<std::uint8_t>& planes, const DXFrame& base) {
  const LONG w = frame.width, h = frame.height, cw = (w + 1) / 2, ch = (h + 1) / 2;
  std::vector<std::uint8_t> out(planes.size());
  writer.Write(frame, out.data());
  const std::size_t luma = std::size_t(w) * h, chroma = std::size_t(cw) * ch;
  auto same = [&](LONG x, LONG y) { return frame.Row(std::min(y, h - 1))[std::min(x, w - 1)] == base.Row(std::min(y, h - 1))[std::min(x, w - 1)]; };
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x)
      if (same(x, y)) out[std::size_t(y) * w + x] = planes[std::size_t(y) * w + x];
  for (LONG cy = 0; cy < ch; ++cy)
    for (LONG cx = 0; cx < cw; ++cx)
      if (same(2 * cx, 2 * cy) && same(2 * cx + 1, 2 * cy) && same(2 * cx, 2 * cy + 1) && same(2 * cx + 1, 2 * cy + 1))
        for (std::size_t plane : {luma, luma + chroma}) out[plane + std::size_t(cy) * cw + cx] = planes[plane + std::size_t(cy) * cw + cx];
  return out;
}

// Only the rows the composition changed are converted; the result is the
// whole frame's conversion with the kept planes put back, whatever rows
// changed: a caption's band, single rows at the edges of the blocks the
// writer works in, runs of a few rows (converted on one thread) and of many
// (on several), the first and last rows, every row, none.
TEST(KeptPlanes, ChangedRowsAloneConvertAsTheWholeFrameDoes) {
  struct Case {
    LONG w, h;
    std::vector<std::pair<LONG, LONG>> changed_rows;  // [first, end) runs
  } cases[] = {
      {1280, 720, {{592, 656}}},                      // a caption near the bottom
      {1280, 360, {{0, 1}, {15, 17}, {47, 48}, {359, 360}}},  // block edges, first and last rows
      {1280, 360, {{100, 200}, {201, 202}, {250, 359}}},     // long runs (threaded) and a short one
      {640, 360, {{0, 360}}},                          // every row
      {640, 360, {}},                                  // none
      {333, 250, {{3, 4}, {120, 190}, {249, 250}}},    // odd width
      {333, 251, {{3, 4}, {120, 190}, {250, 251}}},    // odd height: converted whole
  };
  std::mt19937 random(17);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + ", " + std::to_string(c.changed_rows.size()) + " runs");
    std::vector<std::uint32_t> base = OpaqueNoise(c.w, c.h, random), changed = base;
    // In a changed row some pixels change, so that pixels and blocks that
    // stayed as they were sit beside changed ones.
    for (const auto& [first, end] : c.changed_rows)
      for (LONG y = first; y < end; ++y)
        for (LONG x = 0; x < c.w; ++x)
          if (random() % 3 == 0) changed[std::size_t(y) * c.w + x] ^= 0x00404040u;
    const DXFrame frame = FrameOver(changed, c.w, c.h), before = FrameOver(base, c.w, c.h);
    GroupFrameWriter writer(c.w, c.h, Delivery::kI420);
    std::vector<std::uint8_t> planes(writer.FrameBytes()), out(planes.size());
    for (auto& v : planes) v = std::uint8_t(random());
    const std::vector<std::uint8_t> want = ConvertedWholeThenKept(writer, frame, planes, before);
    // Twice: the second frame reuses the writer's set-up.
    for (int frame_number = 0; frame_number < 2; ++frame_number) {
      writer.WriteKeeping(frame, writer.KeptIn(planes.data()), before, out.data());
      ExpectSameBytes(out, want);
    }
  }
}

// The conversion itself must not vary: FFmpeg's threaded conversion of a
// picture of a few rows did, from run to run.
TEST(KeptPlanes, SmallPicturesConvertTheSameEveryTime) {
  std::mt19937 random(9);
  for (const auto& [w, h] : {std::pair<LONG, LONG>{8, 6}, {7, 5}}) {
    std::vector<std::uint32_t> pixels = OpaqueNoise(w, h, random);
    const DXFrame frame = FrameOver(pixels, w, h);
    GroupFrameWriter writer(w, h, Delivery::kI420);
    std::vector<std::uint8_t> first(writer.FrameBytes()), again(first.size());
    writer.Write(frame, first.data());
    for (int run = 0; run < 100; ++run) {
      writer.Write(frame, again.data());
      ASSERT_EQ(again, first) << w << "x" << h << " run " << run;
    }
  }
}

// Converted on several threads at widths whose rows do not end on whole
// blocks of FFmpeg's vector code (854 and 1366 are common ones), the frame
// must come out as on one thread, every time: rows were damaged where one
// thread's band met the next.
TEST(KeptPlanes, ThreadedConversionEqualsOneThreadAtAnyWidth) {
  std::mt19937 random(5);
  for (const auto& [w, h] : {std::pair<LONG, LONG>{854, 240}, {1366, 240}, {333, 70}, {1280, 240}}) {
    std::vector<std::uint32_t> pixels = OpaqueNoise(w, h, random);
    const DXFrame frame = FrameOver(pixels, w, h);
    SetRowBandThreads(1);
    GroupFrameWriter alone(w, h, Delivery::kI420);
    SetRowBandThreads(0);
    GroupFrameWriter pooled(w, h, Delivery::kI420);
    std::vector<std::uint8_t> want(alone.FrameBytes()), got(want.size());
    alone.Write(frame, want.data());
    for (int run = 0; run < 30; ++run) {
      pooled.Write(frame, got.data());
      ASSERT_EQ(got, want) << w << "x" << h << " run " << run;
    }
  }
}

// Composed in a part alone (a caption's, with a block of margin beside it),
// the frame converts as the whole frame does with the kept planes put back;
// outside the part frame and base hold anything, never read, and nothing
// the conversion writes past the part's edge shows: at the frame's edges,
// in the middle, at a width that does not end on a block, one block wide,
// and no part at all.
TEST(KeptPlanes, AComposedPartAloneConvertsAsTheWholeFrameDoes) {
  struct Case {
    const char* name;
    LONG w, h;
    PixelRect part;
  } cases[] = {
      {"a caption near the bottom", 1280, 720, {320, 592, 960, 656}},
      {"at the left edge", 640, 96, {0, 16, 224, 80}},
      {"at the right edge of a width off the blocks", 1000, 64, {800, 0, 1000, 64}},
      {"one block wide", 640, 64, {304, 16, 320, 48}},
      {"a whole band", 640, 64, {0, 16, 640, 48}},
      {"nothing", 640, 64, {}},
  };
  std::mt19937 random(29);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> base = OpaqueNoise(c.w, c.h, random), changed = base;
    // The effect changed pixels a block inside the part (up to its edge
    // where that is the frame's, and all of it when it is one block wide).
    const LONG inner_left = c.part.left == 0 || c.part.Width() <= 16 ? c.part.left : c.part.left + 16;
    const LONG inner_right = c.part.right == c.w || c.part.Width() <= 16 ? c.part.right : c.part.right - 16;
    for (LONG y = c.part.top; y < c.part.bottom; ++y)
      for (LONG x = inner_left; x < inner_right; ++x)
        if (random() % 3 == 0) changed[std::size_t(y) * c.w + x] ^= 0x00404040u;
    GroupFrameWriter writer(c.w, c.h, Delivery::kI420);
    std::vector<std::uint8_t> planes(writer.FrameBytes()), out(planes.size());
    for (auto& v : planes) v = std::uint8_t(random());
    const DXFrame frame = FrameOver(changed, c.w, c.h), before = FrameOver(base, c.w, c.h);
    const std::vector<std::uint8_t> want = ConvertedWholeThenKept(writer, frame, planes, before);
    // Outside the part, what the composition did not draw: stale pixels, not
    // the same in frame and base.
    std::vector<std::uint32_t> stale_frame = changed, stale_base = base;
    for (LONG y = 0; y < c.h; ++y)
      for (LONG x = 0; x < c.w; ++x)
        if (y < c.part.top || y >= c.part.bottom || x < c.part.left || x >= c.part.right) {
          stale_frame[std::size_t(y) * c.w + x] = 0xFF000000u | (random() & 0xFFFFFFu);
          stale_base[std::size_t(y) * c.w + x] = 0xFF000000u | (random() & 0xFFFFFFu);
        }
    writer.WriteKeeping(FrameOver(stale_frame, c.w, c.h), writer.KeptIn(planes.data()),
                        FrameOver(stale_base, c.w, c.h), out.data(), c.part);
    ExpectSameBytes(out, want);
  }
}

// The kept planes read where a decoder left them, rows apart by more than
// their width (its row padding holds other bytes), give what the same
// planes give from a buffer of the delivered layout, in both YUV layouts,
// whatever rows changed.
TEST(KeptPlanes, ReadInPlaceFromPaddedRowsAsFromTheDeliveredLayout) {
  struct Case {
    LONG w, h;
    Delivery delivery;
    std::pair<LONG, LONG> changed_rows;
    int padding;  // bytes past each row
  } cases[] = {
      {1280, 96, Delivery::kI420, {32, 64}, 64},   // a caption's band, rows in whole blocks
      {333, 250, Delivery::kI420, {120, 190}, 51},  // odd width
      {64, 48, Delivery::kYv12, {0, 48}, 32},       // every row, V before U in the output
      {333, 251, Delivery::kI420, {3, 4}, 19},      // odd height: converted whole
      {640, 64, Delivery::kI420, {0, 0}, 32},       // nothing changed: the planes alone
  };
  std::mt19937 random(23);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " + " + std::to_string(c.padding));
    std::vector<std::uint32_t> base = OpaqueNoise(c.w, c.h, random), changed = base;
    for (LONG y = c.changed_rows.first; y < c.changed_rows.second; ++y)
      for (LONG x = 0; x < c.w; ++x)
        if (random() % 3 == 0) changed[std::size_t(y) * c.w + x] ^= 0x00404040u;
    const DXFrame frame = FrameOver(changed, c.w, c.h), before = FrameOver(base, c.w, c.h);
    GroupFrameWriter writer(c.w, c.h, c.delivery);
    std::vector<std::uint8_t> planes(writer.FrameBytes());
    for (auto& v : planes) v = std::uint8_t(random());
    // The same samples, each row followed by padding of other bytes.
    const KeptPlanes packed = writer.KeptIn(planes.data());
    const LONG rows[3] = {c.h, (c.h + 1) / 2, (c.h + 1) / 2}, widths[3] = {c.w, (c.w + 1) / 2, (c.w + 1) / 2};
    std::vector<std::uint8_t> padded[3];
    KeptPlanes in_place;
    for (int i = 0; i < 3; ++i) {
      in_place.linesize[i] = int(widths[i]) + c.padding;
      padded[i].assign(std::size_t(in_place.linesize[i]) * rows[i], 0xA5);
      for (LONG y = 0; y < rows[i]; ++y)
        std::memcpy(padded[i].data() + std::size_t(y) * in_place.linesize[i],
                    packed.data[i] + std::size_t(y) * packed.linesize[i], std::size_t(widths[i]));
      in_place.data[i] = padded[i].data();
    }
    std::vector<std::uint8_t> want(planes.size()), out(planes.size(), 0x5A);
    const PixelRect composed{0, c.changed_rows.first, c.w, c.changed_rows.second};
    writer.WriteKeeping(frame, writer.KeptIn(planes.data()), before, want.data(), composed);
    writer.WriteKeeping(frame, in_place, before, out.data(), composed);
    ExpectSameBytes(out, want);
  }
}

}  // namespace
}  // namespace vs::des
