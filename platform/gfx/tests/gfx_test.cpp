// Regions against a pixel-set model, packed DIB decoding, and the device
// context's blits and clipping.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "gfx/dc.h"
#include "gfx/dialog_units.h"
#include "gfx/region.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels Model(const vs::Region& r, int size) {
  Pixels out;
  for (int y = -2; y < size + 2; ++y)
    for (int x = -2; x < size + 2; ++x)
      if (r.Contains(x, y)) out.insert({x, y});
  return out;
}

Pixels RectPixels(const RECT& r) {
  Pixels out;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out.insert({x, y});
  return out;
}

TEST(RegionTest, SetOperationsMatchAPixelModel) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(0, 24);
  for (int round = 0; round < 200; ++round) {
    vs::Region a, b;
    Pixels pa, pb;
    for (int i = 0; i < 4; ++i) {
      int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
      RECT r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
      (i % 2 ? b : a).Union(vs::Region::FromRect(r));
      Pixels p = RectPixels(r);
      (i % 2 ? pb : pa).insert(p.begin(), p.end());
    }
    ASSERT_EQ(Model(a, 25), pa);
    vs::Region u = a, n = a, d = a, x = a;
    u.Union(b);
    n.Intersect(b);
    d.Subtract(b);
    x.Xor(b);
    Pixels pu = pa, pn, pd, px;
    pu.insert(pb.begin(), pb.end());
    for (auto& p : pa) (pb.count(p) ? pn : pd).insert(p);
    for (auto& p : pu)
      if (pa.count(p) != pb.count(p)) px.insert(p);
    EXPECT_EQ(Model(u, 25), pu);
    EXPECT_EQ(Model(n, 25), pn);
    EXPECT_EQ(Model(d, 25), pd);
    EXPECT_EQ(Model(x, 25), px);
    // Serialised and read back, the region is the same set of pixels.
    RECT bound{};
    auto again = vs::Region::FromRgnData(u.ToRgnData(RECT{0, 0, 26, 25}), &bound);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(Model(*again, 25), pu);
    EXPECT_EQ(bound.right, 26);
  }
}

TEST(RegionTest, BuilderAndPixelXorAgree) {
  vs::Region cut = vs::Region::FromRect(RECT{0, 0, 8, 8});
  cut.XorPixel(3, 4);
  cut.XorPixel(7, 7);
  vs::Region::Builder b;
  for (int y = 0; y < 8; ++y) {
    if (y == 4) {
      b.AddSpan(y, 0, 3);
      b.AddSpan(y, 4, 8);
    } else if (y == 7) {
      b.AddSpan(y, 0, 7);
    } else {
      b.AddSpan(y, 0, 8);
    }
  }
  EXPECT_TRUE(b.Build() == cut);
  EXPECT_EQ(cut.RectCount(), 5);  // rows 0-3, row 4 (two), rows 5-6, row 7
  EXPECT_EQ(cut.Bounds(), (RECT{0, 0, 8, 8}));
}

TEST(RegionTest, MalformedRegionDataIsRejected) {
  vs::Region r = vs::Region::FromRect(RECT{0, 0, 10, 10});
  std::vector<std::uint8_t> good = r.ToRgnData(RECT{0, 0, 11, 10});
  auto with = [&](std::size_t at, std::uint8_t value) {
    auto copy = good;
    copy[at] = value;
    return copy;
  };
  EXPECT_TRUE(vs::Region::FromRgnData(good).has_value());
  EXPECT_FALSE(vs::Region::FromRgnData(with(0, 33)).has_value());     // header size
  EXPECT_FALSE(vs::Region::FromRgnData(with(4, 2)).has_value());      // type
  EXPECT_FALSE(vs::Region::FromRgnData(with(8, 2)).has_value());      // more rectangles than data
  EXPECT_FALSE(vs::Region::FromRgnData(with(11, 0x7F)).has_value());  // absurd count
  EXPECT_FALSE(vs::Region::FromRgnData(std::span(good).first(31)).has_value());
}

std::vector<std::uint8_t> Dib(int w, int h, int bpp, std::vector<std::uint8_t> table, std::vector<std::uint8_t> bits) {
  std::vector<std::uint8_t> d(40, 0);
  d[0] = 40;
  auto put = [&](int at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  };
  put(4, w);
  put(8, h);
  d[12] = 1;
  d[14] = static_cast<std::uint8_t>(bpp);
  d.insert(d.end(), table.begin(), table.end());
  d.insert(d.end(), bits.begin(), bits.end());
  return d;
}

