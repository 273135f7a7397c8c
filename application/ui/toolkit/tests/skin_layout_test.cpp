// Skin-control layouts: the value syntax, a section applied to a dialog's
// buttons and to the dialog itself, and files that are missing, malformed or
// lack the section.
#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <map>

#include "ui/toolkit/app_context.h"
#include "ui/toolkit/base_dialog.h"
#include "ui/controls/color_btn.h"
#include "ui/controls/hover_button.h"
#include "ui/controls/kub_combo_box.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_check_box.h"
#include "ui/controls/zr_check_button.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_pic_static.h"
#include "ui/controls/zr_static.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/controls/zr_static_link.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/toolkit/tests/skin_files.h"
#include "ui/toolkit/tests/ui_fixture.h"

using namespace vs::testing;
using namespace skin_files;

namespace {

// Each row stores one raw attribute, reads it through the getter its key calls for and compares
// both the value and whether the reading was logged.
TEST(SkinSyntaxTest, ValuesReadAsLayoutsWriteThem) {
  AppContext context("/program");
  struct Case {
    const char* key;
    const char* value;
    std::string read;  // the reading, printed
    bool reported;     // one log line about the value
  };
  // Picks the getter by key and prints its result, so that numbers, pairs, colours and paths fit
  // one table. A key not named here is read as plain text, so a new typed key needs its own
  // branch.
  auto read = [](const SkinAttrs& a, const std::string& key) -> std::string {
    // Int reads the leading number: "  -42xyz" gives -42 and a report, while an empty value gives
    // 0 in silence. A number too large for int stops at 2147483647 without a report.
    if (key == "Cid" || key == "TextSize") return std::to_string(a.Int(key));
    // A lone number in a pair lands in y, so "120" reads as 0,120. A bad half becomes 0 and leaves
    // the good one standing, as "7,x" gives 7,0.
    if (key == "CtrlPoint") return std::to_string(a.Pair(key).x) + "," + std::to_string(a.Pair(key).y);
    // Colours are hexadecimal with or without 0x, and the digits are the value itself: FF0000 is
    // 255 * 65536 = 16711680. Too many digits stop at 4294967295.
    if (key == "TextClr") return std::to_string(a.Colour(key));
    if (key == "BdrClrs") return std::to_string(a.Colours(key).first) + "/" + std::to_string(a.Colours(key).second);
    // Missing numbers at the end of a rectangle read as 0 and a fifth one is ignored, both without
    // a report.
    if (key == "AddRgn") {
      RECT r = a.Rect(key);
      return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
    }
    // Case doesn't matter, and a word other than true, such as "yes", is false without a log line.
    if (key == "Disable") return a.Flag(key) ? "true" : "false";
    // An empty alignment gives -1, which a caller can tell from the 0 of an unknown word. Only the
    // unknown word is reported.
    if (key == "TextAlign") return std::to_string(a.Align());
    // Here too absent and unknown differ: an empty value gives 2, an unknown word gives 0 and a
    // report.
    if (key == "Htcaption") return std::to_string(a.Caption());
    // Backslashes become slashes and the path is joined to the program folder. An absolute path,
    // or one that climbs out with "..", reads as empty and is reported.
    if (key == "BasePath") return a.Path(key);
    // Text comes back raw: the @@@ mark is still in it and becomes a line break only when a
    // control's text is set.
    return a.Text(key);
  };
  const Case cases[] = {
      {"Cid", "  -42xyz", "-42", true},
      {"Cid", "1168", "1168", false},
      {"Cid", "", "0", false},
      {"TextSize", "abc", "0", true},
      {"Cid", "99999999999", "2147483647", false},
      {"CtrlPoint", "12,34", "12,34", false},
      {"CtrlPoint", "120", "0,120", false},
      {"CtrlPoint", "", "0,0", false},
      {"CtrlPoint", "7,x", "7,0", true},
      {"TextClr", "FF0000", "16711680", false},
      {"TextClr", "0x0000FF", "255", false},
      {"TextClr", "123456789ABC", "4294967295", false},
      {"TextClr", "red", "0", true},
      {"BdrClrs", "808080,FFFFFF", "8421504/16777215", false},
      {"AddRgn", "10,20,30", "10,20,30,0", false},
      {"AddRgn", "1,2,3,4,5", "1,2,3,4", false},
      {"Disable", "TRUE", "true", false},
      {"Disable", "false", "false", false},
      {"Disable", "yes", "false", false},
      {"TextAlign", "Center", "1", false},
      {"TextAlign", "", "-1", false},
      {"TextAlign", "middle", "0", true},
      {"Htcaption", "Top", "1", false},
      {"Htcaption", "", "2", false},
      {"Htcaption", "bottom", "0", true},
      {"BasePath", "skin\\skin00\\btn\\a.KUB", "/program/skin/skin00/btn/a.KUB", false},
      {"BasePath", "skin/../../etc/passwd", "", true},
      {"BasePath", "/etc/passwd", "", true},
      {"Text", "Line@@@two", "Line@@@two", false},
  };
  for (const Case& c : cases) {
    SkinAttrs attrs(context, "layout.xml", "IDD_TEST/TYPE");
    // The value is stored before the capture begins, so only a line written while reading it
    // counts as its report.
    attrs.Set(c.key, c.value);
    ::testing::internal::CaptureStderr();
    std::string got = read(attrs, c.key);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, c.read) << c.key << "=" << c.value;
    // The name given to the attributes has to turn up in the log, which also checks that a report
    // says which file it is about.
    EXPECT_EQ(log.find("layout.xml") != std::string::npos, c.reported) << c.key << "=" << c.value << ": " << log;
  }
}

