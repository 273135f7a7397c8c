// A picture's kept scaled copy against drawing the picture itself: the same
// pixels wherever the target lies (inside the frame, across its edges, off
// it, mirrored, between pixels), through every kind of colour scale, and one
// resampling for as long as the picture, the target and the frame hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/temp_folder.h"
#include "effects/common/tests/picture_fixture.h"
#include "gdiplus/diagnostics.h"
#include "picture/scaled_picture.h"

namespace {

constexpr INT kW = 160, kH = 120;

class ScaledPictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new vs::TempFolder("scaled");
    // Many colours and edges, with transparency: any shift or filter shows.
    ASSERT_TRUE(picture_test::MakePicture(Path("pattern.png"), "testsrc2=s=96x72,format=rgba,colorchannelmixer=aa=0.7",
                                          "-pix_fmt rgba"));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::string Path(const std::string& name) { return folder_->File(name); }
  static std::unique_ptr<Gdiplus::Image> Pattern() {
    auto image = Gdiplus::Image::FromFile(Path("pattern.png"));
    EXPECT_EQ(image->GetLastStatus(), Gdiplus::Ok);
    return image;
  }
  // A frame's colour ramp, so that what is drawn over it shows its alpha:
  // width pixels of it from x = left.
  static std::unique_ptr<Gdiplus::Bitmap> Ground(INT width, INT left = 0) {
    auto frame = std::make_unique<Gdiplus::Bitmap>(width, kH);
    for (INT y = 0; y < kH; ++y)
      for (INT x = 0; x < width; ++x) {
        const auto v = static_cast<BYTE>((x + left + 2 * y) & 0xFF);
        frame->SetPixel(x, y, Gdiplus::Color(255, v, static_cast<BYTE>(255 - v), 90));
      }
    return frame;
  }
  static inline vs::TempFolder* folder_ = nullptr;
};

TEST_F(ScaledPictureTest, DrawsWhatThePictureItselfDraws) {
  const auto picture = Pattern();
  struct {
    const char* what;
    Gdiplus::RectF target;
    bool copied;  // false: drawn straight from the picture
  } targets[] = {
      {"inside, smaller", {10, 12, 50, 40}, true},
      {"inside, larger than the picture", {5, 4, 140, 100}, true},
      {"the whole frame", {0, 0, kW, kH}, true},
      {"across the left and top edges", {-30, -20, 90, 70}, true},
      {"across the right and bottom edges", {120, 90, 100, 80}, true},
      {"larger than the frame", {-50, -40, 300, 260}, true},
      {"off the frame", {200, 10, 40, 40}, true},
      {"between pixels", {10.5f, 12.25f, 50.5f, 40}, false},
      {"mirrored", {100, 20, -60, 50}, false},
  };
  const pictures::ColorScale scales[] = {{}, {1, 1, 1, 0.5f}, {0.2f, 0.6f, 1, 0.8f}, {1, 1, 1, 0}};
  for (const auto& t : targets)
    for (const auto& s : scales) {
      for (const INT part_left : {0, 16}) {
        // Today's drawing, onto the whole frame of kW + 16 x kH.
        auto direct = Ground(kW + 16);
        {
          Gdiplus::Graphics g(direct.get());
          pictures::DrawPicture(g, *picture, t.target, s);
        }
        // The kept copy onto the part of kW x kH from part_left, as a
        // caption's overlay part is drawn: through a whole-pixel translation.
        pictures::ScaledPicture scaled;
        std::unique_ptr<Gdiplus::Bitmap> kept;
        for (int frame = 0; frame < 2; ++frame) {  // the copy is made, then reused
          kept = Ground(kW, part_left);
          Gdiplus::Graphics g(kept.get());
          g.TranslateTransform(static_cast<Gdiplus::REAL>(-part_left), 0);
          scaled.Draw(g, kW + 16, kH, *picture, t.target, s);
        }
        const std::vector<std::uint32_t> all = picture_test::PixelsOf(*direct);
        std::vector<std::uint32_t> part;
        for (INT y = 0; y < kH; ++y)
          for (INT x = 0; x < kW; ++x) part.push_back(all[static_cast<std::size_t>(y * (kW + 16) + x + part_left)]);
        // Within one rounding step: the filtered pixel is rounded once more
        // where it is kept, before its colour is scaled.
        EXPECT_LE(picture_test::LargestDifference(part, picture_test::PixelsOf(*kept)), 1)
            << t.what << ", colour scale " << s.red << " " << s.green << " " << s.blue << " " << s.alpha
            << ", part from " << part_left;
        // Without a colour scale nothing is rounded twice: the same pixels,
        // on a part too (where drawing straight filters from the part's
        // own pixel grid).
        if (s.red == 1 && s.green == 1 && s.blue == 1 && s.alpha == 1 && (t.copied || part_left == 0)) {
          EXPECT_EQ(part, picture_test::PixelsOf(*kept)) << t.what << ", part from " << part_left;
        }
      }
    }
}

