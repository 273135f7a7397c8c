// Skin image lists, the skinned dialog base and the skinned buttons on the
// headless back-end, with image lists written by the test.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "ui/toolkit/tests/ui_fixture.h"
#include "ui/toolkit/tests/skin_files.h"
#include "config/app_config.h"
#include "ui/toolkit/base_dialog.h"
#include "ui/toolkit/lang_text.h"
#include "ui/toolkit/load_sprite.h"
#include "ui/toolkit/app_context.h"

namespace fs = std::filesystem;
using namespace vs::testing;

namespace {

using namespace skin_files;

// Googletest builds a fresh fixture object for each TEST_F, so every test writes its skin files
// through its own folder_ member.
class ToolkitTest : public HeadlessUiTest {
 protected:
  std::string Write(const std::string& name, const std::vector<BYTE>& bytes) { return folder_.Write(name, bytes); }
  // Button states in colours, each with a key-coloured corner.
  std::string ButtonImages(const std::string& name, std::vector<COLORREF> colours) {
    return folder_.Buttons(name, colours);
  }
  Folder folder_;
  // A reference taken from folder_ while the fixture is being constructed. Members are initialised
  // in declaration order, so this has to stay below folder_.
  const std::string& dir_ = folder_.Path();
};

// One damaged or unusual file: result is what LoadFile must return and count what GetCount must
// report afterwards. The two are separate because a count of zero or below is a successful load
// that holds no images.
struct LoadCase {
  const char* name;
  std::vector<BYTE> bytes;
  int result;
  int count;
};

TEST_F(ToolkitTest, DamagedImageListsGiveTheirResultAndAreNeverDeleted) {
  // The list starts with a four-byte little-endian image count, followed by each image's four-byte
  // size and its data. The damage below is done by patching those bytes.
  std::vector<BYTE> two = Kub({Solid(4, 4, 1), Solid(4, 4, 2)});
  std::vector<BYTE> announced_three = two;
  // Only the count changes, so the data ends where the third image's size should start. The
  // expected count is 0, not 2: the two good images in front are not kept after a failure.
  announced_three[0] = 3;
  std::vector<BYTE> oversize = Kub({Solid(4, 4, 1)});
  oversize[4] = 0xFF, oversize[5] = 0xFF, oversize[6] = 0xFF;  // size far beyond the data
  std::vector<BYTE> zero_size = {1, 0, 0, 0, 0, 0, 0, 0};
  std::vector<LoadCase> cases = {
      {"count_zero", {0, 0, 0, 0}, 1, 0},
      {"count_negative", {0xFF, 0xFF, 0xFF, 0xFF}, 1, 0},
      {"two_bytes", {1, 0}, 0, 0},
      {"ends_before_size", announced_three, 0, 0},
      {"size_beyond_data", oversize, 0, 0},
      {"zero_size", zero_size, 0, 0},
      {"two_images", two, 1, 2},
  };
  for (const auto& c : cases) {
    std::string path = Write(std::string(c.name) + ".KUB", c.bytes);
    CLoadSprite sprite;
    EXPECT_EQ(sprite.LoadFile(path), c.result) << c.name;
    EXPECT_EQ(sprite.GetCount(), c.count) << c.name;
    // Checked while the sprite is still alive and for failed loads as well, so neither outcome may
    // remove the user's file.
    EXPECT_TRUE(fs::exists(path)) << c.name << " was deleted";
  }
  CLoadSprite missing;
  EXPECT_EQ(missing.LoadFile(dir_ + "/missing.KUB"), 0);
}

TEST_F(ToolkitTest, ImageHoldsDibUntilFirstDrawnAndDibHeaderRulesHold) {
  CLoadSprite sprite;
  ASSERT_EQ(sprite.LoadFile(Write("a.kub", Kub({Solid(6, 3, RGB(10, 20, 30))}))), 1);
  CImgB* image = sprite.GetImage(0);
  EXPECT_EQ(image->Width, 6);
  EXPECT_EQ(image->Height, 3);
  // Before the first draw the image has both its raw bits and a bitmap to give. Asking for the
  // bitmap here must not stop the later Draw from painting.
  EXPECT_NE(image->GetBits(), nullptr);
  EXPECT_FALSE(image->CreateHBitmap().IsNull());
  vs::Bitmap target = vs::Bitmap::Create(10, 10);
  CDC dc(target);
  image->Draw(&dc, 2, 2);
  EXPECT_EQ(target.GetPixel(2, 2), RGB(10, 20, 30));
  // The first Draw gives up the DIB, so from here on both CreateHBitmap and GetBits come back
  // empty. Code that needs the raw pixels has to read them before drawing.
  EXPECT_TRUE(image->CreateHBitmap().IsNull());
  EXPECT_EQ(image->GetBits(), nullptr);
  // An 8-bit DIB keeps 1024 bytes of colour table whatever biClrUsed says.
  std::vector<BYTE> dib(40 + 1024 + 4, 0);
  // Header fields by offset: size 40, width 1, height 1, one plane, 8 bits per pixel. The single
  // pixel's row is padded to four bytes, which is the last 4 in the buffer size.
  dib[0] = 40, dib[4] = 1, dib[8] = 1, dib[12] = 1, dib[14] = 8, dib[32] = 2;  // biClrUsed 2
  // Colour table entries are stored blue, green, red, reserved, so offset 2 within the entry is
  // red.
  dib[40 + 4 * 7 + 2] = 200;  // palette entry 7 is red 200
  // The pixel lies at 40 + 1024 = 1064. If the table were sized from the two colours claimed,
  // pixels would be read from 40 + 8 = 48, where the byte is 0, and the check for 7 would fail.
  dib[40 + 1024] = 7;
  CImgB eight;
  eight.SetDIB(dib.data(), static_cast<UINT>(dib.size()));
  // Must be an ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(eight.GetBits(), nullptr);
  EXPECT_EQ(*eight.GetBits(), 7);
  vs::Bitmap one = vs::Bitmap::Create(1, 1);
  CDC one_dc(one);
  eight.Draw(&one_dc, 0, 0);
  EXPECT_EQ(one.GetPixel(0, 0), RGB(200, 0, 0));
}

TEST_F(ToolkitTest, TransparentDrawingLeavesKeyPixelsAndRegionCutsThem) {
  vs::Bitmap picture = Solid(8, 8, RGB(0, 128, 0));
  // An off-centre pixel shows up mistakes in orientation: with the eight rows flipped, the key
  // would land at (3, 3), and with x and y swapped at (4, 3).
  picture.SetPixel(3, 4, kKey);
  CLoadSprite sprite;
  ASSERT_EQ(sprite.LoadFile(Write("k.KUB", Kub({picture, Solid(8, 8, RGB(1, 2, 3))}))), 1);
  vs::Bitmap target = Solid(8, 8, RGB(9, 9, 9));
  CDC dc(target);
  sprite.DrawItemTransparent(0, &dc, 0, 0);
  EXPECT_EQ(target.GetPixel(3, 4), RGB(9, 9, 9));
  EXPECT_EQ(target.GetPixel(4, 4), RGB(0, 128, 0));

  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, "STATIC", "", WS_POPUP, RECT{0, 0, 8, 8}, nullptr, 0));
  CRgn region;
  EXPECT_EQ(sprite.MakeWindowRegion(&wnd, &region, kKey), 1);
  CRgn expected = vs::Region::FromRect(RECT{0, 0, 8, 8});
  // The pixel lies inside the rectangle, so XOR takes it out, leaving the hole the key colour
  // should cut.
  expected.XorPixel(3, 4);
  EXPECT_TRUE(region == expected);
  CLoadSprite plain;
  plain.LoadFile(Write("p.KUB", Kub({Solid(8, 8, RGB(0, 0, 1))})));
  // With no key-coloured pixel there is nothing to cut, and the result is 0 instead of 1.
  EXPECT_EQ(plain.MakeWindowRegion(&wnd, &region, kKey), 0);
}

