// Clip bars and cards drawn on a device context and read back pixel by
// pixel; the hit test as a table of times and of points on the bar.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "clips/clip_bgm.h"
#include "clips/clip_image.h"
#include "clips/clip_logo.h"
#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "clips/clip_title.h"
#include "clips/clip_trans.h"
#include "config/app_config.h"
#include "ui/panels/clips/clip_card_images.h"
#include "ui/panels/clips/clip_drawing.h"

namespace fs = std::filesystem;

namespace {

constexpr COLORREF kPaper = 0xFFFFFF;

// Swaps the red and blue bytes and drops the alpha, as COLORREF keeps red lowest: 0xFF8A6C03
// becomes 0x036C8A.
COLORREF Rgb(std::uint32_t argb) { return (argb >> 16 & 0xFF) | (argb & 0xFF00) | (argb & 0xFF) << 16; }
// An ARGB colour laid over white paper.
COLORREF OverWhite(std::uint32_t argb) {
  const int a = argb >> 24;
  // Adding 127 before dividing rounds to the nearest value. A channel of 2 at alpha 150 gives (300
  // + 26775 + 127) / 255 = 106.
  auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
  return static_cast<COLORREF>(mix(argb >> 16 & 0xFF) | mix(argb >> 8 & 0xFF) << 8 | mix(argb & 0xFF) << 16);
}
int Channel(COLORREF c, int shift) { return static_cast<int>(c >> shift & 0xFF); }
// Compares channel by channel, because a blended colour may round differently in the renderer than
// in OverWhite.
bool Near(COLORREF a, COLORREF b, int tolerance = 1) {
  for (int shift : {0, 8, 16})
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
  return true;
}

// A private program folder with the configuration over it.
class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so after a success pattern holds the real folder name;
    // the slash lets tests append relative paths directly.
    std::string pattern = (fs::temp_directory_path() / "vistrel-drawing-XXXXXX").string();
    folder_ = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    saved_ = vs::ProgramFolder();
    vs::SetProgramFolder(folder_);
    config_ = std::make_unique<CAppConfig>("Vistrel(EN)");
    context_ = std::make_unique<AppContext>(*config_);
    // The image slots are static and outlive a test, so lists left from another skin folder must
    // go before the first card is drawn.
    ForgetClipCardImages();
  }
  void TearDown() override {
    ForgetClipCardImages();
    // The context was built on *config_, so it is released first.
    context_.reset();
    config_.reset();
    vs::SetProgramFolder(saved_);
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  vs::Bitmap Paper(int w, int h) {
    vs::Bitmap b = vs::Bitmap::Create(w, h);
    vs::DC dc(b);
    dc.FillSolidRect(RECT{0, 0, w, h}, kPaper);
    return b;
  }
  std::string folder_, saved_;
  std::unique_ptr<CAppConfig> config_;
  std::unique_ptr<AppContext> context_;
};

template <class T>
std::unique_ptr<T> Clip(std::int32_t start, std::int32_t length, int state = CLIP_STATE_NORMAL) {
  // Times are in milliseconds. The empty name keeps glyphs off the pixels that the bar tests read
  // back.
  auto clip = std::make_unique<T>();
  clip->m_tmStart = start;
  clip->m_tmOut = length;
  clip->m_tmLength = length;
  clip->m_nClipState = state;
  clip->m_strName = "";
  return clip;
}

using DrawingTimeline = DrawingTest;

