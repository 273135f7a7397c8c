// The toolkit's framework: skin faces and what bad image files do, the
// application context, and skin-control layouts (value syntax, appliers,
// broken files), on the headless back-end with files written by the tests.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/toolkit/app_context.h"
#include "ui/toolkit/base_dialog.h"
#include "ui/controls/hover_button.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/toolkit/tests/skin_files.h"
#include "ui/toolkit/tests/ui_fixture.h"

using namespace vs::testing;
using namespace skin_files;

namespace {

// Counts lines, not occurrences, so a line that names the file twice counts once. A last line
// without a newline is counted too.
int LinesNaming(const std::string& log, const std::string& name) {
  int n = 0;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    if (log.substr(start, end - start).find(name) != std::string::npos) ++n;
    start = end + 1;
  }
  return n;
}

// A host window for single controls.
class Host : public CWnd {};

class FrameworkTest : public HeadlessUiTest {
 protected:
  Folder folder_;
};

// Builds an image list byte by byte, so that a test can slip in a DIB no bitmap would produce. The
// layout is a count, then a size and the bytes for each image: one DIB of 60 bytes gives 4 + 4 +
// 60 = 68 bytes.
std::vector<BYTE> KubWithRawImages(const std::vector<std::vector<BYTE>>& dibs) {
  std::vector<BYTE> out;
  auto put = [&](std::uint32_t v) {
    // Lowest byte first, whatever the byte order of the host.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  put(static_cast<std::uint32_t>(dibs.size()));
  for (const auto& d : dibs) {
    put(static_cast<std::uint32_t>(d.size()));
    out.insert(out.end(), d.begin(), d.end());
  }
  return out;
}

// Runs one button through each kind of broken file and checks the drawn colour, the number of log
// lines and the resulting size. The pressed look is the one tested because it depends on the third
// image of the list, which a file can lack while still loading.
TEST_F(FrameworkTest, MissingOrDamagedSkinImagesGiveOneDefinedLook) {
  const COLORREF normal = RGB(10, 0, 0), hover = RGB(20, 0, 0), pressed = RGB(30, 0, 0), disabled = RGB(40, 0, 0);
  std::vector<BYTE> good = Solid(40, 20, normal).ToPackedDib();
  std::vector<BYTE> junk(60, 0);
  // Header size 40, width 40, height 20 and one plane are all plausible, so size checks let it
  // through. Only the depth is wrong, as DIBs have no 7-bit format.
  junk[0] = 40, junk[4] = 40, junk[8] = 20, junk[12] = 1, junk[14] = 7;  // 7 bits per pixel
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;  // empty: no file
    bool loads;
    COLORREF shown_pressed;   // what the pressed look draws
  };
  // The cases expect two levels of fallback. A file that fails to load, including one whose first
  // image is damaged, gives the plain colour of the pressed look. A file that loads but has no
  // usable third image draws its first one instead. The truncated file is three bytes long, too
  // short even for the count.
  const Case cases[] = {
      {"missing", {}, false, SkinFace::PlainColour(FaceLook{false, true, false, 0})},
      {"truncated", {1, 0, 0}, false, SkinFace::PlainColour(FaceLook{false, true, false, 0})},
      {"first_image_damaged", KubWithRawImages({junk, good, good, good}), false,
       SkinFace::PlainColour(FaceLook{false, true, false, 0})},
      {"short_list", Kub({Solid(40, 20, normal), Solid(40, 20, hover)}), true, normal},
      {"pressed_image_damaged", KubWithRawImages({good, Solid(40, 20, hover).ToPackedDib(), junk,
                                                   Solid(40, 20, disabled).ToPackedDib()}), true, normal},
      {"whole", Kub({Solid(40, 20, normal), Solid(40, 20, hover), Solid(40, 20, pressed), Solid(40, 20, disabled)}), true,
       pressed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = folder_.Path() + "/" + c.name + ".KUB";
    // The missing case has no bytes and writes nothing, so its path names a file that does not
    // exist.
    if (!c.bytes.empty()) folder_.Write(std::string(c.name) + ".KUB", c.bytes);
    Host host;
    ASSERT_TRUE(host.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
    CKubSkinBtn button;
    ASSERT_TRUE(button.CreateEx(0, "BUTTON", "Go", WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 34}, &host, 5));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(button.SetImage(path) != FALSE, c.loads);
    button.MoveTo(10, 10);
    button.Down = TRUE;  // shows the pressed look
    button.Invalidate();
    vs::Bitmap shown = WindowPixels(&button);
    button.Invalidate();
    // Captured together with the first paint, so a message repeated on each paint would raise the
    // line count below.
    WindowPixels(&button);  // a second paint reports nothing new
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.GetPixel(5, 5), c.shown_pressed);
    // One line for each faulty file, whether the fault shows on loading or on painting, and none
    // for the whole one.
    EXPECT_EQ(LinesNaming(log, path), c.shown_pressed == pressed ? 0 : 1) << log;
    RECT r;
    button.GetClientRect(&r);
    // The template is 60 - 10 = 50 wide and the images are 40, so the width shows whether the
    // button took its size from the face.
    EXPECT_EQ(RectWidth(r), c.loads ? 40 : 50) << "an unloaded face keeps the template size";
  }
}