// Smallest concrete dialog on CBaseDialog. Template 9001 has to be registered with
// RegisterTestDialog before Create; the focus word tests only construct and destroy it, so they
// need no template.
class SkinnedDialog : public CBaseDialog {
 public:
  explicit SkinnedDialog(CWnd* parent = nullptr) : CBaseDialog(9001, parent) {}
};

void RegisterTestDialog() {
  vs::DialogTemplate t;
  t.size = SIZE{100, 100};
  t.items = {{7, "BUTTON", WS_CHILD | WS_VISIBLE, RECT{10, 60, 50, 80}, ""}};
  vs::RegisterDialogTemplate(9001, t);
}

TEST_F(ToolkitTest, ThreeImageBackgroundStretchesTheMiddleBand) {
  RegisterTestDialog();
  SkinnedDialog dlg;
  // Takes the place of the template's 100 by 100. The samples below reach down to row 460, so they
  // depend on this height.
  dlg.m_width = 200;
  dlg.m_height = 500;
  ASSERT_TRUE(dlg.Create(9001));
  dlg.m_background.Load(Write("bg3.KUB", Kub({Solid(200, 60, RGB(200, 0, 0)), Solid(200, 10, RGB(0, 200, 0)),
                                              Solid(200, 40, RGB(0, 0, 200))})));
  dlg.ShowWindow(SW_SHOW);
  dlg.Invalidate();
  vs::Bitmap pixels = WindowPixels(&dlg);
  // The top image keeps its 60 rows and the bottom one its 40, leaving 500 - 60 - 40 = 400 rows
  // for the 10-row middle image. It fills rows 60 to 459, and the samples sit on both sides of
  // each seam.
  EXPECT_EQ(pixels.GetPixel(100, 59), RGB(200, 0, 0));
  EXPECT_EQ(pixels.GetPixel(100, 60), RGB(0, 200, 0));
  EXPECT_EQ(pixels.GetPixel(100, 459), RGB(0, 200, 0));
  EXPECT_EQ(pixels.GetPixel(100, 460), RGB(0, 0, 200));
  // Two images draw no background at all.
  dlg.m_background.Load(Write("bg2.KUB", Kub({Solid(200, 60, RGB(1, 1, 1)), Solid(200, 60, RGB(2, 2, 2))})));
  dlg.Invalidate();
  pixels = WindowPixels(&dlg);
  EXPECT_NE(pixels.GetPixel(100, 30), RGB(1, 1, 1));
  // The title image is drawn over the background with its key colour left out.
  vs::Bitmap title = Solid(30, 10, RGB(250, 250, 0));
  title.SetPixel(0, 0, kKey);
  dlg.m_background.Load(Write("bg1.KUB", Kub({Solid(200, 500, RGB(0, 0, 90))})));
  EXPECT_FALSE(dlg.SetTitleImage(dir_ + "/missing.KUB", 1, 1));
  ASSERT_TRUE(dlg.SetTitleImage(Write("title.KUB", Kub({title})), 20, 30));
  dlg.Invalidate();
  pixels = WindowPixels(&dlg);
  // The title covers x 20 to 49 and y 30 to 39, so this is its own pixel (1, 1), while x 60
  // further down lies outside it.
  EXPECT_EQ(pixels.GetPixel(21, 31), RGB(250, 250, 0));
  EXPECT_EQ(pixels.GetPixel(20, 30), RGB(0, 0, 90)) << "key pixel of the title shows the background";
  EXPECT_EQ(pixels.GetPixel(60, 30), RGB(0, 0, 90));
  // Caption mode 1 needs a one-image background loaded by the skin file.
  dlg.m_backgroundKind = 1;
  dlg.SetCaptionArea(1);
  EXPECT_FALSE(dlg.m_dragEnabled);
}