constexpr UINT kDialog = 9201;
// The first four are taken over by typed members of the dialog below. kPlain and kLabel stay plain
// template controls, for entries that need no particular kind.
constexpr UINT kPush = 1001, kHoverA = 1002, kHoverB = 1003, kColour = 1004, kPlain = 1005, kLabel = 1006;

// A dialog with one push button, two grouped hover buttons and a colour button. The loader can
// tell their kinds because each template window is attached to an object of its class.
class LayoutDialog : public CBaseDialog {
 public:
  explicit LayoutDialog(AppContext* context) : CBaseDialog(kDialog, nullptr, context) {}
  BOOL OnInitDialog() override {
    m_width = 300;
    m_height = 200;
    CBaseDialog::OnInitDialog();
    // Attaching needs the template's windows to exist, so it happens while the dialog initialises,
    // before the tests load a layout.
    push.SubclassDlgItem(kPush, this);
    hover_a.SubclassDlgItem(kHoverA, this);
    hover_b.SubclassDlgItem(kHoverB, this);
    colour.SubclassDlgItem(kColour, this);
    group.Add(&hover_a);
    group.Add(&hover_b);
    // The second button starts checked so that a layout checking the first has something to undo
    // in the group.
    hover_b.SetState(CZRHoverButton::kChecked);
    return TRUE;
  }
  CKubSkinBtn push;
  CZRHoverButton hover_a, hover_b;
  CColorBtn colour;
  // Declared after the buttons it points to, so it is destroyed before them.
  CZRGroupHoverButton group;
};

class SkinLayoutTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    vs::DialogTemplate t;
    t.size = SIZE{300, 200};
    DWORD button = WS_CHILD | WS_VISIBLE;
    // The skinned buttons all start as 10 x 10 at the origin, so a place or size seen later must
    // come from the layout. The last two have their own places, to show what stays when nothing
    // moves them.
    t.items = {{kPush, "BUTTON", button, RECT{0, 0, 10, 10}, "push"},
               {kHoverA, "BUTTON", button, RECT{0, 0, 10, 10}, ""},
               {kHoverB, "BUTTON", button, RECT{0, 0, 10, 10}, ""},
               {kColour, "BUTTON", button, RECT{0, 0, 10, 10}, ""},
               {kPlain, "BUTTON", button, RECT{5, 150, 45, 170}, "plain"},
               {kLabel, "STATIC", WS_CHILD | WS_VISIBLE, RECT{100, 150, 140, 170}, "label"}};
    // The template has to be registered before a test creates the dialog by this number.
    vs::RegisterDialogTemplate(kDialog, t);
    // The picture sizes differ by type, 30 x 16, 24 x 12 and 40 x 20, so each button's final
    // rectangle shows whose picture sized it.
    folder_.Buttons("skin/skin00/btn/push.KUB", {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0)}, 30, 16);
    folder_.Buttons("skin/skin00/btn/hover.KUB", {RGB(1, 1, 0), RGB(2, 1, 0), RGB(3, 1, 0), RGB(4, 1, 0), RGB(5, 1, 0)}, 24, 12);
    folder_.Buttons("skin/skin00/btn/colour.KUB", {RGB(1, 2, 0), RGB(2, 2, 0), RGB(3, 2, 0), RGB(4, 2, 0)}, 40, 20);
    // Three bands of 40, 10 and 30 rows make the top, middle and bottom of the background, each in
    // its own colour so that a pixel tells which one was drawn.
    folder_.Write("skin/skin00/bg/dialog.KUB", Kub({Solid(300, 40, RGB(0, 0, 90)), Solid(300, 10, RGB(0, 90, 0)),
                                                   Solid(300, 30, RGB(90, 0, 0))}));
    folder_.WriteText("lang.xml", "[btn_tooltip_info]\nmain_btn_save=Save the video\n");
  }
  // Writes the file the contexts of these tests read, replacing an earlier one, and returns its
  // path for searching the log. The section sits inside a GROUP, so finding it by "//name" needs a
  // search at depth.
  std::string WriteLayout(const std::string& section_body, const std::string& section = "IDD_TEST_LAYOUT") {
    return folder_.WriteText("skin_control/Vistrel_SkinControl(EN).xml",
                             "<?xml version=\"1.0\"?>\n<SKIN_CONTROL><GROUP><" + section + ">" + section_body + "</" +
                                 section + "></GROUP></SKIN_CONTROL>\n");
  }
  Folder folder_;
};

