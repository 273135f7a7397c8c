// The toolkit's helpers: version numbers, path buffers, .epn pictures made by
// the test, and menus put into the language file's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bounded_child.h"
#include "ctl/menu.h"
#include "epn/epn_file.h"
#include "gdiplus/tests/refused_pictures.h"
#include "testing/aborting_svg.h"
#include "ui/toolkit/scroll_position.h"
#include "ui/toolkit/tests/skin_files.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "ui/toolkit/toolkit_helpers.h"

using namespace skin_files;

namespace {

// How the storyboard and the timeline read a scroll notice: lines step by
// one, pages by the page, other notices are theirs.
TEST(HelpersTest, ScrollNoticesAskForPositions) {
  // A row without a wanted position expects an empty optional, which keeps "not a step" apart from
  // a real position 0. The page-left row goes from 5 by a page of 10 to -5, so the result isn't
  // held inside any range here.
  struct Case {
    UINT code;
    int position, page;
    std::optional<int> wanted;
  } cases[] = {{SB_LINELEFT, 5, 10, 4},   {SB_LINERIGHT, 5, 10, 6},       {SB_PAGELEFT, 5, 10, -5},
               {SB_PAGERIGHT, 5, 10, 15}, {SB_THUMBTRACK, 5, 10, {}},     {SB_THUMBPOSITION, 5, 10, {}},
               {SB_ENDSCROLL, 5, 10, {}}, {SB_TOP, 5, 10, {}}};
  for (const Case& c : cases) EXPECT_EQ(SteppedScrollPosition(c.code, c.position, c.page), c.wanted) << c.code;
}

// How the item lists move a bar and the offset it carries: lines and pages
// one step inside 0 .. nMax, the thumb to its track, the offset never
// below 0 (a step back at the top still pulls it back).
TEST(HelpersTest, ListScrollStepsMoveTheBarAndItsOffset) {
  // Position and offset are separate inputs and separate results, because they can disagree: the
  // row at the top starts with position 0 but an offset of 20.
  struct Case {
    const char* what;
    UINT code;
    int pos, max, offset, track;
    bool moved;
    int want_pos, want_offset;
  } cases[] = {
      {"line down", SB_LINEDOWN, 1, 3, 30, 0, true, 2, 60},
      {"page down steps one", SB_PAGEDOWN, 1, 3, 30, 0, true, 2, 60},
      {"down at the end", SB_LINEDOWN, 3, 3, 90, 0, false, 3, 90},
      {"line up", SB_LINEUP, 2, 3, 60, 0, true, 1, 30},
      {"up at the top pulls the offset back", SB_LINEUP, 0, 3, 20, 0, true, 0, 0},
      {"thumb drag", SB_THUMBTRACK, 1, 3, 30, 3, true, 3, 90},
      {"thumb release", SB_THUMBPOSITION, 3, 3, 90, 0, true, 0, 0},
      {"end of scroll", SB_ENDSCROLL, 1, 3, 30, 0, false, 1, 30},
  };
  for (const Case& c : cases) {
    SCROLLINFO bar{};
    bar.nPos = c.pos;
    bar.nMax = c.max;
    int offset = c.offset;
    // One step is worth 30 of offset, so line down takes 30 to 60 and a thumb at track 3 gives 3 *
    // 30 = 90. The result is true when either value changed: at position 0, 20 - 30 falls below
    // zero, the offset becomes 0 and the call still reports a move.
    EXPECT_EQ(StepScrollOffset(&bar, &offset, 30, c.code, c.track), c.moved) << c.what;
    EXPECT_EQ(bar.nPos, c.want_pos) << c.what;
    EXPECT_EQ(offset, c.want_offset) << c.what;
  }
}

TEST(HelpersTest, VersionNumbersPackAndUnpack) {
  struct Case {
    const char* text;
    std::int32_t number;
    const char* shown;
  };
  for (const Case& c : {Case{"1.2.3.4", 102030004, "1.2.3.4"}, Case{"1.2", 102000000, "1.2.0.0"},
                        Case{"0.0.0.0", 0, "0.0.0.0"}, Case{"1.2.3.4.5", 102030004, "1.2.3.4"},
                        Case{"x.2", 2000000, "0.2.0.0"}, Case{"21.99.99.9999", 0, nullptr}}) {
    EXPECT_EQ(ParseVersionNumber(c.text), c.number) << c.text;
    // The overflowing row has no text to compare, since its 0 can't be turned back into the
    // version it came from.
    if (c.shown) {
      EXPECT_EQ(FormatVersionNumber(c.number), c.shown) << c.text;
    }
  }
  EXPECT_EQ(IntToString(-42), "-42");
  char buffer[260];
  EXPECT_EQ(ToAnsiPath("", buffer), 0);
  // The buffer starts uninitialised, so 260 zero bytes show that even an empty path clears it to
  // the end and not just its first byte.
  EXPECT_EQ(std::count(buffer, buffer + 260, '\0'), 260);
  std::string long_path(300, 'a');
  // With the terminator, 259 bytes of path would fit. That would keep index 258, the first byte of
  // the pair, without its second, so the copy has to stop at 258.
  long_path[258] = '\xC3', long_path[259] = '\xA9';  // a two-byte character across the limit
  EXPECT_EQ(ToAnsiPath(long_path, buffer), 258) << "never half a character";
}

TEST(HelpersTest, EpnPicturesAreUnscrambledBeforeDecoding) {
  Folder folder;
  vs::Bitmap picture = Solid(6, 4, RGB(30, 140, 250));
  std::string png_path = folder.Path() + "/plain.png";
  ASSERT_TRUE(picture.SavePng(png_path));
  std::ifstream in(png_path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Builds a file from the PNG: four bytes holding the complement of n, low byte first, then the
  // picture with its first n bytes scrambled by their index and complemented. For n = 64 the head
  // is BF FF FF FF, and a first picture byte 89 becomes 76.
  auto epn = [&](std::int32_t n) {
    std::string out;
    // The complement is taken unsigned so that the shifts below are plain bit moves for a negative
    // n too; -5 is stored as 4.
    std::uint32_t stored = ~static_cast<std::uint32_t>(n);
    for (int i = 0; i < 4; ++i) out += static_cast<char>(stored >> (8 * i));
    for (int i = 0; i < static_cast<int>(png.size()); ++i)
      out += i < n ? static_cast<char>(~(static_cast<unsigned char>(png[i]) ^ (i & 0xFF))) : png[i];
    return std::vector<BYTE>(out.begin(), out.end());
  };
  struct Case {
    const char* name;
    std::int32_t n;
    bool decodes;
  };
  // A negative count scrambles nothing, like 0. The count of 260 lies past 256, where the index
  // mask starts again at 0.
  for (const Case& c : {Case{"head", 64, true}, Case{"none", 0, true}, Case{"negative", -5, true}, Case{"whole", 260, true}}) {
    std::unique_ptr<Gdiplus::Image> image;
    // The result 1 says the file was read. Whether the picture decoded is a separate question,
    // asked of the image's own status.
    EXPECT_EQ(LoadEpnPicture(folder.Write(std::string(c.name) + ".epn", epn(c.n)), &image), 1) << c.name;
    ASSERT_TRUE(image) << c.name;
    EXPECT_EQ(image->GetLastStatus() == Gdiplus::Ok, c.decodes) << c.name;
    if (c.decodes) {
      EXPECT_EQ(image->GetWidth(), 6u) << c.name;
    }
  }
  std::unique_ptr<Gdiplus::Image> kept = Gdiplus::Image::FromFile(png_path);
  Gdiplus::Image* before = kept.get();
  EXPECT_EQ(LoadEpnPicture(folder.Path() + "/missing.epn", &kept), 0);
  EXPECT_EQ(kept.get(), before) << "a missing file leaves the caller's image";
  std::vector<BYTE> damaged = epn(64);
  // This leaves the 4 head bytes and 26 bytes of picture, while the head still states 64 scrambled
  // bytes. The loader must cope with a count larger than what follows, and the PNG ends inside its
  // first chunk.
  damaged.resize(30);
  EXPECT_EQ(LoadEpnPicture(folder.Write("damaged.epn", damaged), &kept), 1);
  EXPECT_NE(kept->GetLastStatus(), Gdiplus::Ok) << "undecodable, but an image that says so";
}

// The editor's loader decodes as the effect plug-ins do: a .epn file of an
// SVG (one the system's SVG library aborts on), a TGA or an arithmetic-coded
// JPEG is read, and gives an image that says it could not be decoded. In a
// child, so that a fault ends it alone.
TEST(HelpersTest, EpnPicturesOfFormatsGdiplusDoesNotReadGiveNoPicture) {
  Folder folder;
  const std::string svg = vs::testing::AbortingSvg();
  const std::uint8_t tga_header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
  std::vector<std::uint8_t> tga(std::begin(tga_header), std::end(tga_header));
  // Twelve bytes of pixels follow the header, 2 x 2 at 3 bytes each, so the file isn't refused
  // merely for being short.
  tga.resize(tga.size() + 2 * 2 * 3, 0x80);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> picture;
  } cases[] = {{"svg.epn", std::vector<std::uint8_t>(svg.begin(), svg.end())},
               {"tga.epn", tga},
               {"jpeg.epn", refused_pictures::ArithmeticJpeg(32, 24)}};
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> epn = pictures::ScrambleEpn(c.picture);
    const std::string path = folder.Write(c.name, std::vector<BYTE>(epn.begin(), epn.end()));
    // The child's result tells the failures apart: 1 for no image object, 2 for a picture that
    // decoded after all, 3 for one accepted as showable.
    const int result = vs::RunInBoundedChild(
        [&] {
          std::unique_ptr<Gdiplus::Image> image;
          if (LoadEpnPicture(path, &image) != 1 || !image) return 1;
          if (image->GetLastStatus() == Gdiplus::Ok) return 2;
          return LoadShownEpnPicture(path, &image) ? 3 : 0;
        },
        20);
    EXPECT_EQ(result, 0) << c.name;
  }
}