TEST(BitmapTest, PackedDibsOfEveryDepthDecode) {
  // 1 bpp, 2x2 bottom-up: bottom row "10", top row "01".
  auto one = vs::Bitmap::FromPackedDib(Dib(2, 2, 1, {0, 0, 0, 0, 255, 255, 255, 0}, {0x80, 0, 0, 0, 0x40, 0, 0, 0}));
  ASSERT_FALSE(one.IsNull());
  EXPECT_EQ(one.GetPixel(0, 1), RGB(255, 255, 255));
  EXPECT_EQ(one.GetPixel(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(one.GetPixel(0, 0), RGB(0, 0, 0));
  // 4 bpp, top-down (negative height), palette entry 1 is blue.
  std::vector<std::uint8_t> table(64, 0);
  table[4] = 255;
  auto four = vs::Bitmap::FromPackedDib(Dib(2, -1, 4, table, {0x01, 0, 0, 0}));
  ASSERT_FALSE(four.IsNull());
  EXPECT_EQ(four.GetPixel(1, 0), RGB(0, 0, 255));
  // 24 and 32 bpp have no table.
  auto rgb = vs::Bitmap::FromPackedDib(Dib(1, 1, 24, {}, {1, 2, 3, 0}));
  EXPECT_EQ(rgb.GetPixel(0, 0), RGB(3, 2, 1));
  auto rgba = vs::Bitmap::FromPackedDib(Dib(1, 1, 32, {}, {1, 2, 3, 4}));
  EXPECT_EQ(rgba.GetPixel(0, 0), RGB(3, 2, 1));
  // Lies in the header give no bitmap.
  EXPECT_TRUE(vs::Bitmap::FromPackedDib(Dib(4, 4, 24, {}, {1, 2, 3})).IsNull());  // short bits
  EXPECT_TRUE(vs::Bitmap::FromPackedDib(Dib(1, 1, 16, {}, {1, 2, 3, 4})).IsNull());
  EXPECT_TRUE(vs::Bitmap::FromPackedDib(Dib(100000, 1, 24, {}, {})).IsNull());
  auto compressed = Dib(1, 1, 24, {}, {1, 2, 3, 0});
  compressed[16] = 1;
  EXPECT_TRUE(vs::Bitmap::FromPackedDib(compressed).IsNull());
  // Encoding and decoding again keeps the pixels.
  auto round = vs::Bitmap::FromPackedDib(rgb.ToPackedDib());
  EXPECT_EQ(round.GetPixel(0, 0), RGB(3, 2, 1));
}

TEST(DcTest, TransparentStretchLeavesKeyPixelsAndHonoursClip) {
  vs::Bitmap source = vs::Bitmap::Create(2, 2);
  source.SetPixel(0, 0, RGB(255, 0, 255));
  source.SetPixel(1, 0, RGB(10, 20, 30));
  source.SetPixel(0, 1, RGB(40, 50, 60));
  source.SetPixel(1, 1, RGB(255, 0, 255));
  vs::Bitmap target = vs::Bitmap::Create(8, 8);
  vs::DC(target).FillSolidRect(0, 0, 8, 8, RGB(1, 1, 1));
  vs::DC dc(target, POINT{2, 2});
  vs::Region clip = vs::Region::FromRect(RECT{0, 0, 3, 4});
  dc.SelectClipRgn(&clip);
  vs::DC src(source);
  dc.TransparentBlt(0, 0, 4, 4, src, 0, 0, 2, 2, RGB(255, 0, 255));
  EXPECT_EQ(target.GetPixel(2, 2), RGB(1, 1, 1));     // key, left out
  EXPECT_EQ(target.GetPixel(4, 3), RGB(10, 20, 30));  // top-right quarter
  EXPECT_EQ(target.GetPixel(3, 5), RGB(40, 50, 60));  // bottom-left quarter
  EXPECT_EQ(target.GetPixel(5, 2), RGB(1, 1, 1));     // outside the clip
  dc.SelectClipRgn(nullptr);
  dc.StretchBlt(0, 0, 2, 1, src, 0, 0, 2, 1);
  EXPECT_EQ(target.GetPixel(2, 2), RGB(255, 0, 255));  // opaque copies keep the key
}

TEST(DcTest, TextIsDrawnInsideItsRectangle) {
  vs::Bitmap target = vs::Bitmap::Create(120, 40);
  vs::DC dc(target);
  dc.FillSolidRect(0, 0, 120, 40, RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  RECT r{10, 10, 110, 30};
  dc.DrawText("Save", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  int dark = 0, outside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x)
      if (GetRValue(target.GetPixel(x, y)) < 128) (PtInRect(r, POINT{x, y}) ? dark : outside)++;
  EXPECT_GT(dark, 20);
  EXPECT_EQ(outside, 0);
  SIZE extent = dc.GetTextExtent("Save");
  EXPECT_GT(extent.cx, 15);
  EXPECT_GT(extent.cy, 8);
}

// A line too long for its rectangle ends in an ellipsis where it leaves it:
// the picture is that of one of its beginnings followed by "…", drawn whole
// inside the rectangle. Without the flag it is cut off.
TEST(DcTest, EndEllipsisShortensTextThatDoesNotFit) {
  const std::string text = "Delete everything from the project";
  const auto draw = [](const std::string& s, RECT r, UINT format) {
    vs::Bitmap target = vs::Bitmap::Create(200, 40);
    vs::DC dc(target);
    dc.FillSolidRect(0, 0, 200, 40, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawText(s, &r, format);
    return target;
  };
  const auto same = [](const vs::Bitmap& a, const vs::Bitmap& b) {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
  };
  const RECT box{10, 10, 90, 30};
  const UINT line = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  const vs::Bitmap shortened = draw(text, box, line | DT_END_ELLIPSIS);
  int prefix = -1;
  for (std::size_t n = 1; n < text.size() && prefix < 0; ++n)
    if (same(shortened, draw(text.substr(0, n) + "\u2026", RECT{10, 10, 190, 30}, line))) prefix = static_cast<int>(n);
  EXPECT_GT(prefix, 3) << "not a beginning of the text with an ellipsis";
  EXPECT_FALSE(same(shortened, draw(text, box, line)));
  // A text that fits is drawn as it is.
  EXPECT_TRUE(same(draw("Delete", box, line | DT_END_ELLIPSIS), draw("Delete", box, line)));
}

// Dialog units follow the dialog's font: the classic 8-point dialog face
// (here its metric-compatible stand-in) gives the familiar 6 x 13 pixels per
// four and eight units, and a larger face a larger dialog.
TEST(DialogUnitsTest, UnitsAreQuartersAndEighthsOfTheFontsLetters) {
  const vs::LogFont dialog_font = vs::PointFont(80, "Microsoft Sans Serif");
  EXPECT_EQ(vs::DialogBaseUnits(dialog_font), (SIZE{6, 13}));
  struct Case {
    RECT units;
    RECT pixels;
  };
  const Case cases[] = {
      {{0, 0, 4, 8}, {0, 0, 6, 13}},
      {{11, 11, 11, 11}, {17, 18, 17, 18}},  // 16.5 and 17.875, rounded
      {{0, 0, 199, 125}, {0, 0, 299, 203}},
  };
  for (const Case& c : cases) EXPECT_EQ(vs::DialogUnitsToPixels(c.units, dialog_font), c.pixels);
  const SIZE larger = vs::DialogBaseUnits(vs::PointFont(120, "Microsoft Sans Serif"));
  EXPECT_GT(larger.cx, 6);
  EXPECT_GT(larger.cy, 13);
}

// A copy has pixels of its own; a plain copy shares them.
TEST(BitmapTest, CopyOwnsItsPixels) {
  vs::Bitmap original = vs::Bitmap::Create(3, 2);
  original.SetPixel(2, 1, RGB(1, 2, 3));
  vs::Bitmap shared = original;
  vs::Bitmap own = original.Copy();
  original.SetPixel(2, 1, RGB(9, 9, 9));
  EXPECT_EQ(shared.GetPixel(2, 1), RGB(9, 9, 9));
  EXPECT_EQ(own.GetPixel(2, 1), RGB(1, 2, 3));
  EXPECT_EQ(own.Width(), 3);
  EXPECT_EQ(own.Height(), 2);
  EXPECT_TRUE(vs::Bitmap().Copy().IsNull());
}

}  // namespace