TEST_F(SkinLayoutTest, SectionSkinsTheDialogAndEachControlByItsType) {
  std::string file = WriteLayout(
      "<BASE_DIALOG><CONTROL_INFO BasePath='skin/skin00/bg/dialog.KUB' Htcaption='Top'/></BASE_DIALOG>"
      "<KUB_SKIN_BTN><CONTROL_INFO Cid='1001' BasePath='skin\\skin00\\btn\\push.KUB' CtrlPoint='20,30'"
      "  ToolTip='lang:btn_tooltip_info/main_btn_save' Disable='true'/></KUB_SKIN_BTN>"
      "<ZRHOVER_BTN><CONTROL_INFO Cid='1002' BasePath='skin/skin00/btn/hover.KUB' CtrlPoint='60,30' Check='true' Disable='TRUE'/>"
      "  <CONTROL_INFO Cid='1003' BasePath='skin/skin00/btn/hover.KUB' CtrlPoint='90,30' Hide='true'/></ZRHOVER_BTN>"
      "<KUB_SKIN_BTN><ZRCOLOR_BTN><CONTROL_INFO Cid='1004' BasePath='skin/skin00/btn/colour.KUB' CtrlPoint='130,30'"
      "  AddRgn='2,3,12,9' RgnClr='0x000001'/></ZRCOLOR_BTN></KUB_SKIN_BTN>"
      "<EXT_CONTROL_POSITION><CONTROL_INFO Cid='1006' CtrlPoint='7,8' CtrlSize='50,12'/>"
      "  <CONTROL_INFO Cid='1005' CtrlPoint='3,4'/></EXT_CONTROL_POSITION>"
      "<NOT_A_TYPE><CONTROL_INFO Cid='1001' CtrlPoint='0,0'/></NOT_A_TYPE>");
  AppContext context(folder_.Path());
  LayoutDialog dialog(&context);
  ASSERT_TRUE(dialog.Create(kDialog));
  // Seven entries are applied: the dialog's own, one push, two hover, one colour and two placed
  // controls. The entry under NOT_A_TYPE isn't counted, and it doesn't move the push button to
  // 0,0.
  EXPECT_EQ(LoadSkinControls(&dialog, "//IDD_TEST_LAYOUT"), 7);
  // Gives a control's rectangle in its parent's client coordinates, the ones the layout uses. The
  // push button at 20,30 with its 30 x 16 picture ends at 50,46.
  auto place = [](CWnd* w) {
    RECT r;
    w->GetWindowRect(&r);
    w->GetParent()->ScreenToClient(&r);
    return r;
  };
  // Push button: image, place, disabled, tool tip text from the language file,
  // the key colour cut away although no RgnClr was given.
  EXPECT_EQ(place(&dialog.push), (RECT{20, 30, 50, 46}));
  EXPECT_FALSE(dialog.push.IsWindowEnabled());
  ASSERT_NE(dialog.push.ToolTip(), nullptr);
  CRgn region;
  ASSERT_NE(dialog.push.GetWindowRgn(&region), RGN_ERROR);
  // Pixel 0,0 is the one that the picture writer gave the key colour, so it must lie outside the
  // window's shape.
  EXPECT_FALSE(region.Contains(0, 0));
  // Hover buttons: Check then Disable (disabled wins, the group's other
  // button was unchecked); Hide is not read for them.
  EXPECT_EQ(place(&dialog.hover_a), (RECT{60, 30, 84, 42}));
  // Being disabled decides how the button looks but doesn't clear its check, so both are tested.
  EXPECT_EQ(dialog.hover_a.GetCheck(), 1);
  EXPECT_EQ(dialog.hover_a.HoverState(), CZRHoverButton::kDisabled);
  EXPECT_EQ(dialog.hover_b.GetCheck(), 0);
  EXPECT_TRUE(dialog.hover_b.GetStyle() & WS_VISIBLE);
  // Colour button nested in another type's container: the direct parent's
  // name counts; its swatch and its own key colour.
  EXPECT_EQ(place(&dialog.colour), (RECT{130, 30, 170, 50}));
  // AddRgn holds edges and not a size: 2,3,12,9 is taken over unchanged as left, top, right and
  // bottom.
  EXPECT_EQ(dialog.colour.m_swatch, (RECT{2, 3, 12, 9}));
  // Giving RgnClr replaces the usual key colour. The picture's corner still has that colour, yet
  // nothing is cut and the window has no region at all.
  EXPECT_EQ(dialog.colour.GetWindowRgn(&region), RGN_ERROR) << "no pixel has the colour 0x000001";
  // Any control is placed by EXT_CONTROL_POSITION, sized only with CtrlSize.
  EXPECT_EQ(place(dialog.GetDlgItem(kLabel)), (RECT{7, 8, 57, 20}));
  EXPECT_EQ(place(dialog.GetDlgItem(kPlain)), (RECT{3, 4, 43, 24}));
  // The dialog: three background images, the top one is the drag area.
  EXPECT_EQ(dialog.m_backgroundKind, 3);
  EXPECT_TRUE(dialog.m_dragEnabled);
  // The drag area is as wide as the dialog and as high as the first background image, 40 rows.
  EXPECT_EQ(dialog.m_dragRect, (RECT{0, 0, 300, 40}));
  dialog.ShowWindow(SW_SHOW);
  vs::Bitmap pixels = WindowPixels(&dialog);
  // Row 10 lies in the top band, and row 100 is below its 40 rows and above the last 30 of 200,
  // where the middle band shows. Column 250 is to the right of the controls.
  EXPECT_EQ(pixels.GetPixel(250, 10), RGB(0, 0, 90));
  EXPECT_EQ(pixels.GetPixel(250, 100), RGB(0, 90, 0));
}

