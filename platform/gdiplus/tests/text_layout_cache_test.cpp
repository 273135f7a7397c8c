// Kept text layouts: a text drawn through the cache, after whatever other
// draws filled it, gives the very pixels and the very measure of a draw laid
// out anew, and the cache tells apart everything that changes a layout.
#include <gtest/gtest.h>

#include <cairo.h>
#include <pango/pango.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/utf.h"
#include "canvas.h"
#include "gdiplus/text_layout_cache.h"

using namespace Gdiplus;
using gdiplus_test::Canvas;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr int kWidth = 360, kHeight = 200;

enum class Turn { None, Scale, Rotate };

// One measure-and-draw: the text centred on the canvas in the rectangle its
// measure gives (or, with a wrap width, that wide), under a transform about
// the centre.
struct Draw {
  std::u16string text = u"Caption";
  REAL size = 32;
  INT style = FontStyleRegular;
  REAL wrap_width = 0;
  Turn turn = Turn::None;
};

void Transform(Graphics& g, Turn turn) {
  g.TranslateTransform(kWidth / 2.0f, kHeight / 2.0f);
  if (turn == Turn::Scale) g.ScaleTransform(1.5f, 1.25f);
  if (turn == Turn::Rotate) g.RotateTransform(20);
}

struct Painted {
  Canvas canvas{kWidth, kHeight, kBlack};
  RectF measured;
};

// fresh: the cache is emptied before measuring and again before drawing, so
// neither reuses anything.
std::unique_ptr<Painted> Paint(const Draw& d, bool fresh) {
  auto out = std::make_unique<Painted>();
  Graphics g = out->canvas.Draw();
  Transform(g, d.turn);
  FontFamily family(u"Arial");
  Font font(&family, d.size, d.style, UnitPixel);
  StringFormat format;
  format.SetAlignment(StringAlignmentCenter);
  format.SetLineAlignment(StringAlignmentCenter);
  const auto length = static_cast<INT>(d.text.size());
  if (fresh) detail::ClearTextLayoutCache();
  EXPECT_EQ(g.MeasureString(d.text.c_str(), length, &font, RectF(0, 0, d.wrap_width, 0), &format, &out->measured), Ok);
  const REAL width = d.wrap_width > 0 ? d.wrap_width : out->measured.Width;
  const RectF rect(-width / 2, -out->measured.Height / 2, width, out->measured.Height);
  if (fresh) detail::ClearTextLayoutCache();
  SolidBrush white(Color(255, 255, 255));
  EXPECT_EQ(g.DrawString(d.text.c_str(), length, &font, rect, &format, &white), Ok);
  return out;
}