// Images drawn by their number (time glyphs, cursors, card marks) follow the
// face's rule: a damaged or missing one draws image 0 and is logged once.
TEST_F(FrameworkTest, ImagesByNumberFallBackToTheFirstOnce) {
  const COLORREF first = RGB(10, 0, 0), second = RGB(20, 0, 0);
  std::vector<BYTE> junk(60, 0);
  junk[0] = 40, junk[4] = 4, junk[8] = 4, junk[12] = 1, junk[14] = 7;  // 7 bits per pixel
  vs::Bitmap keyed = Solid(4, 4, second);
  // A single key pixel in the corner is enough to tell transparent drawing from opaque drawing:
  // the canvas must show through at 0,0 but not at 1,1.
  keyed.SetPixel(0, 0, kKey);
  const std::string path = folder_.Write(
      "numbered.KUB", KubWithRawImages({Solid(4, 4, first).ToPackedDib(), keyed.ToPackedDib(), junk}));
  SkinFace face;
  ASSERT_TRUE(face.Load(path));
  vs::Bitmap canvas = Solid(48, 8, RGB(0, 0, 99));
  CDC dc(canvas);
  ::testing::internal::CaptureStderr();
  // The draws sit 8 pixels apart on a canvas of another colour, so each can be checked by a pixel
  // of its own and a draw that did nothing would be noticed.
  face.DrawImage(dc, 1, 0, 0, true);
  face.DrawImage(dc, 2, 8, 0, false);   // damaged
  face.DrawImage(dc, 7, 16, 0, false);  // missing
  face.DrawImage(dc, 2, 24, 0, false);  // logged already
  // Enlarges the 4 x 4 source to 16 x 8; 47,7 is the last pixel of that place, so it has the
  // second colour only if the stretch reaches the far corner.
  face.StretchImage(dc, 1, RECT{32, 0, 48, 8}, SIZE{4, 4});
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(canvas.GetPixel(0, 0), RGB(0, 0, 99)) << "the key colour is left out";
  EXPECT_EQ(canvas.GetPixel(1, 1), second);
  EXPECT_EQ(canvas.GetPixel(9, 1), first);
  EXPECT_EQ(canvas.GetPixel(17, 1), first);
  EXPECT_EQ(canvas.GetPixel(25, 1), first);
  EXPECT_EQ(canvas.GetPixel(47, 7), second) << "stretched over the whole place";
  // Image 2 and image 7 give one line each; the second draw of image 2 adds none.
  EXPECT_EQ(LinesNaming(log, path), 2) << log;
}

TEST_F(FrameworkTest, PlainFaceFollowsTheButtonStateAndStillClicks) {
  // Counts clicks through a real message map: the command of id 5, the button's id, reaches
  // OnClick, and other messages go on to the map of CWnd.
  struct Parent : CWnd {
    int clicks = 0;
    const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
    static const vs::MessageMap<Parent>& Map() {
      static const vs::MessageMap<Parent> map{{vs::OnCommand<&Parent::OnClick>(5)}, &CWnd::Map()};
      return map;
    }
    void OnClick() { ++clicks; }
  } parent;
  ASSERT_TRUE(parent.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
  CZRHoverButton button;
  ASSERT_TRUE(button.CreateEx(0, "BUTTON", "Go", WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 34}, &parent, 5));
  EXPECT_FALSE(button.SetImage(folder_.Path() + "/none.KUB"));
  // Reads the window again on each call, so every check sees the look after the latest input.
  auto shown = [&] { return WindowPixels(&button).GetPixel(3, 3); };
  // Outside the button, which covers 10,10 to 60,34 of the parent, so the first look starts
  // without hover.
  MoveMouse(150, 90);
  EXPECT_EQ(shown(), SkinFace::PlainColour(FaceLook{}));
  MoveToWindow(&button, 20, 10);
  EXPECT_EQ(shown(), SkinFace::PlainColour(FaceLook{true, false, false, 0}));
  MouseDown();
  EXPECT_EQ(shown(), SkinFace::PlainColour(FaceLook{true, true, false, 0}));
  MouseUp();
  EXPECT_EQ(parent.clicks, 1);
  EXPECT_EQ(shown(), SkinFace::PlainColour(FaceLook{true, false, false, 1})) << "a hover button stays checked";
  // The mouse has not moved and the button was just checked, yet the disabled look is expected to
  // win over both.
  button.EnableWindow(FALSE);
  EXPECT_EQ(shown(), SkinFace::PlainColour(FaceLook{false, false, true, 0}));
}