TEST_F(SkinLayoutTest, EntriesWithoutTheirControlAreSkippedWithOneLineEach) {
  // Three entries can't be applied: 4242 doesn't exist, 1006 is a label, and 1001 is a push button
  // named under the hover type. Only 1001 under its own type fits.
  std::string file = WriteLayout(
      "<KUB_SKIN_BTN><CONTROL_INFO Cid='4242' BasePath='skin/skin00/btn/push.KUB'/>"
      "  <CONTROL_INFO Cid='1006' BasePath='skin/skin00/btn/push.KUB'/>"
      "  <CONTROL_INFO Cid='1001' BasePath='skin/skin00/btn/push.KUB' CtrlPoint='5,5'/></KUB_SKIN_BTN>"
      "<ZRHOVER_BTN><CONTROL_INFO Cid='1001' BasePath='skin/skin00/btn/hover.KUB'/></ZRHOVER_BTN>");
  AppContext context(folder_.Path());
  LayoutDialog dialog(&context);
  ASSERT_TRUE(dialog.Create(kDialog));
  ::testing::internal::CaptureStderr();
  // The count covers applied entries only, so the three skipped ones leave it at 1.
  EXPECT_EQ(LoadSkinControls(&dialog, "//IDD_TEST_LAYOUT"), 1);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Cid=4242 names no control"), std::string::npos) << log;
  EXPECT_NE(log.find("Cid=1006 is a control of another kind"), std::string::npos) << log;
  EXPECT_NE(log.find("ZRHOVER_BTN Cid=1001 is a control of another kind"), std::string::npos) << log;
  // The entry between them was applied.
  RECT r;
  dialog.push.GetWindowRect(&r);
  dialog.ScreenToClient(&r);
  EXPECT_EQ(r.left, 5);
}

TEST_F(SkinLayoutTest, AMissingOrMalformedAttributeLeavesAWorkingControlAndOneLine) {
  std::string file = WriteLayout(
      "<KUB_SKIN_BTN><CONTROL_INFO Cid='1001' CtrlPoint='7,8'/></KUB_SKIN_BTN>"
      "<EXT_CONTROL_POSITION><CONTROL_INFO Cid='1005' CtrlPoint='3,x'/></EXT_CONTROL_POSITION>");
  AppContext context(folder_.Path());
  LayoutDialog dialog(&context);
  ASSERT_TRUE(dialog.Create(kDialog));
  ::testing::internal::CaptureStderr();
  // Both entries count as applied although each has a fault. A bad attribute costs only itself,
  // whereas an entry without its control is skipped whole.
  EXPECT_EQ(LoadSkinControls(&dialog, "//IDD_TEST_LAYOUT"), 2);
  std::string log = ::testing::internal::GetCapturedStderr();
  int lines = 0;
  // Counts how often the file's full path occurs in the log. Each report names it once, so this is
  // the number of reports about the file.
  for (std::size_t at = log.find(file); at != std::string::npos; at = log.find(file, at + 1)) ++lines;
  EXPECT_EQ(lines, 2) << log;  // one for each entry
  EXPECT_NE(log.find("BasePath=\"\" is missing"), std::string::npos) << log;
  EXPECT_NE(log.find("CtrlPoint=\"3,x\""), std::string::npos) << log;
  // Counting line ends as well catches messages that don't mention the file, which the count above
  // would miss.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << "nothing else is said: " << log;
  // The button keeps its plain face and still clicks.
  EXPECT_FALSE(dialog.push.Face().Loaded());
  dialog.ShowWindow(SW_SHOW);
  RECT r;
  dialog.push.GetClientRect(&r);
  // With no picture to take a size from, the button moves to its new point and keeps the 10 x 10
  // of the template.
  EXPECT_EQ(RectWidth(r), 10) << "the template's size";
  EXPECT_EQ(WindowPixels(&dialog.push).GetPixel(2, 2), SkinFace::PlainColour(FaceLook{}));
}

TEST_F(SkinLayoutTest, BrokenFilesLeaveTheTemplateLayoutWithOneLineNamingTheFile) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    const char* section;
  };
  // The malformed row never closes its KUB_SKIN_BTN element, so the parse fails although the
  // wanted section is there. The last row parses but has only another section.
  const Case cases[] = {
      {"missing file", nullptr, "IDD_TEST_LAYOUT"},
      {"malformed", "<SKIN_CONTROL><IDD_TEST_LAYOUT><KUB_SKIN_BTN></SKIN_CONTROL>", "IDD_TEST_LAYOUT"},
      {"missing section", "<SKIN_CONTROL><IDD_OTHER/></SKIN_CONTROL>", "IDD_TEST_LAYOUT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = folder_.Path() + "/skin_control/Vistrel_SkinControl(EN).xml";
    // Clears what the previous row wrote. On the first row there is nothing to remove, which this
    // call accepts without an error.
    std::filesystem::remove(file);
    if (c.text) folder_.WriteText("skin_control/Vistrel_SkinControl(EN).xml", c.text);
    // Each row gets a new context and a new dialog, so no layout or parsed file is carried over
    // from the row before.
    AppContext context(folder_.Path());
    LayoutDialog dialog(&context);
    ASSERT_TRUE(dialog.Create(kDialog));
    ::testing::internal::CaptureStderr();
    // All three failures look the same to the caller: no entry applied, and the reason only in the
    // log.
    EXPECT_EQ(LoadSkinControls(&dialog, std::string("//") + c.section), 0);
    std::string log = ::testing::internal::GetCapturedStderr();
    int lines = 0;
    for (std::size_t at = log.find(file); at != std::string::npos; at = log.find(file, at + 1)) ++lines;
    EXPECT_EQ(lines, 1) << log;
    // Controls keep the template's places and still work.
    RECT r;
    dialog.GetDlgItem(kPlain)->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    // The plain button is still where the template put it, so a failed load hasn't moved it.
    EXPECT_EQ(r, (RECT{5, 150, 45, 170}));
    EXPECT_TRUE(dialog.push.IsWindowEnabled());
  }
}