TEST_F(ToolkitTest, RegionFileSizesTheWindowAndBadFilesChangeNothing) {
  RegisterTestDialog();
  SkinnedDialog dlg;
  ASSERT_TRUE(dlg.Create(9001));
  vs::Region outline = vs::Region::FromRect(RECT{0, 0, 400, 296});
  outline.XorPixel(0, 0);
  // The bounds given here are 401 wide although the outline itself is 400. The client area is
  // expected to be 400 by 296.
  std::string good = Write("good.rbg", outline.ToRgnData(RECT{0, 0, 401, 296}));
  EXPECT_TRUE(dlg.LoadRegionFile(good));
  RECT r;
  dlg.GetClientRect(&r);
  EXPECT_EQ(RectWidth(r), 400);
  EXPECT_EQ(RectHeight(r), 296);
  std::vector<BYTE> lying = outline.ToRgnData(RECT{0, 0, 401, 296});
  // Byte 8 is the low byte of the rectangle count in the RGNDATA header.
  lying[8] = 0xFF;  // claims more rectangles than the file holds
  for (const auto& bytes : {lying, std::vector<BYTE>{1, 2, 3}, std::vector<BYTE>{}}) {
    EXPECT_FALSE(dlg.LoadRegionFile(Write("bad.rbg", bytes)));
    // The width from the good file must survive each rejected one, so a file has to be checked
    // before the window is resized.
    dlg.GetClientRect(&r);
    EXPECT_EQ(RectWidth(r), 400);
  }
  EXPECT_FALSE(dlg.LoadRegionFile(dir_ + "/none.rbg"));
}