TEST_F(DrawingTimeline, BarsOfEveryKindInEveryState) {
  struct Case {
    std::unique_ptr<CClipBase> clip;
    int row;
    std::uint32_t fill, inner, edge;  // fill without its alpha
  };
  // One case for each clip type. The row is the bar's top: the tracks lie 24 pixels apart from 25
  // to 121, and the logo sits at 0.
  Case cases[8];
  cases[0] = {Clip<CClipMovie>(0, 5000), 25, 0xFFE402, 0xFF8A6C03, 0xFFCD9F02};
  cases[1] = {Clip<CClipPhoto>(0, 5000), 25, 0xFFE402, 0xFF8A6C03, 0xFFCD9F02};
  cases[2] = {Clip<CClipTitle>(0, 5000), 25, 0xFFE402, 0xFF8A6C03, 0xFFCD9F02};
  cases[3] = {Clip<CClipTrans>(0, 5000), 49, 0x7BE121, 0xFF336704, 0xFF509C0C};
  cases[4] = {Clip<CClipImage>(0, 5000), 73, 0x049BF2, 0xFF054387, 0xFF0A66CC};
  cases[5] = {Clip<CClipText>(0, 5000), 97, 0xC338F9, 0xFF5D0580, 0xFF9905D2};
  cases[6] = {Clip<CClipBgm>(0, 5000), 121, 0xFA0E95, 0xFF84044D, 0xFFC40974};
  cases[7] = {Clip<CClipLogo>(0, 5000), 0, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  for (Case& c : cases) {
    const bool logo = c.clip->m_nClipType == CLIP_TYPE_LOGO;
    struct State {
      int state;
      // Only the normal fill depends on the type: alpha 150 for the others, fully opaque for the
      // logo. The selected and marked colours are the same for all.
      std::uint32_t fill;
    } states[] = {{CLIP_STATE_NORMAL, (logo ? 0xFF000000u : 150u << 24) | c.fill},
                  {CLIP_STATE_SELECTED, 0xFFFF0000},
                  {CLIP_STATE_MARKED, 0x64A59B9B}};
    for (const State& s : states) {
      SCOPED_TRACE("type " + std::to_string(c.clip->m_nClipType) + " state " + std::to_string(s.state));
      c.clip->m_nClipState = s.state;
      // Large enough to leave paper around the bar: it ends at x 50, and the lowest one, from row
      // 121, ends at 144.
      vs::Bitmap b = Paper(80, 150);
      vs::DC dc(b);
      DrawClipOnTimeline(*c.clip, dc, 0, 10);
      // A 5 s clip at 10 pixels a second: x 0 to 50, 23 rows from its row top.
      const int l = 0, t = c.row, r = 50, bottom = t + 23;
      // This point lies inside both border lines, where only the fill was painted. It alone needs
      // a tolerance, being blended with the paper; the lines are opaque and compared exactly.
      EXPECT_TRUE(Near(b.GetPixel(l + 5, t + 5), OverWhite(s.fill))) << std::hex << b.GetPixel(l + 5, t + 5);
      // Column 1 and row 1 hold the inner line, column 0 and row 0 the edge. Sampling 10 pixels
      // along keeps clear of the corners, where lines cross.
      EXPECT_EQ(b.GetPixel(l + 1, t + 10), Rgb(c.inner));
      EXPECT_EQ(b.GetPixel(l + 10, t + 1), Rgb(c.inner));
      EXPECT_EQ(b.GetPixel(l, t + 10), Rgb(c.edge));
      EXPECT_EQ(b.GetPixel(l + 10, t), Rgb(c.edge));
      EXPECT_EQ(b.GetPixel(r - 1, t + 10), 0xFFFFFFu);
      EXPECT_EQ(b.GetPixel(l + 10, bottom - 1), 0xFFFFFFu);
      // The grip is a triangle with corners (48, bottom - 2), (48, bottom - 7) and (43, bottom -
      // 2), so (47, bottom - 3) is inside it.
      EXPECT_EQ(b.GetPixel(r - 3, bottom - 3), 0u);  // the grip
      // Nothing outside the bar.
      EXPECT_EQ(b.GetPixel(r, t + 10), kPaper);
      EXPECT_EQ(b.GetPixel(l + 10, bottom), kPaper);
      // The logo's bar starts at row 0 and has no pixel above it to read.
      if (t > 0) {
        EXPECT_EQ(b.GetPixel(l + 10, t - 1), kPaper);
      }
    }
  }
}

TEST_F(DrawingTimeline, BarsFollowZoomAndScrollAndCarryTheName) {
  // A time becomes time x zoom / 1000 - scroll. The clip from 2000 to 7000 ms at 10 pixels a
  // second spans 20 to 70, or 5 to 55 once scrolled by 15.
  struct Case {
    std::int32_t start, length;
    int zoom, scroll;
    int left, right;
  } cases[] = {{2000, 5000, 10, 0, 20, 70}, {2000, 5000, 10, 15, 5, 55}, {2000, 5000, 5, 0, 10, 35},
               {0, 1000, 50, 0, 0, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.length) + " zoom " + std::to_string(c.zoom));
    auto clip = Clip<CClipText>(c.start, c.length);
    const TimelineRect rect = GetTimelineRect(*clip, c.zoom, c.scroll);
    EXPECT_EQ(rect.left, c.left);
    EXPECT_EQ(rect.right, c.right);
    vs::Bitmap b = Paper(100, 130);
    vs::DC dc(b);
    DrawClipOnTimeline(*clip, dc, c.scroll, c.zoom);
    // Row 100 crosses the caption's bar, which covers rows 97 to 119, above its grip, so the
    // outermost columns show just the edge colour and the white line.
    EXPECT_EQ(b.GetPixel(c.left, 100), Rgb(0xFF9905D2));
    if (c.left > 0) {
      EXPECT_EQ(b.GetPixel(c.left - 1, 100), kPaper);
    }
    EXPECT_EQ(b.GetPixel(c.right - 1, 100), 0xFFFFFFu);
    EXPECT_EQ(b.GetPixel(c.right, 100), kPaper);
  }
  // The name in black, in the middle of the bar (glyph shapes are not compared).
  auto count_black = [&](const char* name) {
    // At 10 pixels a second, 9000 ms make a bar 90 wide, with room for the word.
    auto clip = Clip<CClipBgm>(0, 9000);
    clip->m_strName = name;
    vs::Bitmap b = Paper(100, 150);
    vs::DC dc(b);
    DrawClipOnTimeline(*clip, dc, 0, 10);
    int black = 0;
    // The scanned area avoids the border lines and the grip, which is black itself and starts at x
    // 83. Green tells text from fill: the music fill's green of 14, at alpha 150 over white, comes
    // to about 113, well above 60.
    for (int y = 124; y < 142; ++y)
      for (int x = 3; x < 80; ++x) black += Channel(b.GetPixel(x, y), 8) < 60;
    return black;
  };
  EXPECT_EQ(count_black(""), 0);
  // A low threshold proves that text was drawn without depending on the font found.
  EXPECT_GT(count_black("Holiday"), 10);
}