TEST_F(SkinLayoutTest, TextsAndInventoriesAreLookedUpByName) {
  folder_.WriteText("skin_control/Vistrel_SkinControl(JP).xml",
                    "<SKIN_CONTROL><VISTREL_EFFECT_SHOP>https://shop<b>/jp</b></VISTREL_EFFECT_SHOP>"
                    "<YOUTUBE_CATEGORY><INVENTORY_INFO Film_Animation='Films' Music='Music'/>"
                    "<INVENTORY_INFO Music='Second'/></YOUTUBE_CATEGORY></SKIN_CONTROL>");
  // The part in parentheses of the program's name picks the layout file, here the one ending in
  // (JP).
  AppContext japanese(folder_.Path(), "Vistrel(JP)");
  EXPECT_EQ(GetSkinControlText(japanese, "//VISTREL_EFFECT_SHOP"), "https://shop/jp");
  EXPECT_EQ(GetSkinControlText(japanese, "//ZELVANO_MEMBER_JOIN"), "");
  // The map is filled beforehand to show how results merge: Music is overwritten by the first
  // INVENTORY_INFO, the second one's value isn't used, and Other stays because the file doesn't
  // name it.
  std::map<std::string, std::string> inventory{{"Music", "kept?"}, {"Other", "kept"}};
  GetSkinControlInventory(japanese, "//YOUTUBE_CATEGORY", &inventory);
  EXPECT_EQ(inventory, (std::map<std::string, std::string>{{"Film_Animation", "Films"}, {"Music", "Music"}, {"Other", "kept"}}));
  AppContext english(folder_.Path(), "Vistrel(EN)");  // its file does not exist
  // Reading from a missing file adds nothing to the map.
  std::map<std::string, std::string> none;
  GetSkinControlInventory(english, "//YOUTUBE_CATEGORY", &none);
  EXPECT_TRUE(none.empty());
}