// The pixels the measured rectangle covers on the canvas, under the draw's
// transform, with a pixel of anti-aliasing around it.
gdiplus_test::Box MeasuredBox(const Draw& d, const RectF& measured) {
  const double width = d.wrap_width > 0 ? d.wrap_width : measured.Width;
  const double sx = d.turn == Turn::Scale ? 1.5 : 1, sy = d.turn == Turn::Scale ? 1.25 : 1;
  const double angle = d.turn == Turn::Rotate ? 20 * M_PI / 180 : 0;
  double left = kWidth, right = 0, top = kHeight, bottom = 0;
  for (double cx : {-width / 2, width / 2})
    for (double cy : {-measured.Height / 2.0, measured.Height / 2.0}) {
      const double x = kWidth / 2.0 + sx * cx * std::cos(angle) - sy * cy * std::sin(angle);
      const double y = kHeight / 2.0 + sx * cx * std::sin(angle) + sy * cy * std::cos(angle);
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  return {int(std::floor(left)) - 1, int(std::floor(top)) - 1, int(std::ceil(right)), int(std::ceil(bottom))};
}

struct CachedDrawCase {
  const char* name;
  std::vector<Draw> before;  // drawn first, through the cache
  Draw target;
};

std::vector<Draw> OtherTexts(int count) {
  std::vector<Draw> draws;
  for (int i = 0; i < count; ++i) draws.push_back({u"Other text " + vs::Utf8ToUtf16(std::to_string(i))});
  return draws;
}

TEST(GdiplusTextLayoutCache, CachedDrawsMatchFreshOnes) {
  const Draw plain;
  Draw rotated;
  rotated.turn = Turn::Rotate;
  std::vector<Draw> text_then_others{plain};
  for (const Draw& d : OtherTexts(10)) text_then_others.push_back(d);
  const CachedDrawCase cases[] = {
      {"plain", {}, plain},
      {"centred with wrap", {}, {u"A caption long enough to wrap onto lines", 28, FontStyleRegular, 220}},
      {"bold italic after regular", {plain}, {u"Caption", 32, FontStyleBold | FontStyleItalic}},
      {"underline after plain", {plain}, {u"Caption", 32, FontStyleUnderline}},
      {"strikeout after plain", {plain}, {u"Caption", 32, FontStyleStrikeout}},
      {"smaller after larger", {plain}, {u"Caption", 24}},
      {"larger after smaller", {{u"Caption", 24}}, {u"Caption", 40}},
      {"wrap width changed", {{u"Wrapped caption text", 28, FontStyleRegular, 300}},
       {u"Wrapped caption text", 28, FontStyleRegular, 150}},
      {"text changed", {{u"Caption one"}}, {u"Caption two"}},
      {"after ten other texts evicted it", text_then_others, plain},
      {"scaled after identity", {plain}, {u"Caption", 32, FontStyleRegular, 0, Turn::Scale}},
      {"rotated after identity", {plain}, rotated},
      {"identity after rotated", {plain, rotated}, plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fresh = Paint(c.target, true);
    const auto ink = fresh->canvas.Ink(kBlack);
    ASSERT_FALSE(ink.Empty());
    const auto box = MeasuredBox(c.target, fresh->measured);
    EXPECT_GE(ink.left, box.left);
    EXPECT_LE(ink.right, box.right);
    EXPECT_GE(ink.top, box.top);
    EXPECT_LE(ink.bottom, box.bottom);

    detail::ClearTextLayoutCache();
    for (const Draw& d : c.before) Paint(d, false);
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      const auto cached = Paint(c.target, false);
      EXPECT_EQ(cached->measured.Width, fresh->measured.Width);
      EXPECT_EQ(cached->measured.Height, fresh->measured.Height);
      EXPECT_TRUE(cached->canvas.pixels == fresh->canvas.pixels);
    }
  }
}

// The cache hands back the layout it made for an earlier call exactly when
// nothing that changes a layout differs.
TEST(GdiplusTextLayoutCache, ReusesALayoutOnlyForTheSameCall) {
  struct Call {
    std::string text = "Caption";
    REAL size = 32;
    INT style = FontStyleRegular;
    const char16_t* face = u"Arial";
    REAL wrap_width = 0;
    StringAlignment align = StringAlignmentNear;
    REAL angle = 0;
    bool recording = false;  // a recording surface, whose font options differ from an image's
  };
  struct {
    const char* name;
    Call second;
    bool reused;
  } cases[] = {
      {"same call", {}, true},
      {"other text", {"Caption!"}, false},
      {"other size", {"Caption", 33}, false},
      {"bold", {"Caption", 32, FontStyleBold}, false},
      {"italic", {"Caption", 32, FontStyleItalic}, false},
      {"underline", {"Caption", 32, FontStyleUnderline}, false},
      {"strikeout", {"Caption", 32, FontStyleStrikeout}, false},
      {"other face", {"Caption", 32, FontStyleRegular, u"Times New Roman"}, false},
      {"wrap width", {"Caption", 32, FontStyleRegular, u"Arial", 100}, false},
      {"alignment", {"Caption", 32, FontStyleRegular, u"Arial", 0, StringAlignmentCenter}, false},
      {"rotated", {"Caption", 32, FontStyleRegular, u"Arial", 0, StringAlignmentNear, 30}, false},
      {"recording target", {"Caption", 32, FontStyleRegular, u"Arial", 0, StringAlignmentNear, 0, true}, false},
  };
  auto lay_out = [](const Call& call) {
    cairo_surface_t* surface = call.recording ? cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)
                                              : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 3, 4);  // a translation alone changes no layout
    cairo_rotate(cr, call.angle * M_PI / 180);
    FontFamily family(call.face);
    Font font(&family, call.size, call.style, UnitPixel);
    auto layout = detail::CachedTextLayout(cr, font, call.text, call.wrap_width, call.align);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return layout;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    detail::ClearTextLayoutCache();
    const auto first = lay_out(Call{});
    const guint serial = pango_layout_get_serial(first->Get());
    EXPECT_EQ(lay_out(c.second) == first, c.reused);
    // Kept as it was laid out: not laid out again when used again.
    if (c.reused) {
      EXPECT_EQ(pango_layout_get_serial(first->Get()), serial);
    }
  }

  // Bounded: enough other texts push the first one out.
  detail::ClearTextLayoutCache();
  const auto first = lay_out(Call{});
  for (std::size_t i = 0; i + 1 < detail::kCachedTextLayouts; ++i) lay_out({"Other " + std::to_string(i)});
  EXPECT_EQ(lay_out(Call{}), first);  // used last but seven: still kept, and now used last
  for (std::size_t i = 0; i < detail::kCachedTextLayouts; ++i) lay_out({"More " + std::to_string(i)});
  EXPECT_NE(lay_out(Call{}), first);
}

// Each thread keeps its own layouts: two threads drawing at once each get the
// pixels of a draw made alone.
TEST(GdiplusTextLayoutCache, ThreadsDrawingAtOnceGetTheirOwnPixels) {
  const Draw draws[2] = {{u"Left thread", 30}, {u"Right thread, turned", 26, FontStyleBold, 0, Turn::Rotate}};
  std::vector<std::uint32_t> alone[2];
  for (int i = 0; i < 2; ++i) alone[i] = Paint(draws[i], true)->canvas.pixels;
  ASSERT_NE(alone[0], alone[1]);
  std::atomic<int> mismatches{0};
  std::atomic<int> ready{0};
  auto work = [&](int i) {
    ++ready;
    while (ready < 2) std::this_thread::yield();  // start together
    for (int round = 0; round < 40; ++round)
      if (Paint(draws[i], false)->canvas.pixels != alone[i]) ++mismatches;
  };
  std::thread left(work, 0), right(work, 1);
  left.join();
  right.join();
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