// The hit test: start handle, end handle, body, outside; transitions never.
TEST(ClipHitTest, TimesAndPointsOnTheBar) {
  // Results are 1 for the start handle, 2 for the end handle, 0 for the body and -1 for outside.
  // The 10 s clip shows handles of 1000 ms with inclusive limits: 11000 still hits the start,
  // 11001 the body. In the 1.5 s clip both handles would cover 800, and the start wins.
  struct Case {
    std::int32_t start, length, t;
    int expected;
  } times[] = {{0, 1500, 800, 1},       {0, 1500, 1200, 2},       {0, 1500, 1501, -1},
               {10000, 10000, 10000, 1}, {10000, 10000, 11000, 1}, {10000, 10000, 11001, 0},
               {10000, 10000, 19000, 2}, {10000, 10000, 20000, 2}, {10000, 10000, 9999, -1},
               {10000, 10000, 20001, -1}};
  for (const Case& c : times) {
    auto clip = Clip<CClipMovie>(c.start, c.length);
    EXPECT_EQ(clip->HitTest(c.t), c.expected) << c.start << "+" << c.length << " at " << c.t;
    // The same times on a transition, including those that hit the movie, must all miss.
    EXPECT_EQ(Clip<CClipTrans>(c.start, c.length)->HitTest(c.t), -1);
  }
  // Points on a caption's bar (zoom 10, scrolled 100 pixels), as the timeline
  // turns a press into a time: inside the bar's row only.
  auto caption = Clip<CClipText>(20000, 10000);
  // The bar spans x 100 to 200 and rows 97 to 119. Pixel 110 means (110 + 100) x 1000 / 10 = 21000
  // ms, the last of the start handle; 111 means 21100, in the body. Pixel 200 still hits, as 30000
  // ms is the clip's inclusive end.
  struct Point {
    int x, y, expected;
  } points[] = {{100, 100, 1}, {110, 100, 1}, {111, 100, 0}, {190, 110, 2}, {200, 119, 2},
                {201, 100, -1}, {99, 100, -1}, {150, 96, -1}, {150, 120, -1}};
  const int zoom = 10, scroll = 100;
  for (const Point& p : points) {
    const TimelineRect bar = GetTimelineRect(*caption, zoom, scroll);
    // The hit test knows only times, so the row has to be checked here; its bottom is exclusive,
    // which makes 119 a hit and 120 a miss.
    const bool inRow = p.y >= bar.top && p.y < bar.bottom;
    const int hit = inRow ? caption->HitTest((p.x + scroll) * 1000 / zoom) : -1;
    EXPECT_EQ(hit, p.expected) << p.x << "," << p.y;
  }
}