class LocalizeTest : public HeadlessUiTest {};

TEST_F(LocalizeTest, MenusTakeTheLanguageFilesTexts) {
  // The item texts are keys into the language file, and ID_UNKNOWN is left out of that file on
  // purpose.
  ASSERT_EQ(vs::LoadMenuResources(R"(<MENUS><MENU Id="148"><POPUP Text="DETAIL_EDIT">
      <ITEM Id="32786" Text="ID_DETAIL_EDIT_PROPERTY"/><SEPARATOR/>
      <POPUP Text="ID_DETAIL_EDIT_DELETE_GROUP"><ITEM Id="32797" Text="ID_DETAIL_EDIT_DELETE_PREMIER"/></POPUP>
      <ITEM Id="32802" Text="ID_UNKNOWN"/></POPUP></MENU></MENUS>)", nullptr), 1);
  Folder folder;
  std::string lang = folder.WriteText("lang.xml", "[pop_menu]\nID_DETAIL_EDIT_PROPERTY=Properties\n"
                                                  "ID_DETAIL_EDIT_DELETE_GROUP=Delete\nID_DETAIL_EDIT_DELETE_PREMIER=All video\n");
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(148));
  CMenu* popup = menu.GetSubMenu(0);
  EXPECT_EQ(LocalizeMenu(nullptr, lang), 0);
  // One call on the popup also reaches the nested popup, whose item is checked below.
  EXPECT_EQ(LocalizeMenu(popup, lang), 1);
  EXPECT_EQ(popup->GetMenuString(0, MF_BYPOSITION), "Properties");
  EXPECT_EQ(popup->GetMenuItemID(1), 0u) << "the separator stays";
  EXPECT_EQ(popup->GetMenuString(2, MF_BYPOSITION), "Delete");
  ASSERT_NE(popup->GetSubMenu(2), nullptr) << "and still opens its submenu";
  EXPECT_EQ(popup->GetSubMenu(2)->GetMenuString(0, MF_BYPOSITION), "All video");
  EXPECT_EQ(popup->GetMenuString(3, MF_BYPOSITION), "") << "a missing key gives an empty text";
  EXPECT_EQ(popup->GetMenuItemID(3), 32802u) << "the item keeps its id";
}

}  // namespace