// The places of windows made in code and of parts a window paints, the
// faces of the tabs it adds, the pictures of its parts by their roles and
// the backgrounds of windows that load their own are read from a section
// without a window; a missing file or section reads as none, with one line
// naming the file.
TEST_F(SkinLayoutTest, PlacesTabsPicturesAndBackgroundsAreReadFromTheirSection) {
  // Several types appear in more than one container, because the readers have to gather the
  // entries from each of them and not stop at the first.
  WriteLayout(
      "<BASE_DIALOG><CONTROL_INFO BasePath='skin/skin00/bg/dialog.KUB'/></BASE_DIALOG>"
      "<EXT_CONTROL_POSITION><CONTROL_INFO Cid='501' CtrlPoint='453,89' CtrlSize='502,398'/></EXT_CONTROL_POSITION>"
      "<EXT_CONTROL_POSITION><CONTROL_INFO Cid='521' CtrlPoint='400,257'/></EXT_CONTROL_POSITION>"
      "<EXT_DRAW_POSITION><CONTROL_INFO Cid='1019' CtrlPoint='18,348' CtrlSize='117,8'"
      " BasePath='skin/skin00/img/digits.kub'/></EXT_DRAW_POSITION>"
      "<EXT_CONTROL_IMAGE><CONTROL_INFO Cid='520' ChannelPath='skin/skin00/slider/old.kub'/>"
      "  <CONTROL_INFO Cid='521' ChannelPath='skin/skin00/slider/volume.kub' MutePath='/etc/passwd'/>"
      "  <CONTROL_INFO Cid='520' ChannelPath='skin/skin00/slider/cut.kub' ThumbPath='skin/skin00/slider/thumb.kub'/>"
      "</EXT_CONTROL_IMAGE>"
      "<KUB_SKIN_BTN><CONTROL_INFO Cid='7' CtrlPoint='1,2' CtrlSize='3,4'/></KUB_SKIN_BTN>"
      "<KUB_TAB><CONTROL_INFO Cid='131' BasePath='skin/skin00/tab/movie.kub'/></KUB_TAB>"
      "<KUB_TAB><CONTROL_INFO Cid='138' BasePath='skin/skin00/tab/detail.KUB' ToolTip='Timeline'/></KUB_TAB>"
      "<KUB_TAB><CONTROL_INFO Cid='140' BasePath='../outside.kub'/></KUB_TAB>");
  AppContext context(folder_.Path());
  // Point and size become edges: 453 + 502 = 955 and 89 + 398 = 487. Without CtrlSize the
  // rectangle is empty at its point, as for 521. Cid 7 is absent, because a place under a button
  // type isn't one of these.
  EXPECT_EQ(GetSkinControlPlaces(context, "//IDD_TEST_LAYOUT"),
            (std::map<int, RECT>{{501, RECT{453, 89, 955, 487}}, {521, RECT{400, 257, 400, 257}},
                                 {1019, RECT{18, 348, 135, 356}}}));
  const std::map<int, SkinTabFace> tabs = GetSkinControlTabs(context, "//IDD_TEST_LAYOUT");
  // The tab with the refused picture is still listed, so a caller must expect an entry whose
  // picture is empty.
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(tabs.at(131).picture, context.ProgramFolder() + "skin/skin00/tab/movie.kub");
  EXPECT_EQ(tabs.at(131).tool_tip, "");
  EXPECT_EQ(tabs.at(138).picture, context.ProgramFolder() + "skin/skin00/tab/detail.KUB");
  EXPECT_EQ(tabs.at(138).tool_tip, "Timeline");
  EXPECT_EQ(tabs.at(140).picture, "") << "a picture outside the program folder is refused";
  EXPECT_EQ(GetSkinControlBackground(context, "//IDD_TEST_LAYOUT"), context.ProgramFolder() + "skin/skin00/bg/dialog.KUB");
  // The entries of one type by Cid, the last of a Cid winning; a picture by
  // its role, none for a role, an entry or a type the section lacks, or
  // for a path leaving the program folder.
  const std::map<int, SkinAttrs> pictures = GetSkinControlEntries(context, "//IDD_TEST_LAYOUT", "EXT_CONTROL_IMAGE");
  // Three entries give two Cids. The later 520 replaces the earlier one.
  ASSERT_EQ(pictures.size(), 2u);
  const std::string skin = context.ProgramFolder() + "skin/skin00/";
  struct Role {
    int cid;
    const char* role;
    std::string path;
  } roles[] = {{520, "ChannelPath", skin + "slider/cut.kub"}, {520, "ThumbPath", skin + "slider/thumb.kub"},
               {520, "CutPath", ""},  {521, "ChannelPath", skin + "slider/volume.kub"},
               {521, "MutePath", ""}, {522, "ChannelPath", ""}};
  // The lookup gives an empty path alike for an unknown Cid, a role the entry lacks and a refused
  // path, so a caller needs one test for "no picture".
  for (const Role& r : roles) EXPECT_EQ(SkinEntryPath(pictures, r.cid, r.role), r.path) << r.cid << " " << r.role;
  const std::map<int, SkinAttrs> painted = GetSkinControlEntries(context, "//IDD_TEST_LAYOUT", "EXT_DRAW_POSITION");
  EXPECT_EQ(SkinEntryPath(painted, 1019, "BasePath"), skin + "img/digits.kub");
  // A type the section doesn't have gives an empty map.
  EXPECT_TRUE(GetSkinControlEntries(context, "//IDD_TEST_LAYOUT", "KUB_SLIDER").empty());
  const std::string file = context.SkinControlPath();
  struct Case {
    const char* name;
    const char* section;  // null: no file
  };
  // The order matters: the first row writes a file with another section, the second removes it.
  // The same context is used throughout, so both rows also show that the good file read earlier
  // isn't served again.
  for (const Case& c : {Case{"missing section", "IDD_OTHER"}, Case{"missing file", nullptr}}) {
    SCOPED_TRACE(c.name);
    if (c.section) WriteLayout("", c.section);
    else std::filesystem::remove(file);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(GetSkinControlPlaces(context, "//IDD_TEST_LAYOUT").empty());
    EXPECT_TRUE(GetSkinControlTabs(context, "//IDD_TEST_LAYOUT").empty());
    EXPECT_TRUE(GetSkinControlEntries(context, "//IDD_TEST_LAYOUT", "EXT_CONTROL_IMAGE").empty());
    EXPECT_EQ(GetSkinControlBackground(context, "//IDD_TEST_LAYOUT"), "");
    const std::string log = ::testing::internal::GetCapturedStderr();
    int lines = 0;
    for (std::size_t at = log.find(file); at != std::string::npos; at = log.find(file, at + 1)) ++lines;
    // Four readers were called and each reports once, so a failed lookup is told again on every
    // call.
    EXPECT_EQ(lines, 4) << log;
  }
}

// The file is parsed once for each version of it: one rewritten on disk is
// read again, even at the same size, and one that went is missed again.
TEST_F(SkinLayoutTest, AFileChangedOnDiskIsReadAgain) {
  AppContext context(folder_.Path(), "Vistrel(EN)");
  const auto places = [&] { return GetSkinControlPlaces(context, "//IDD_TEST_LAYOUT"); };
  const std::string placed = "<EXT_CONTROL_POSITION><CONTROL_INFO Cid='7' CtrlPoint='1,2' CtrlSize='3,4'/>"
                             "</EXT_CONTROL_POSITION>";
  const std::string file = WriteLayout(placed);
  EXPECT_EQ(places().size(), 1u);
  // The second call on an unchanged file must give the same answer, whether or not the file is
  // parsed again.
  EXPECT_EQ(places().size(), 1u);
  const auto written = std::filesystem::last_write_time(file);
  // The section's name changes by one letter and keeps its length, so the file's size can't give
  // the change away.
  WriteLayout(placed, "IDD_TEXT_LAYOUT");  // the same size
  // Two writes in quick succession may get the same time stamp. Setting it one second later makes
  // the difference certain.
  std::filesystem::last_write_time(file, written + std::chrono::seconds(1));
  ::testing::internal::CaptureStderr();
  // The new file parses but lacks the section, and after the removal there is no file. The log has
  // to tell these two causes apart.
  EXPECT_TRUE(places().empty());
  std::filesystem::remove(file);
  EXPECT_TRUE(places().empty());
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("has no section"), std::string::npos) << log;
  EXPECT_NE(log.find("cannot be read"), std::string::npos) << log;
  WriteLayout(placed);
  // A file that comes back is read again, so having found it missing isn't remembered for good.
  EXPECT_EQ(places().size(), 1u);
}