// Covers what the context derives from its folder and application name, how it resolves texts, and
// which context a window is given.
TEST_F(FrameworkTest, ContextNamesFilesTextsAndEditions) {
  struct Edition {
    const char* application;
    int edition;
    const char* file;
  };
  // The first two names differ only in case and give editions 3 and 0, so the match is
  // case-sensitive. Editions 0 and 2 share one file, which is why the number and the path are
  // checked separately.
  for (const Edition& e : {Edition{"Vistrel(JP)_d", 3, "Vistrel_SkinControl(JP).xml"},
                           Edition{"vistrel(jp)_d", 0, "Vistrel_SkinControl(EN).xml"},
                           Edition{"Vistrel", 0, "Vistrel_SkinControl(EN).xml"},
                           Edition{"Vistrel(EN)", 2, "Vistrel_SkinControl(EN).xml"},
                           Edition{"Vistrel(Purevine)_d", 1, "Vistrel_SkinControl.xml"}}) {
    AppContext context(folder_.Path(), e.application);
    EXPECT_EQ(context.Edition(), e.edition) << e.application;
    EXPECT_EQ(context.SkinControlPath(), folder_.Path() + "/skin_control/" + e.file) << e.application;
  }
  folder_.WriteText("lang.xml", "[btn_tooltip_info]\nmain_btn_save=Save it\n[str_txt]\nmovie_file=Movies\n");
  AppContext context(folder_.Path());
  EXPECT_EQ(context.SkinFolder("btn"), folder_.Path() + "/skin/skin00/btn/");
  EXPECT_EQ(context.ResolveText("lang:str_txt/movie_file"), "Movies");
  // A key that is absent reads as empty and not as the query itself, while text without the lang:
  // prefix comes back unchanged.
  EXPECT_EQ(context.ResolveText("lang:str_txt/absent"), "");
  EXPECT_EQ(context.ResolveText("plain text"), "plain text");
  EXPECT_EQ(context.ButtonTooltip(0), "Save it");
  EXPECT_EQ(context.ButtonTooltip(27), "");
  // A control finds the context of the dialog it sits in; a window outside
  // any carrier gets the installed one.
  vs::RegisterDialogTemplate(9101, vs::DialogTemplate{SIZE{100, 100}, WS_POPUP, 0, "", {}, {
      {7, "BUTTON", WS_CHILD | WS_VISIBLE, RECT{1, 1, 20, 20}, "lang:str_txt/movie_file"}}});
  // Given its own context while none has been installed by this test, so the child can find it
  // only through the dialog.
  CBaseDialog dialog(9101, nullptr, &context);
  ASSERT_TRUE(dialog.Create(9101));
  EXPECT_EQ(&ContextOf(dialog.GetDlgItem(7)), &context);
  EXPECT_EQ(dialog.GetDlgItem(7)->GetWindowText(), "Movies") << "template texts read the language file";
  AppContext installed(folder_.Path() + "/other");
  InstallAppContext(&installed);
  Host lone;
  ASSERT_TRUE(lone.CreateEx(0, "", "", WS_POPUP, RECT{0, 0, 5, 5}, nullptr, 0));
  EXPECT_EQ(&ContextOf(&lone), &installed);
  // Clears the pointer while the local context still exists; later lookups then fall back to the
  // program's own context.
  InstallAppContext(nullptr);
  EXPECT_EQ(&ContextOf(&lone), &ProgramContext());
}

}  // namespace
