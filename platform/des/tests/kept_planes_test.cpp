// A composed frame written with the YUV planes it was drawn from: the planes
// go out wherever the frame still equals the RGB frame they gave (luma pixel
// by pixel, chroma where its whole block is unchanged), the frame's own
// conversion everywhere else; in both YUV layouts, at odd and even sizes.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "des/group_frame_writer.h"

namespace vs::des {
namespace {

TEST(KeptPlanes, GoOutWhereTheFrameIsUnchanged) {
  struct Case {
    LONG w, h;
    Delivery delivery;
  } cases[] = {{7, 5, Delivery::kI420}, {64, 48, Delivery::kI420}, {64, 48, Delivery::kYv12}, {1280, 34, Delivery::kI420}};
  std::mt19937 random(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.delivery == Delivery::kYv12 ? " YV12" : " I420"));
    std::vector<std::uint32_t> base(std::size_t(c.w) * c.h), changed;
    for (auto& p : base) p = 0xFF000000u | (random() & 0xFFFFFFu);
    changed = base;
    const std::set<std::pair<LONG, LONG>> touched = {{3, 2}, {c.w - 1, c.h - 1}, {0, 0}, {c.w / 2, c.h / 2 + 1}};
    for (const auto& [x, y] : touched) changed[std::size_t(y) * c.w + x] ^= 0x00808080u;
    const DXFrame frame{reinterpret_cast<BYTE*>(changed.data()), c.w, c.h, c.w * 4};
    const DXFrame before{reinterpret_cast<BYTE*>(base.data()), c.w, c.h, c.w * 4};
    GroupFrameWriter writer(c.w, c.h, c.delivery);
    ASSERT_TRUE(writer.KeepsPlanes());
    std::vector<std::uint8_t> planes(writer.FrameBytes()), converted(planes.size()), out(planes.size());
    for (auto& v : planes) v = std::uint8_t(random());
    writer.Write(frame, converted.data());
    writer.WriteKeeping(frame, planes.data(), before, out.data());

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

// The conversion itself must not vary: FFmpeg's threaded conversion of a
// picture of a few rows did, from run to run.
TEST(KeptPlanes, SmallPicturesConvertTheSameEveryTime) {
  std::mt19937 random(9);
  for (const auto& [w, h] : {std::pair<LONG, LONG>{8, 6}, {7, 5}}) {
    std::vector<std::uint32_t> pixels(std::size_t(w) * h);
    for (auto& p : pixels) p = 0xFF000000u | (random() & 0xFFFFFFu);
    const DXFrame frame{reinterpret_cast<BYTE*>(pixels.data()), w, h, w * 4};
    GroupFrameWriter writer(w, h, Delivery::kI420);
    std::vector<std::uint8_t> first(writer.FrameBytes()), again(first.size());
    writer.Write(frame, first.data());
    for (int run = 0; run < 100; ++run) {
      writer.Write(frame, again.data());
      ASSERT_EQ(again, first) << w << "x" << h << " run " << run;
    }
  }
}

}  // namespace
}  // namespace vs::des
