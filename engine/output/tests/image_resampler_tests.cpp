/*
 * Checks the image resampler from its kernel formulas up to whole images. The calls go in a fixed
 * order: SetFilter picks a kernel and channel count, Prepare turns the sizes into contribution
 * tables and row lengths, and Resample then filters the bytes using that stored state. Weights are
 * integers scaled by 4096, so the tables can be compared exactly with hand-worked numbers. Later
 * tests run whole pictures and hold the vector path against the portable passes, which serve as
 * the reference.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "output/image_resampler.h"

using namespace vidrune;

namespace {
using Taps = std::vector<std::pair<int, int>>;

// One expected row of kResampleKernels. The type is both the index into that table and the number
// given to SetFilter. Support is the distance, in unscaled kernel units, past which the weight is
// zero.
struct KernelCase {
  unsigned type;
  const char* name;
  double support;
  double at_zero;
  double at_quarter;  // k(0.25)
  double at_5_4;      // k(1.25)
};

// Values worked out by hand from the kernel formulas.
const KernelCase kKernelCases[] = {
    {1, "Bell", 1.5, 0.75, 0.6875, 0.03125},
    {2, "Box", 0.5, 1.0, 1.0, 0.0},
    {3, "Catmull Rom", 2.0, 1.0, 0.8671875, -0.0703125},
    {4, "Cosine", 1.0, 1.0, 0.8535534, 0.0},
    {5, "Cubic Convolution", 3.0, 1.0, 0.875, -0.0976563},
    {6, "Cubic Spline", 2.0, 2.0 / 3.0, 0.6119792, 0.0703125},
    {7, "Hermite", 1.0, 1.0, 0.84375, 0.0},
    {8, "Lanczos3", 3.0, 1.0, 0.8900671, -0.1328709},
    {9, "Lanczos8", 8.0, 1.0, 0.8988708, -0.1729186},
    {10, "Mitchell", 2.0, 16.0 / 18.0, 0.7821181, -0.0234375},
    {11, "Quadratic", 1.5, 1.0, 0.875, -0.0625},
    {12, "Quadratic B-Spline", 1.5, 0.75, 0.6875, 0.03125},
    {13, "Triangle", 1.0, 1.0, 0.75, 0.0},
};

// The fixed seed makes the noise the same on each run, so a failure can be reproduced. The row
// argument is the padded row length, not the picture width, so padding bytes are random too.
std::vector<std::uint8_t> RandomImage(int row, int height, int channels, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> image(std::size_t(row) * height * channels);
  for (auto& b : image) b = static_cast<std::uint8_t>(rng() & 0xFF);
  return image;
}
}  // namespace

TEST(ImageResamplerKernels, NamesSupportsAndValues) {
  for (const auto& c : kKernelCases) {
    SCOPED_TRACE(c.name);
    const auto& info = kResampleKernels[c.type];
    EXPECT_STREQ(info.name, c.name);
    EXPECT_DOUBLE_EQ(info.support, c.support);
    ASSERT_NE(info.kernel, nullptr);
    EXPECT_DOUBLE_EQ(info.kernel(0.0), c.at_zero);
    // The table holds these values to about seven decimals, hence the tolerance. Triangle shows
    // the idea: 1 - 0.25 = 0.75.
    EXPECT_NEAR(info.kernel(0.25), c.at_quarter, 1e-6);
    EXPECT_NEAR(info.kernel(-1.25), c.at_5_4, 1e-6) << "kernels are even";
    // The probe lies just outside the support because a kernel may be non-zero on the edge itself:
    // Box still gives 1 at 0.5, which the Box table below depends on.
    EXPECT_EQ(info.kernel(c.support + 0.01), 0.0);
  }
  EXPECT_STREQ(kResampleKernels[0].name, "Disable");
  EXPECT_STREQ(kResampleKernels[14].name, "User");
  // Lanczos8 at 0.5: the weight the worked enlargement below relies on.
  EXPECT_EQ(static_cast<int>(Lanczos8Kernel(0.5) * 4096), 2590);
}

TEST(ImageResampler, SetFilterTakesTypeModulo15AndRefusesDisableAndUser) {
  CImageResampler r;
  EXPECT_EQ(r.SetFilter(9, 4), 1);
  EXPECT_DOUBLE_EQ(r.Support(), 8.0);
  // 24 modulo 15 is 9, so this selects Lanczos8 again. In the loop below, 15 wraps to 0 and is
  // refused just as 0 is.
  EXPECT_EQ(r.SetFilter(24, 4), 1);
  EXPECT_DOUBLE_EQ(r.Support(), 8.0);
  EXPECT_EQ(r.SetFilter(13, 1), 1);
  for (unsigned refused : {0u, 14u, 15u}) {
    EXPECT_EQ(r.SetFilter(refused, 1), 0);
    EXPECT_DOUBLE_EQ(r.Support(), 1.0) << "previous kernel stays selected";
  }
}

TEST(ImageResampler, PrepareRefusesUnsupportedChannelsAndMissingKernel) {
  CImageResampler no_kernel;
  // The refused type leaves this fresh object without a kernel, so Prepare has nothing to build
  // tables from.
  no_kernel.SetFilter(0, 1);
  EXPECT_EQ(no_kernel.Prepare(4, 4, 2, 2, 0, false), 0);
  CImageResampler r;
  r.SetFilter(13, 3);
  EXPECT_EQ(r.Prepare(4, 4, 2, 2, 0, false), 0);
  EXPECT_FALSE(r.Prepared());
}

// A tap pairs a source index with its weight. Output i is centred on source position i * source /
// dest, and the weight is the kernel at the distance from there, multiplied by 4096. When
// shrinking, the kernel is stretched by the same ratio. Taps that are zero or fall outside the
// source are left out, and the sum covers just the taps that remain.
TEST(ImageResampler, WorkedContributionTables) {
  CImageResampler r;
  r.SetFilter(13, 4);  // Triangle
  ASSERT_EQ(r.Prepare(4, 1, 2, 1, 0, false), 1);
  // Halving stretches Triangle's support from 1 to 2, giving 2 * 2 + 1 = 5 possible taps. Output 1
  // is centred on source 2, so sources 1 and 3 lie at half the stretched support and weigh 2048,
  // while source 0 lies on the edge and drops out.
  EXPECT_EQ(r.HorizontalTapCount(), 5);
  EXPECT_EQ(r.HorizontalContribution(0).taps, (Taps{{0, 4096}, {1, 2048}}));
  EXPECT_EQ(r.HorizontalContribution(0).sum, 6144);
  EXPECT_EQ(r.HorizontalContribution(1).taps, (Taps{{1, 2048}, {2, 4096}, {3, 2048}}));
  EXPECT_EQ(r.HorizontalContribution(1).sum, 8192);

  ASSERT_EQ(r.Prepare(3, 1, 6, 1, 0, false), 1);
  EXPECT_EQ(r.HorizontalContribution(1).taps, (Taps{{0, 2048}, {1, 2048}}));
  // Output 5 is centred on 2.5. Source 3 does not exist, so half the weight is lost, and the
  // division by the sum has to make up for it.
  EXPECT_EQ(r.HorizontalContribution(5).taps, (Taps{{2, 2048}}));

  r.SetFilter(9, 4);  // Lanczos8 enlarging 20 -> 40
  ASSERT_EQ(r.Prepare(20, 1, 40, 1, 0, false), 1);
  EXPECT_EQ(r.HorizontalTapCount(), 17);
  auto out1 = r.HorizontalContribution(1);
  EXPECT_EQ(out1.taps, (Taps{{0, 2590}, {1, 2590}, {2, -819}, {3, 441}, {4, -265}, {5, 160}, {6, -91}, {7, 43}, {8, -11}}));
  EXPECT_EQ(out1.sum, 4638);
  EXPECT_EQ(r.HorizontalContribution(0).taps.front(), (std::pair<int, int>{0, 4096}));
  EXPECT_EQ(r.HorizontalContribution(0).sum, 4096);
  // The right edge mirrors output 1 but is cut harder: the centre is 19.5 and source 20 is
  // missing, so just one of the two 2590 weights remains and the sum falls to 2048.
  auto out39 = r.HorizontalContribution(39);
  EXPECT_EQ(out39.taps, (Taps{{12, -11}, {13, 43}, {14, -91}, {15, 160}, {16, -265}, {17, 441}, {18, -819}, {19, 2590}}));
  EXPECT_EQ(out39.sum, 2048);

  ASSERT_EQ(r.Prepare(300, 1, 100, 1, 0, false), 1);
  EXPECT_EQ(r.HorizontalTapCount(), 31) << "support width 24 is replaced by 15";
  r.SetFilter(8, 4);
  // A quarter-size Lanczos3 reaches 3 * 4 = 12 samples each way, which is under the limit, so the
  // full 2 * 12 + 1 = 25 taps are kept.
  ASSERT_EQ(r.Prepare(100, 1, 25, 1, 0, false), 1);
  EXPECT_EQ(r.HorizontalTapCount(), 25);

  r.SetFilter(2, 4);  // Box enlarging 2 -> 8
  ASSERT_EQ(r.Prepare(2, 1, 8, 1, 0, false), 1);
  // Output 2 is centred on 0.5, exactly half a sample from both sources, and Box counts its edge
  // as inside. Output 7 is centred on 1.75, 0.75 away from the last source, so nothing reaches it.
  EXPECT_EQ(r.HorizontalContribution(2).taps, (Taps{{0, 4096}, {1, 4096}}));
  EXPECT_EQ(r.HorizontalContribution(0).taps, (Taps{{0, 4096}}));
  EXPECT_EQ(r.HorizontalContribution(1).taps, (Taps{{0, 4096}}));
  EXPECT_TRUE(r.HorizontalContribution(7).taps.empty());
}

TEST(ImageResampler, BoxOutputWithoutContributionsTakesNearestSample) {
  CImageResampler r;
  r.SetFilter(2, 4);
  ASSERT_EQ(r.Prepare(2, 1, 8, 1, 0, false), 1);
  std::uint8_t source[8] = {10, 20, 30, 40, 50, 60, 70, 80};
  std::vector<std::uint8_t> dest(32, 0);
  ASSERT_EQ(r.Resample(source, dest.data()), 1);
  // Output pixel 7 has an empty tap list and takes source pixel 1, whose first byte is 50.
  EXPECT_EQ(dest[7 * 4], 50) << "no division by a zero sum";
}

TEST(ImageResampler, EqualSizesAreLeftToTheCaller) {
  CImageResampler r;
  r.SetFilter(13, 1);
  EXPECT_EQ(r.Prepare(8, 8, 8, 8, 0, false), 1);
  std::vector<std::uint8_t> source(64, 9), dest(64, 3);
  // Prepare accepts equal sizes, yet Resample returns 0 and writes nothing. The caller has to copy
  // the picture itself and must not read this 0 as a bad argument.
  EXPECT_EQ(r.Resample(source.data(), dest.data()), 0);
  EXPECT_EQ(dest, std::vector<std::uint8_t>(64, 3));
}

TEST(ImageResampler, RefusedArgumentsUnprepare) {
  CImageResampler r;
  r.SetFilter(13, 4);
  ASSERT_EQ(r.Prepare(4, 4, 2, 2, 0, false), 1);
  std::vector<std::uint8_t> source(64), dest(16);
  // A null pointer also discards the prepared state, so the valid call that follows fails as well.
  EXPECT_EQ(r.Resample(nullptr, dest.data()), 0);
  EXPECT_FALSE(r.Prepared());
  EXPECT_EQ(r.Resample(source.data(), dest.data()), 0);
}

TEST(ImageResampler, FourChannelTriangleFiltersEveryByteAlike) {
  CImageResampler r;
  r.SetFilter(13, 4);
  ASSERT_EQ(r.Prepare(2, 1, 4, 1, 0, false), 1);
  std::uint8_t source[8] = {0, 0, 0, 0, 255, 255, 255, 255};
  std::uint8_t dest[16] = {};
  ASSERT_EQ(r.Resample(source, dest), 1);
  // The outputs are centred on 0, 0.5, 1 and 1.5. The second is 255 / 2 = 127.5, truncated to 127.
  // The last has one tap of weight 2048, and dividing by that same sum restores the full 255.
  const int expected[4] = {0, 127, 255, 255};
  for (int px = 0; px < 4; ++px)
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(dest[px * 4 + ch], expected[px]) << "pixel " << px << " byte " << ch;
}

TEST(ImageResampler, RowLengthsFollowAlignmentMode) {
  // Row lengths count pixels. The flag governs source padding and the mode governs destination
  // padding: mode 1 takes 5 to 6, while mode 0 takes it to 8 for one channel. Four-channel rows in
  // mode 0 stay unpadded, even with the flag set.
  struct Case { int channels, mode; bool flag; int sw, dw, source_row, dest_row; };
  const Case cases[] = {
      {1, 1, true, 7, 5, 8, 6},  {1, 1, false, 7, 5, 7, 6}, {1, 0, true, 7, 5, 8, 8},
      {1, 0, false, 7, 5, 7, 8}, {4, 1, true, 7, 5, 8, 6},  {4, 0, true, 7, 5, 7, 5},
  };
  for (const auto& c : cases) {
    CImageResampler r;
    r.SetFilter(13, c.channels);
    ASSERT_EQ(r.Prepare(c.sw, 3, c.dw, 2, c.mode, c.flag), 1);
    EXPECT_EQ(r.SourceRowLength(), c.source_row) << c.channels << "/" << c.mode << "/" << c.flag;
    EXPECT_EQ(r.DestRowLength(), c.dest_row) << c.channels << "/" << c.mode << "/" << c.flag;
  }
}

// A flat picture exposes any error in normalising, since the weights must cancel whatever the
// kernel, edge cut or ratio. The portable result is exactly 77 because 77 * sum / sum leaves no
// remainder. Padding bytes are not compared.
TEST(ImageResampler, EveryKernelKeepsFlatImagesFlat) {
  for (unsigned type = 1; type <= 13; ++type) {
    for (int channels : {1, 4}) {
      for (auto [sw, sh, dw, dh] : {std::array{40, 36, 17, 13}, std::array{20, 18, 53, 41}}) {
        SCOPED_TRACE(testing::Message() << "kernel " << type << " channels " << channels << " " << sw << "->" << dw);
        CImageResampler r;
        r.SetFilter(type, channels);
        ASSERT_EQ(r.Prepare(sw, sh, dw, dh, 0, false), 1);
        std::vector<std::uint8_t> source(std::size_t(r.SourceRowLength()) * sh * channels, 77);
        std::vector<std::uint8_t> dest(std::size_t(r.DestRowLength()) * dh * channels, 0);
        ASSERT_EQ(r.Resample(source.data(), dest.data()), 1);
        for (int y = 0; y < dh; ++y)
          for (int x = 0; x < dw * channels; ++x)
            ASSERT_NEAR(dest[std::size_t(y) * r.DestRowLength() * channels + x], 77, r.UsesVectorPath() ? 1 : 0);
      }
    }
  }
}

TEST(ImageResampler, NegativeLobesAreClampedAfterEachPass) {
  CImageResampler r;
  r.SetFilter(9, 1);  // Lanczos8 rings around a hard edge
  // Forcing the portable passes keeps this check on their own clamping.
  r.SetVectorPathAllowed(false);
  ASSERT_EQ(r.Prepare(16, 16, 40, 40, 0, false), 1);
  std::vector<std::uint8_t> source(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) source[y * 16 + x] = x < 8 ? 0 : 255;
  std::vector<std::uint8_t> dest(40 * 40);
  ASSERT_EQ(r.Resample(source.data(), dest.data()), 1);
  bool saw_black = false, saw_white = false;
  for (auto v : dest) {
    saw_black |= v == 0;
    saw_white |= v == 255;
  }
  EXPECT_TRUE(saw_black && saw_white) << "overshoot saturates instead of wrapping";
}

// A window class is the tap count rounded up to a width the vector code handles: 7 taps run as 8,
// and 17 run as 24.
TEST(ImageResamplerVector, WindowClasses) {
  struct Case { unsigned type; int sw, sh, dw, dh, h_class, v_class; };
  const Case cases[] = {
      {8, 40, 40, 80, 80, 8, 8},      // Lanczos3 enlarging: 7 taps
      {9, 40, 40, 80, 80, 24, 24},    // Lanczos8 enlarging: 17 taps
      {3, 128, 128, 32, 32, 24, 24},  // Catmull Rom to a quarter: 17 taps
  };
  for (const auto& c : cases) {
    CImageResampler r;
    r.SetFilter(c.type, 1);
    ASSERT_EQ(r.Prepare(c.sw, c.sh, c.dw, c.dh, 0, false), 1);
    ASSERT_TRUE(r.UsesVectorPath());
    EXPECT_EQ(r.HorizontalWindowClass(), c.h_class);
    EXPECT_EQ(r.VerticalWindowClass(), c.v_class);
  }
}

TEST(ImageResamplerVector, SmallImagesAndWideWindowsUseThePortablePasses) {
  CImageResampler r;
  r.SetFilter(9, 1);
  ASSERT_EQ(r.Prepare(10, 10, 20, 20, 0, false), 1);  // 17-tap windows do not fit in 10 samples
  EXPECT_FALSE(r.UsesVectorPath());
  ASSERT_EQ(r.Prepare(200, 200, 100, 100, 0, false), 1);  // 33 taps: beyond the widest window
  EXPECT_FALSE(r.UsesVectorPath());
  std::vector<std::uint8_t> source(200 * 200, 40), dest(100 * 100);
  EXPECT_EQ(r.Resample(source.data(), dest.data()), 1);
  // Index 5050 is row 50, column 50, far from the edges.
  EXPECT_EQ(dest[5050], 40);
}

// The vector path rounds to nearest where the portable passes truncate, once
// per pass, so the two may differ by up to two units.
TEST(ImageResamplerVector, MatchesPortablePathWithinTwoUnits) {
  struct Size { int sw, sh, dw, dh; };
  const Size sizes[] = {{64, 48, 100, 70}, {64, 48, 30, 20}, {50, 40, 13, 40}, {48, 64, 61, 23}};
  for (unsigned type = 1; type <= 13; ++type) {
    for (const auto& s : sizes) {
      for (int mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "kernel " << type << " " << s.sw << "x" << s.sh << "->" << s.dw << "x" << s.dh
                                        << " mode " << mode);
        CImageResampler vec, plain;
        vec.SetFilter(type, 1);
        plain.SetFilter(type, 1);
        // Both objects get identical settings, so their row lengths agree and one source buffer
        // and one index serve both.
        plain.SetVectorPathAllowed(false);
        ASSERT_EQ(vec.Prepare(s.sw, s.sh, s.dw, s.dh, mode, true), 1);
        ASSERT_EQ(plain.Prepare(s.sw, s.sh, s.dw, s.dh, mode, true), 1);
        if (!vec.UsesVectorPath()) continue;  // windows wider than the picture
        auto source = RandomImage(vec.SourceRowLength(), s.sh, 1, type * 31 + s.dw);
        // Smooth the noise a little so that ringing stays inside the byte range,
        // as in real pictures.
        for (std::size_t i = 1; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>((source[i] + source[i - 1]) / 2);
        std::vector<std::uint8_t> a(std::size_t(vec.DestRowLength()) * s.dh), b(a.size());
        ASSERT_EQ(vec.Resample(source.data(), a.data()), 1);
        ASSERT_EQ(plain.Resample(source.data(), b.data()), 1);
        int worst = 0;
        for (int y = 0; y < s.dh; ++y)
          for (int x = 0; x < s.dw; ++x) {
            std::size_t at = std::size_t(y) * vec.DestRowLength() + x;
            worst = std::max(worst, std::abs(int(a[at]) - int(b[at])));
          }
        EXPECT_LE(worst, 2);
      }
    }
  }
}
