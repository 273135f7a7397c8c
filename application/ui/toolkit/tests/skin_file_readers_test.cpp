// The readers of skin files fed sizes and coordinates at the ends of the
// 32-bit range, and region files as large as they may be. Every extreme is
// refused without undefined behaviour (this program also runs under UBSan).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/temp_folder.h"
#include "gfx/region.h"
#include "ui/toolkit/base_dialog.h"
#include "ui/toolkit/load_sprite.h"
#include "ui/controls/hover_button.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "win/dialog_template_file.h"

namespace {

void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// Pixel bytes of a small 24-bit image (rows padded to 4 bytes); 0 for one
// too large to write out.
std::size_t SmallImageBytes(std::int32_t width, std::int32_t height) {
  if (width <= 0 || width > 1024 || height == 0 || height > 1024 || height < -1024) return 0;
  return static_cast<std::size_t>((width * 3 + 3) / 4 * 4) * static_cast<std::size_t>(height < 0 ? -height : height);
}

// A .KUB holding one 24-bit image whose header states these sizes, followed
// by its pixels when it is small, else by a few pixel bytes.
std::vector<std::uint8_t> KubWithImage(std::int32_t width, std::int32_t height) {
  std::vector<std::uint8_t> dib;
  PutI32(dib, 40);
  PutI32(dib, width);
  PutI32(dib, height);
  dib.insert(dib.end(), {1, 0, 24, 0});
  dib.resize(40, 0);  // no compression, no palette
  dib.resize(40 + std::max<std::size_t>(16, SmallImageBytes(width, height)), 0x7F);
  std::vector<std::uint8_t> kub;
  PutI32(kub, 1);
  PutI32(kub, static_cast<std::int32_t>(dib.size()));
  kub.insert(kub.end(), dib.begin(), dib.end());
  return kub;
}

std::vector<std::uint8_t> RgnData(const RECT& bound, const std::vector<RECT>& rects) {
  std::vector<std::uint8_t> out;
  for (std::int32_t v : {32, 1, static_cast<std::int32_t>(rects.size()), static_cast<std::int32_t>(rects.size() * 16),
                         bound.left, bound.top, bound.right, bound.bottom})
    PutI32(out, v);
  for (const RECT& r : rects)
    for (std::int32_t v : {r.left, r.top, r.right, r.bottom}) PutI32(out, v);
  return out;
}

class SkinFileReaders : public HeadlessUiTest {
 protected:
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string path = folder_.File(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  vs::TempFolder folder_{"vistrel-skin-files"};
};

TEST_F(SkinFileReaders, ImageSizesOutsideTheBitmapRangeAreRefused) {
  struct Case {
    std::int32_t width, height;
    bool accepted;
  } cases[] = {
      {40, 20, true},         {16384, 16384, true},  {16384, -16384, true}, {1, -1, true},
      {40, INT32_MIN, false}, {40, INT32_MAX, false}, {INT32_MIN, 20, false}, {INT32_MAX, 20, false},
      {40, 16385, false},     {40, -16385, false},   {16385, 20, false},    {0, 20, false},
      {-40, 20, false},       {40, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string path = Write("image.KUB", KubWithImage(c.width, c.height));
    CLoadSprite sprite;
    EXPECT_EQ(sprite.LoadFile(path), c.accepted ? 1 : 0);
    EXPECT_EQ(sprite.GetCount(), c.accepted ? 1 : 0);
    // The buttons and the dialog size themselves from |Height| of image 0;
    // they take only an image they can decode (the large ones here hold too
    // few pixels and leave a button with its plain face, the dialog without
    // a background and its drag area).
    const bool whole = c.accepted && SmallImageBytes(c.width, c.height) > 0;
    CKubSkinBtn button;
    EXPECT_EQ(button.SetImage(path), whole ? TRUE : FALSE);
    CZRHoverButton hover;
    EXPECT_EQ(hover.SetImage(path), whole ? TRUE : FALSE);
    CBaseDialog dialog(150, nullptr);
    dialog.m_background.Load(path);
    dialog.SetCaptionArea(1);
    EXPECT_EQ(dialog.m_dragEnabled, whole ? TRUE : FALSE);
    if (whole) {
      EXPECT_EQ(RectHeight(dialog.m_dragRect), c.height < 0 ? -c.height : c.height);
    }
  }
  // The image itself refuses a header it cannot size.
  CImgB image;
  const auto kub = KubWithImage(40, INT32_MIN);
  EXPECT_EQ(image.SetDIB(kub.data() + 8, static_cast<UINT>(kub.size() - 8)), 0);
  EXPECT_EQ(image.Width, 0);
  EXPECT_EQ(image.Height, 0);
  EXPECT_FALSE(image.HoldsDib());
  EXPECT_EQ(image.SetDIB(kub.data() + 8, 11), 0);
}

TEST_F(SkinFileReaders, RegionCoordinatesAtTheIntegerLimitsAreRefused) {
  const RECT bound{0, 0, 11, 10};
  const RECT inside{0, 0, 10, 10};
  ASSERT_TRUE(vs::Region::FromRgnData(RgnData(bound, {inside})).has_value());
  for (std::int32_t extreme : {INT32_MIN, INT32_MAX, 65537, -65537}) {
    for (int field = 0; field < 4; ++field) {
      SCOPED_TRACE(std::to_string(extreme) + " in field " + std::to_string(field));
      RECT rect = inside, bad_bound = bound;
      (&rect.left)[field] = extreme;
      (&bad_bound.left)[field] = extreme;
      EXPECT_FALSE(vs::Region::FromRgnData(RgnData(bound, {inside, rect})).has_value());
      EXPECT_FALSE(vs::Region::FromRgnData(RgnData(bad_bound, {inside})).has_value());
      // The dialog reads its outline and size from such a file.
      CBaseDialog dialog(150, nullptr);
      EXPECT_FALSE(dialog.LoadRegionFile(Write("bound.rbg", RgnData(bad_bound, {inside}))));
      EXPECT_FALSE(dialog.LoadRegionFile(Write("rect.rbg", RgnData(bound, {rect}))));
      EXPECT_EQ(dialog.m_width, 0);
    }
  }
}

// The most rectangles a region file may hold, in the banded order the
// platform writes: a grid of 1024 x 1024 single pixels.
TEST_F(SkinFileReaders, RegionOfTheLargestSizeLoadsWhole) {
  constexpr int kSide = 1024;
  std::vector<RECT> rects;
  rects.reserve(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) rects.push_back(RECT{2 * x, 2 * y, 2 * x + 1, 2 * y + 1});
  auto region = vs::Region::FromRgnData(RgnData(RECT{0, 0, 2 * kSide + 1, 2 * kSide}, rects));
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(region->RectCount(), kSide * kSide);
  EXPECT_TRUE(region->Contains(0, 0));
  EXPECT_FALSE(region->Contains(1, 0));
  EXPECT_TRUE(region->Contains(2 * kSide - 2, 2 * kSide - 2));
  EXPECT_FALSE(region->Contains(2 * kSide - 2, 2 * kSide - 1));
  EXPECT_EQ(region->Bounds(), (RECT{0, 0, 2 * kSide - 1, 2 * kSide - 1}));
}

// Rectangles in any order, overlapping, touching or empty, give the same
// pixels as adding them one by one.
TEST_F(SkinFileReaders, RegionInAnyOrderMatchesTheOneByOneUnion) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coord(0, 40);
  for (int round = 0; round < 50; ++round) {
    std::vector<RECT> rects;
    vs::Region expected;
    const int count = 1 + round % 17;
    for (int i = 0; i < count; ++i) {
      int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
      RECT r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
      rects.push_back(r);
      expected.Union(vs::Region::FromRect(r));
    }
    auto loaded = vs::Region::FromRgnData(RgnData(RECT{0, 0, 41, 40}, rects));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(*loaded == expected) << "round " << round;
    // Written back banded and read again: the same region.
    auto again = vs::Region::FromRgnData(loaded->ToRgnData(RECT{0, 0, 41, 40}));
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(*again == expected) << "round " << round;
  }
  // 2^16 rows given bottom to top, not banded: still one region.
  std::vector<RECT> reversed;
  for (int y = 65535; y >= 0; --y) reversed.push_back(RECT{y % 7, y, y % 7 + 3, y + 1});
  auto rows = vs::Region::FromRgnData(RgnData(RECT{0, 0, 11, 65536}, reversed));
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->RectCount(), 65536);
  EXPECT_TRUE(rows->Contains(65535 % 7, 65535));
  EXPECT_FALSE(rows->Contains(65535 % 7 + 3, 65535));
}

TEST_F(SkinFileReaders, DialogTemplatesWithExtremeNumbersAreRefused) {
  auto dialog = [](const std::string& size, const std::string& font, const std::string& rect) {
    return "<DIALOGS><DIALOG Id=\"9300\" Size=\"" + size + "\" Title=\"T\" Font=\"Tahoma\" FontSize=\"" + font +
           "\"><CONTROL Id=\"1\" Class=\"BUTTON\" Rect=\"" + rect + "\" Text=\"OK\"/></DIALOG></DIALOGS>";
  };
  struct Case {
    const char* name;
    std::string xml;
    bool accepted;
  } cases[] = {
      {"ordinary", dialog("360,190", "13", "100,140,78,26"), true},
      {"largest", dialog("16384,16384", "1000", "-16384,16384,16384,0"), true},
      {"negative font size", dialog("360,190", "-13", "1,1,1,1"), true},
      {"font size past int", dialog("360,190", "99999999999", "1,1,1,1"), false},
      {"font size INT32_MIN", dialog("360,190", "-2147483648", "1,1,1,1"), false},
      {"font size too large", dialog("360,190", "1001", "1,1,1,1"), false},
      {"font size zero", dialog("360,190", "0", "1,1,1,1"), false},
      {"font size not a number", dialog("360,190", "big", "1,1,1,1"), false},
      {"dialog too wide", dialog("16385,10", "13", "1,1,1,1"), false},
      {"dialog size past int", dialog("2147483648,10", "13", "1,1,1,1"), false},
      {"control at INT32_MAX", dialog("360,190", "13", "2147483647,0,1,1"), false},
      {"control at INT32_MIN", dialog("360,190", "13", "0,-2147483648,1,1"), false},
      {"control of negative width", dialog("360,190", "13", "0,0,-1,1"), false},
      {"control too tall", dialog("360,190", "13", "0,0,1,16385"), false},
      {"rect with trailing text", dialog("360,190", "13", "0,0,1,1x"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    int loaded = vs::LoadDialogTemplates(c.xml, &error);
    EXPECT_EQ(loaded, c.accepted ? 1 : -1) << error;
    if (!c.accepted) {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