// One control of every type the layouts name, each taken over from the
// template and skinned by its entry.
class EveryTypeDialog : public CBaseDialog {
 public:
  explicit EveryTypeDialog(AppContext* context) : CBaseDialog(9202, nullptr, context) {}
  BOOL OnInitDialog() override {
    m_width = 400;
    m_height = 300;
    CBaseDialog::OnInitDialog();
    // The numbers 1 to 10 must match the items of the template registered in the test below, both
    // in order and in kind of window.
    check_button.SubclassDlgItem(1, this);
    check_box.SubclassDlgItem(2, this);
    label.SubclassDlgItem(3, this);
    icon_label.SubclassDlgItem(4, this);
    link.SubclassDlgItem(5, this);
    picture.SubclassDlgItem(6, this);
    group.SubclassDlgItem(7, this);
    group_ex.SubclassDlgItem(8, this);
    edit.SubclassDlgItem(9, this);
    combo.SubclassDlgItem(10, this);
    return TRUE;
  }
  CZRCheckButton check_button;
  CZRCheckBox check_box;
  CZRStatic label;
  CZRStaticEx icon_label;
  CZRStaticLink link;
  CZRPicStatic picture;
  CZRGroupBox group;
  CZRGroupBoxEx group_ex;
  CZRColorEdit edit;
  CKubComboBox combo;
};