TEST_F(ToolkitTest, FocusWordIsSavedClearedAndRestoredInNestedOrder) {
  // The word is the configuration's own field. The configuration writes its
  // option.ini when it goes, so it lives in the test's own folder.
  vs::SetProgramFolder(dir_ + "/");
  CAppConfig config(std::string("Vistrel"));
  config.m_strProgramFolder = dir_ + "/";
  config.m_nHotKeyFocusWord = 16;
  // The context works on config's own field, which is why the checks below can read the word
  // directly from config.
  AppContext context(config);
  InstallAppContext(&context);
  {
    // Constructing the dialog is enough to save and clear the word; no window is created in this
    // test.
    SkinnedDialog property;
    EXPECT_EQ(config.m_nHotKeyFocusWord, 0);
    {
      SkinnedDialog popup;
      EXPECT_EQ(config.m_nHotKeyFocusWord, 0);
    }
    EXPECT_EQ(config.m_nHotKeyFocusWord, 0);
  }
  EXPECT_EQ(config.m_nHotKeyFocusWord, 16);
  EXPECT_EQ(ProgramContext().LangFilePath(), config.m_strProgramFolder + "lang.xml");
  // Uninstalled before the local context is destroyed, so no pointer to it stays behind. Only
  // EXPECT checks come before this, so a failed one still gets here.
  InstallAppContext(nullptr);
}

// A modeless indicator destroyed while a message box it outlived is up
// (the loading indicator closed inside the report box's modal loop): the
// word comes back only when the last of them goes, with what the first
// found, in every order of ending.
TEST_F(ToolkitTest, FocusWordComesBackWhateverOrderTheDialogsEndIn) {
  AppContext context(dir_ + "/");
  InstallAppContext(&context);
  const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}, {1, 2, 0}, {2, 0, 1}};
  for (const std::vector<int>& order : orders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    // Set again for each order, and not zero, so that a cleared word can be told from a restored
    // one.
    context.HotKeyFocusWord() = 17;
    std::vector<std::unique_ptr<SkinnedDialog>> dialogs;
    for (int i = 0; i < 3; ++i) dialogs.push_back(std::make_unique<SkinnedDialog>());
    for (std::size_t n = 0; n < order.size(); ++n) {
      // Runs before each dialog ends, so the word must still be 0 with one dialog left. If each
      // dialog restored what it had found itself, order {0, 1, 2} would bring 17 back after the
      // first ending and leave 0 after the last.
      EXPECT_EQ(context.HotKeyFocusWord(), 0);
      dialogs[static_cast<std::size_t>(order[n])].reset();
    }
    EXPECT_EQ(context.HotKeyFocusWord(), 17);
  }
  InstallAppContext(nullptr);
}