TEST_F(ScaledPictureTest, ScalesAgainOnlyWhenPictureTargetOrFrameChange) {
  auto picture = Pattern();
  auto frame = Ground(kW);
  Gdiplus::Graphics g(frame.get());
  pictures::ScaledPicture scaled;
  Gdiplus::Image* drawn = picture.get();
  std::unique_ptr<Gdiplus::Image> reread;
  struct {
    const char* what;
    Gdiplus::RectF target;
    LONG frame_width;
    bool reread;      // the same file read again: another picture
    int resamplings;  // over 5 frames
  } steps[] = {
      {"first frames", {10, 10, 60, 40}, kW, false, 1},
      {"the same again", {10, 10, 60, 40}, kW, false, 0},
      {"moved", {12, 10, 60, 40}, kW, false, 1},
      {"resized", {12, 10, 61, 40}, kW, false, 1},
      {"another frame size", {12, 10, 61, 40}, kW - 20, false, 1},
      {"the picture read again", {12, 10, 61, 40}, kW - 20, true, 1},
      {"between pixels: as before, every frame", {12.5f, 10, 61, 40}, kW - 20, false, 5},
      {"off the frame: nothing to scale", {400, 10, 61, 40}, kW, false, 0},
      {"a frame too large to copy: as before, every frame", {0, 0, 2000000, kH}, 2000000, false, 5},
  };
  for (const auto& step : steps) {
    if (step.reread) {
      reread = Gdiplus::Image::FromFile(Path("pattern.png"));
      drawn = reread.get();
    }
    const std::uint64_t before = Gdiplus::ImageResamplings();
    for (int i = 0; i < 5; ++i) scaled.Draw(g, step.frame_width, kH, *drawn, step.target, {1, 1, 1, 0.5f});
    EXPECT_EQ(Gdiplus::ImageResamplings() - before, std::uint64_t(step.resamplings)) << step.what;
  }
}

TEST(ImageResamplings, CountsOnlyDrawsThatDoNotLandOneForOne) {
  Gdiplus::Bitmap picture(8, 6), frame(40, 30);
  Gdiplus::Graphics g(&frame);
  struct {
    const char* what;
    Gdiplus::RectF target;
    Gdiplus::REAL turn;
    bool resamples;
  } cases[] = {
      {"one for one", {3, 4, 8, 6}, 0, false},
      {"scaled", {3, 4, 16, 6}, 0, true},
      {"moved by half a pixel", {3.5f, 4, 8, 6}, 0, true},
      {"turned", {3, 4, 8, 6}, 30, true},
  };
  for (const auto& k : cases) {
    g.RotateTransform(k.turn);
    const std::uint64_t before = Gdiplus::ImageResamplings();
    g.DrawImage(&picture, k.target.X, k.target.Y, k.target.Width, k.target.Height);
    EXPECT_EQ(Gdiplus::ImageResamplings() - before, k.resamples ? 1u : 0u) << k.what;
    g.ResetTransform();
  }
}

TEST(ImageIdentity, DiffersForEveryImageEvenAtAReusedAddress) {
  std::vector<std::uint64_t> seen;
  for (int i = 0; i < 4; ++i) {
    auto image = std::make_unique<Gdiplus::Bitmap>(4, 4);  // freed each time: the address may come back
    seen.push_back(image->Identity());
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
}

}  // namespace