TEST_F(SkinLayoutTest, EveryTypeAppliesItsKeysToItsControl) {
  vs::DialogTemplate t;
  t.size = SIZE{400, 300};
  DWORD child = WS_CHILD | WS_VISIBLE;
  // The 5 x 5 places at the origin show later which controls were moved and sized. The edit starts
  // as single-line with a text of its own, both of which are checked after loading.
  t.items = {{1, "BUTTON", child, RECT{0, 0, 5, 5}, ""},          {2, "BUTTON", child, RECT{0, 0, 5, 5}, ""},
             {3, "STATIC", child, RECT{0, 0, 5, 5}, ""},          {4, "STATIC", child, RECT{0, 0, 5, 5}, ""},
             {5, "STATIC", child, RECT{0, 0, 5, 5}, ""},          {6, "STATIC", child, RECT{0, 0, 5, 5}, ""},
             {7, "BUTTON", child | BS_GROUPBOX, RECT{0, 0, 5, 5}, ""}, {8, "BUTTON", child | BS_GROUPBOX, RECT{0, 0, 5, 5}, ""},
             {9, "EDIT", child | ES_READONLY, RECT{0, 0, 5, 5}, "from the template"},
             {10, "COMBOBOX", child | CBS_DROPDOWN, RECT{0, 0, 50, 120}, ""}};
  vs::RegisterDialogTemplate(9202, t);
  // These pictures set sizes that are checked later: 20 x 14 for the check button, and a strip of
  // 60 x 12 that is divided into glyphs.
  folder_.Buttons("skin/skin00/btn/eye.KUB", {1, 2, 3, 4, 5, 6, 7, 8}, 20, 14);
  folder_.Write("skin/skin00/ctrl/strip.KUB", Kub({Solid(60, 12, RGB(0, 120, 0))}));
  folder_.Write("skin/skin00/img/icon.KUB", Kub({Solid(16, 16, RGB(0, 0, 220))}));
  folder_.Write("skin/skin00/img/logo.KUB", Kub({Solid(48, 24, RGB(220, 0, 0))}));
  folder_.WriteText("lang.xml", "[str_txt]\nmovie_file=Movie files\n");
  WriteLayout(
      "<ZRCHECK_BTN><CONTROL_INFO Cid='1' BasePath='skin/skin00/btn/eye.KUB' CtrlPoint='5,6' Check='true' ToolTip='Eye'/></ZRCHECK_BTN>"
      "<ZRCHECK_BOX><CONTROL_INFO Cid='2' BasePath='skin/skin00/ctrl/strip.KUB' CtrlPoint='40,6' Text='lang:str_txt/movie_file'"
      "  TextClr='FF0000' Check='true' Disable='true'/></ZRCHECK_BOX>"
      "<ZRSTATIC><CONTROL_INFO Cid='3' Text='One@@@Two' TextClr='0x0000FF' CtrlPoint='5,40' TextAlign='right'/></ZRSTATIC>"
      "<ZRSTATICEX><CONTROL_INFO Cid='4' BasePath='skin/skin00/img/icon.KUB' Text='Icon' CtrlPoint='5,80' IconRight='true'/></ZRSTATICEX>"
      "<ZRSTATIC_LINK><CONTROL_INFO Cid='5' Text='Shop' LinkPage='https://example.invalid/' CtrlPoint='5,110' TextBold='true'/></ZRSTATIC_LINK>"
      "<ZRPICTURE_STATIC><CONTROL_INFO Cid='6' BasePath='skin/skin00/img/logo.KUB' CtrlPoint='300,5' LinkPage='https://example.invalid/logo'/></ZRPICTURE_STATIC>"
      "<ZRGROUP_BOX><CONTROL_INFO Cid='7' Text='Group' CtrlPoint='5,140' CtrlSize='180,60' BdrClrs='000000,FFFFFF' TextMarg='20' TextClr='00FF00'/></ZRGROUP_BOX>"
      "<ZRGROUP_BOXEX><CONTROL_INFO Cid='8' BasePath='skin/skin00/img/icon.KUB' Text='With icon' CtrlPoint='200,140'"
      "  CtrlSize='180,60' TextAlign='center' IconMarg='4'/></ZRGROUP_BOXEX>"
      "<ZRCOLOR_EDIT><CONTROL_INFO Cid='9' Text='Caption' CtrlPoint='5,210' CtrlSize='150,40' TextLimit='12'/></ZRCOLOR_EDIT>"
      "<KUBCOMBO_BOX><CONTROL_INFO Cid='10' CtrlPoint='200,210' CtrlSize='120,22' Disable='true'/></KUBCOMBO_BOX>");
  AppContext context(folder_.Path());
  EveryTypeDialog dialog(&context);
  ASSERT_TRUE(dialog.Create(9202));
  // One entry for each of the ten controls, so a type the loader doesn't know, or a control of the
  // wrong kind, lowers the count.
  EXPECT_EQ(LoadSkinControls(&dialog, "//IDD_TEST_LAYOUT"), 10);
  auto place = [&](CWnd& w) {
    RECT r;
    w.GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r;
  };
  // The entry gives no size, so the picture's 20 x 14 is added to the point 5,6.
  EXPECT_EQ(place(dialog.check_button), (RECT{5, 6, 25, 20}));
  EXPECT_EQ(dialog.check_button.Checked, 1);
  EXPECT_NE(dialog.check_button.ToolTip(), nullptr);
  EXPECT_EQ(dialog.check_box.Checked, 1);
  // The lang: prefix makes the text a lookup: section str_txt and key movie_file in the language
  // file.
  EXPECT_EQ(dialog.check_box.m_caption, "Movie files");
  EXPECT_EQ(dialog.check_box.m_captionColor, 0xFF0000u);
  EXPECT_FALSE(dialog.check_box.IsWindowEnabled());
  EXPECT_EQ(place(dialog.check_box).left, 40);
  // The strip is 60 wide and holds six glyphs side by side, so one is 60 / 6 = 10.
  EXPECT_EQ(RectWidth(dialog.check_box.GlyphRect()), 10) << "a sixth of the strip";
  // The @@@ mark of the layout has become a line break by the time the text reaches the label.
  EXPECT_EQ(dialog.label.GetWindowText(), "One\nTwo");
  EXPECT_EQ(dialog.label.GetTextColor(), 0x0000FFu) << "0x0000FF is red";
  // TextAlign has to change the type bits of the window's style and not just a member. The mask
  // leaves the other style bits out of the comparison.
  EXPECT_EQ(dialog.label.GetStyle() & SS_TYPEMASK, static_cast<DWORD>(SS_RIGHT));
  EXPECT_EQ(place(dialog.label).top, 40);
  EXPECT_EQ(dialog.icon_label.Text(), "Icon");
  // IconRight puts the icon directly after the text, so the icon's left edge is the text's right
  // edge.
  EXPECT_EQ(dialog.icon_label.IconRect().left, dialog.icon_label.TextRect().right) << "icon on the right";
  EXPECT_EQ(dialog.link.Page(), "https://example.invalid/");
  // Weight 700 is bold and comes from TextBold. The underline checked next isn't asked for by any
  // key of the entry.
  EXPECT_EQ(dialog.link.GetFont().weight, 700);
  EXPECT_TRUE(dialog.link.GetFont().underline);
  // Sized by its picture: 300 + 48 and 5 + 24.
  EXPECT_EQ(place(dialog.picture), (RECT{300, 5, 348, 29}));
  EXPECT_EQ(dialog.picture.Page(), "https://example.invalid/logo");
  EXPECT_EQ(place(dialog.group), (RECT{5, 140, 185, 200}));
  EXPECT_EQ(dialog.group.m_first, 0x000000u);
  EXPECT_EQ(dialog.group.m_margin, 20);
  // TextMarg is the caption's distance from the left edge of the box, so 20 shows up in the
  // caption rectangle as well.
  EXPECT_EQ(dialog.group.m_captionRect.left, 20);
  EXPECT_EQ(dialog.group.m_captionColor, 0x00FF00u);
  EXPECT_EQ(dialog.group_ex.m_align, 1);
  // The entry gives 4 without IconRight, so the margin stays at 5. A layout author who sets
  // IconMarg alone sees no change.
  EXPECT_EQ(dialog.group_ex.m_iconMargin, 5) << "IconMarg is read only with IconRight";
  EXPECT_EQ(place(dialog.edit), (RECT{5, 210, 155, 250}));
  EXPECT_EQ(dialog.edit.GetWindowText(), "Caption");
  EXPECT_EQ(dialog.edit.GetLimitText(), 12u);
  // CtrlSize makes the edit 40 high, but height alone must not turn it into a multi-line one.
  EXPECT_FALSE(dialog.edit.GetStyle() & ES_MULTILINE) << "a template's single-line edit stays single-line";
  EXPECT_EQ(place(dialog.combo).left, 200);
  // The width comes from CtrlSize, 120 where the template had 50.
  EXPECT_EQ(RectWidth(place(dialog.combo)), 120);
  EXPECT_EQ(dialog.combo.ListHeight(), 100);
  EXPECT_FALSE(dialog.combo.IsWindowEnabled());
}

}  // namespace