TEST_F(ToolkitTest, LanguageTextsAreCutAndLineMarksReplaced) {
  std::string value(300, 'x');
  std::string path = dir_ + "/lang.xml";
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // read back.
  std::ofstream(path) << "[pop_msg]\nlong=" << value << "\nexit=A@@@B\n";
  // The 300 characters are cut to 259.
  EXPECT_EQ(ReadLangTextFrom(path, "pop_msg", "long"), std::string(259, 'x'));
  // The section is found despite the different case, and the whole run of three marks becomes one
  // line break.
  EXPECT_EQ(ReplaceLineMarks(ReadLangTextFrom(path, "POP_MSG", "exit"), "\n"), "A\nB");
  EXPECT_EQ(ReadLangTextFrom(path, "pop_msg", "absent"), "");
  EXPECT_EQ(ReadLangTextFrom(dir_ + "/none.xml", "pop_msg", "exit"), "");
  std::filesystem::create_directories(dir_ + "/folder.xml");
  EXPECT_EQ(ReadLangTextFrom(dir_ + "/folder.xml", "pop_msg", "exit"), "") << "a folder reads as no file";
  // UTF-16LE with a byte-order mark reads the same.
  std::string utf16 = "\xFF\xFE";
  for (char ch : std::string("[pop_msg]\nexit=Quit\n")) utf16 += std::string{ch, '\0'};
  // Binary mode matters on Windows: text mode would put a carriage return byte before each line
  // feed and shift all the two-byte units after it.
  std::ofstream(dir_ + "/lang16.xml", std::ios::binary) << utf16;
  EXPECT_EQ(ReadLangTextFrom(dir_ + "/lang16.xml", "pop_msg", "exit"), "Quit");
  EXPECT_EQ(ProgramContext().ButtonTooltip(0), "Save or export the video");
}

TEST_F(ToolkitTest, GeneratedSkinHoldsWhatTheWindowsNeed) {
  struct Need {
    const char* kind;
    const char* file;
    int count;
  };
  for (const Need& n : {Need{"bg", "comm_def_bg.KUB", 1}, Need{"btn", "pop_btn_check.KUB", 4},
                        Need{"btn", "pop_btn_cancel.KUB", 4}, Need{"btn", "main_btn_close.KUB", 4}}) {
    CLoadSprite sprite;
    ASSERT_EQ(sprite.LoadFile(ProgramContext().SkinFolder(n.kind) + n.file), 1) << n.file;
    // An ASSERT, since the loop below indexes images up to this count.
    ASSERT_EQ(sprite.GetCount(), n.count) << n.file;
    for (int i = 0; i < n.count; ++i) {
      EXPECT_EQ(sprite.GetImage(i)->Width, sprite.GetImage(0)->Width) << n.file;
      // A DIB height may be negative for rows stored top-down, so the target takes its absolute
      // value.
      vs::Bitmap target = vs::Bitmap::Create(sprite.GetImage(i)->Width, std::abs(sprite.GetImage(i)->Height));
      CDC dc(target);
      sprite.GetImage(i)->Draw(&dc, 0, 0);
      // Plain Draw paints key pixels as they are, so the corner shows the key colour itself; a
      // transparent draw would leave the target's own pixel there.
      EXPECT_EQ(target.GetPixel(0, 0), kKey) << n.file << " corner is cut away";
    }
  }
  for (int tip = 0; tip < 27; ++tip) EXPECT_FALSE(ProgramContext().ButtonTooltip(tip).empty()) << tip;
  EXPECT_FALSE(ProgramContext().LangText("pop_msg", "clip_minimum_cut_time").empty());
  for (const char* edition : {"", "(EN)", "(JP)"})
    EXPECT_TRUE(fs::exists(ProgramContext().ProgramFolder() + "skin_control/Vistrel_SkinControl" + edition + ".xml")) << edition;
}

}  // namespace