// ------------------------------------------------------------------ cards

// Skin image lists of solid pictures (the key colour where a list needs
// transparency), written into the test's program folder.
void WriteList(const std::string& path, const std::vector<std::tuple<int, int, COLORREF>>& images,
               bool keyedCorner = false) {
  std::vector<std::uint8_t> bytes;
  auto put32 = [&](std::uint32_t v) {
    // Numbers are written low byte first whatever the machine's own order: 3 becomes 03 00 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // The list is a count, then for each picture its size in bytes followed by a packed DIB.
  put32(static_cast<std::uint32_t>(images.size()));
  for (auto [w, h, colour] : images) {
    vs::Bitmap b = vs::Bitmap::Create(w, h);
    vs::DC dc(b);
    dc.FillSolidRect(RECT{0, 0, w, h}, colour);
    // The key colour fills the top-left quarter, so a test can look both at a spot that must be
    // left out and at one that must be drawn.
    if (keyedCorner) dc.FillSolidRect(RECT{0, 0, w / 2, h / 2}, 0xFF00FF);
    std::vector<std::uint8_t> dib = b.ToPackedDib();
    put32(static_cast<std::uint32_t>(dib.size()));
    bytes.insert(bytes.end(), dib.begin(), dib.end());
  }
  // The stream would not create missing folders, so they are made first.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// The colours all differ, so a single pixel tells which picture was drawn.
constexpr COLORREF kMarkNormal = 0x00A000, kMarkSelected = 0x0000A0, kPhotoIcon = 0x00C0C0, kMovieIcon = 0xC0C000,
                   kOpening = 0xC00000, kEnding = 0x0060C0, kThumb = 0x406080, kRed = 0x0000FF;

class DrawingCards : public DrawingTest {
 protected:
  void SetUp() override {
    // The base fixture has to run first, as it creates folder_.
    DrawingTest::SetUp();
    WriteSkin(folder_ + "skin/skin00/def/");
  }
  static void WriteSkin(const std::string& def) {
    // Image 0 of the mark and icon lists is a grey that no test expects, so drawing the wrong
    // index, or falling back to image 0, shows up.
    WriteList(def + "def_edit_base_trans.kub", {{14, 20, 0x808080}, {14, 20, kMarkNormal}, {14, 20, kMarkSelected}});
    WriteList(def + "def_list_photo_icon.kub", {{20, 20, 0x808080}, {20, 20, kPhotoIcon}}, true);
    WriteList(def + "def_list_movie_icon.kub", {{20, 20, 0x808080}, {20, 20, kMovieIcon}}, true);
    WriteList(def + "def_edit_base_title.kub", {{105, 80, kOpening}, {105, 80, kEnding}});
  }
  // A 105 x 80 thumbnail whose last four columns and rows are white: only
  // its 101 x 76 top-left part belongs on the card.
  static ClipBitmapPtr Thumbnail() {
    auto t = std::make_unique<ClipBitmap>();
    t->width = 105, t->height = 80;
    // Filling with 0xFF makes the whole picture opaque white; the loop then changes only the three
    // colour bytes and leaves alpha alone.
    t->pixels.assign(static_cast<std::size_t>(t->Stride()) * t->height, 0xFF);
    for (int y = 0; y < 76; ++y)
      for (int x = 0; x < 101; ++x) {
        std::uint8_t* p = &t->pixels[static_cast<std::size_t>(y) * t->Stride() + x * 4];
        // The pixel bytes run blue, green, red, and COLORREF has blue highest: 0x406080 is stored
        // as 40 60 80.
        p[0] = kThumb >> 16 & 0xFF, p[1] = kThumb >> 8 & 0xFF, p[2] = kThumb & 0xFF;
      }
    return t;
  }
  vs::Bitmap Card(const CClipBase& clip, int index = 1) {
    // At x 10, index 1 puts the slot at 143, which leaves room on the left for a transition mark
    // starting at 136.
    vs::Bitmap b = Paper(300, 130);
    vs::DC dc(b);
    DrawClipCard(clip, dc, 10, index, *context_);
    return b;
  }
};

TEST_F(DrawingCards, PhotoAndMovieCards) {
  auto photo = Clip<CClipPhoto>(0, 5000);
  photo->SetThumbnail(Thumbnail());
  auto movie = Clip<CClipMovie>(0, 5000);
  movie->SetThumbnail(Thumbnail());
  for (auto [clip, icon] : {std::pair<CClipBase*, COLORREF>{photo.get(), kPhotoIcon}, {movie.get(), kMovieIcon}}) {
    SCOPED_TRACE(clip->m_nClipType);
    const int x0 = 10 + 133;
    clip->m_nClipState = CLIP_STATE_NORMAL;
    vs::Bitmap b = Card(*clip);
    // The first and last pixels of the copied area: 22 + 101 - 1 = 122 and 33 + 76 - 1 = 108.
    EXPECT_EQ(b.GetPixel(x0 + 22, 33), kThumb);
    EXPECT_EQ(b.GetPixel(x0 + 122, 108), kThumb);
    EXPECT_EQ(b.GetPixel(x0 + 123, 60), kPaper);  // cut at 101 x 76
    EXPECT_EQ(b.GetPixel(x0 + 60, 109), kPaper);
    EXPECT_EQ(b.GetPixel(x0 + 21, 60), kPaper);   // no frame unless selected
    // The icon at (98, 84), its key-coloured quarter leaving the picture.
    EXPECT_EQ(b.GetPixel(x0 + 98 + 15, 84 + 15), icon);
    EXPECT_EQ(b.GetPixel(x0 + 98 + 2, 84 + 2), kThumb);
    EXPECT_EQ(b.GetPixel(x0 - 7, 55), kPaper);  // no transition

    clip->m_nClipState = CLIP_STATE_SELECTED;
    b = Card(*clip);
    // Opposite outer corners of the 105 x 80 selection, then the picture's first pixel, which the
    // frame must not cover.
    EXPECT_EQ(b.GetPixel(x0 + 20, 31), kRed);
    EXPECT_EQ(b.GetPixel(x0 + 124, 110), kRed);
    EXPECT_EQ(b.GetPixel(x0 + 22, 33), kThumb);

    // A transition leading in: its mark straddles the gap, by its state.
    CClipTrans transition;
    clip->SetLinkedClip(&transition);
    for (auto [state, mark] : {std::pair{CLIP_STATE_NORMAL, kMarkNormal}, {CLIP_STATE_SELECTED, kMarkSelected},
                               {CLIP_STATE_MARKED, kPaper}}) {
      transition.m_nClipState = state;
      b = Card(*clip);
      // Opposite corners of the 14 x 20 mark: it runs from x0 - 7 to x0 + 6 and from row 55 to 74,
      // half on each side of the slot's start. A marked transition draws nothing.
      EXPECT_EQ(b.GetPixel(x0 - 7, 55), mark) << state;
      EXPECT_EQ(b.GetPixel(x0 + 6, 74), mark) << state;
    }
    // The transition is local to this pass, so the clip must not keep pointing at it.
    clip->SetLinkedClip(nullptr);
  }
  // Without a thumbnail nothing is drawn, not even the selection.
  auto bare = Clip<CClipPhoto>(0, 5000, CLIP_STATE_SELECTED);
  vs::Bitmap b = Card(*bare);
  // Steps of three are enough, since a selected card would start with a filled 105 x 80 rectangle.
  for (int y = 0; y < 130; y += 3)
    for (int x = 0; x < 300; x += 3) ASSERT_EQ(b.GetPixel(x, y), kPaper) << x << "," << y;
}

TEST_F(DrawingCards, TitleCardsAndOtherClips) {
  auto title = Clip<CClipTitle>(0, 5000);
  title->SetThumbnail(Thumbnail());  // its background is not drawn on the card
  const int x0 = 10;
  for (auto [subKind, colour] : {std::pair{TITLE_SUBKIND_OPENING, kOpening}, {TITLE_SUBKIND_ENDING, kEnding}}) {
    title->m_nSubKind = subKind;
    title->m_nClipState = CLIP_STATE_NORMAL;
    vs::Bitmap b = Card(*title, 0);
    EXPECT_EQ(b.GetPixel(x0 + 20, 31), colour);
    // The last pixel of the 105 x 80 image, then the first column past it.
    EXPECT_EQ(b.GetPixel(x0 + 124, 110), colour);
    EXPECT_EQ(b.GetPixel(x0 + 125, 60), kPaper);
    title->m_nClipState = CLIP_STATE_SELECTED;
    b = Card(*title, 0);
    // Between them the points touch all four bars of the frame, both at corners and midway.
    for (auto [x, y] : {std::pair{x0 + 20, 31}, {x0 + 124, 32}, {x0 + 60, 110}, {x0 + 21, 70}, {x0 + 123, 70}})
      EXPECT_EQ(b.GetPixel(x, y), kRed) << x << "," << y;
    // The first pixel inside the 2-pixel frame still shows the title image.
    EXPECT_EQ(b.GetPixel(x0 + 22, 33), colour);
  }
  // Clips of other classes have no card.
  auto caption = Clip<CClipText>(0, 5000, CLIP_STATE_SELECTED);
  auto music = Clip<CClipBgm>(0, 5000, CLIP_STATE_SELECTED);
  for (const CClipBase* clip : {static_cast<const CClipBase*>(caption.get()), static_cast<const CClipBase*>(music.get())}) {
    vs::Bitmap b = Card(*clip, 0);
    // Both clips are selected, so even a stray frame or fill would show; this point lies within
    // the card's area.
    EXPECT_EQ(b.GetPixel(x0 + 30, 40), kPaper);
  }
}

TEST_F(DrawingCards, EachClassLoadsItsImagesOnceFromTheSkinOfItsFirstCard) {
  auto photo = Clip<CClipPhoto>(0, 5000);
  photo->SetThumbnail(Thumbnail());
  auto movie = Clip<CClipMovie>(0, 5000);
  movie->SetThumbnail(Thumbnail());
  const int x0 = 10 + 133;
  // Offset 113, 99 is the solid part of the icon at 98, 84. Drawing this card also fills the photo
  // slot, on which the next step relies.
  EXPECT_EQ(Card(*photo).GetPixel(x0 + 113, 99), kPhotoIcon);
  // Another skin, the first one's files gone: photos keep what they loaded;
  // movies, whose first card comes now, read the new skin.
  config_->m_nSkinNumber = 1;
  fs::remove_all(folder_ + "skin/skin00");
  // The new skin holds just the movie icon. Its missing transition list does not matter here, as
  // no clip is linked.
  WriteList(folder_ + "skin/skin01/def/def_list_movie_icon.kub", {{20, 20, 0}, {20, 20, 0x123456}}, true);
  EXPECT_EQ(Card(*photo).GetPixel(x0 + 113, 99), kPhotoIcon);
  EXPECT_EQ(Card(*movie).GetPixel(x0 + 113, 99), 0x123456u);
  // A list that cannot be loaded stays empty: its images are left out.
  auto title = Clip<CClipTitle>(0, 5000);
  // The title list exists in neither folder by now, so this spot, inside the title image's area,
  // stays paper.
  EXPECT_EQ(Card(*title, 0).GetPixel(30, 40), kPaper);
}

// The program's own skin holds every list the cards use, with as many
// images as they draw from.
TEST_F(DrawingCards, TheProgramSkinHasEveryCardPicture) {
  // A context made from a folder, so the lists come from the program's own skin and not from the
  // test's.
  AppContext program(std::string(VISTREL_PROGRAM_DIR) + "/");
  ForgetClipCardImages();
  auto photo = Clip<CClipPhoto>(0, 5000);
  photo->SetThumbnail(Thumbnail());
  auto movie = Clip<CClipMovie>(0, 5000);
  movie->SetThumbnail(Thumbnail());
  auto title = Clip<CClipTitle>(0, 5000);
  for (const CClipBase* clip : {static_cast<const CClipBase*>(photo.get()), static_cast<const CClipBase*>(movie.get()),
                                static_cast<const CClipBase*>(title.get())}) {
    SCOPED_TRACE(clip->m_nClipType);
    ClipCardImages* images = CardImagesOf(*clip, program);
    ASSERT_NE(images, nullptr);
    if (clip == title.get()) {
      // The highest index drawn sets each count: ending title 1, selected mark 2, icon 1.
      EXPECT_EQ(images->title.ImageCount(), 2);
    } else {
      EXPECT_EQ(images->transition.ImageCount(), 3);
      EXPECT_EQ(images->icon.ImageCount(), 2);
    }
  }
  // On a card: the marker over the thumbnail with its rounded corners left
  // out, the transition mark by state, the two title cards told apart.
  auto card = [&](const CClipBase& clip, int index) {
    vs::Bitmap b = Paper(300, 130);
    vs::DC dc(b);
    DrawClipCard(clip, dc, 10, index, program);
    return b;
  };
  const int x0 = 10 + 133;
  CClipTrans transition;
  photo->SetLinkedClip(&transition);
  vs::Bitmap b = card(*photo, 1);
  // Real artwork has no fixed colours to compare with, so the checks ask only whether pixels
  // differ from the thumbnail, the paper or each other.
  EXPECT_NE(b.GetPixel(x0 + 98 + 10, 84 + 16), kThumb);
  EXPECT_EQ(b.GetPixel(x0 + 98, 84), kThumb);
  const COLORREF normal = b.GetPixel(x0 - 7 + 1, 55 + 10);
  EXPECT_NE(normal, kPaper);
  transition.m_nClipState = CLIP_STATE_SELECTED;
  EXPECT_NE(card(*photo, 1).GetPixel(x0 - 7 + 1, 55 + 10), normal);
  photo->SetLinkedClip(nullptr);
  // The same spot on both icons; b still holds the photo's card.
  EXPECT_NE(card(*movie, 1).GetPixel(x0 + 98 + 10, 84 + 16), b.GetPixel(x0 + 98 + 10, 84 + 16));
  title->m_nSubKind = TITLE_SUBKIND_OPENING;
  const COLORREF opening = card(*title, 0).GetPixel(10 + 20 + 2, 31 + 2);
  title->m_nSubKind = TITLE_SUBKIND_ENDING;
  EXPECT_NE(card(*title, 0).GetPixel(10 + 20 + 2, 31 + 2), opening);
  EXPECT_NE(opening, kPaper);
}

}  // namespace
