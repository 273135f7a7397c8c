// A new user edits every kind of caption and both titles through their
// property dialogs on a real display (Xvfb, the SDL2 back-end), driven with
// xdotool. The project, written here as a .vpj, holds a grey movie between
// an opening and an ending title, and over the movie a basic, a title, a
// news, a speech-balloon and an action caption. Each clip's dialog is opened
// from the timeline's context menu; its text retyped (Japanese, with a line
// break where the text has lines), its font colour chosen in the palette
// (once in the desktop's colour chooser), and per kind its font, size,
// bold, opacity, place (dragged in the live preview), balloon tail and
// tint, or location; then saved. The dialog's preview shows the changes on
// screen; the main preview shows a saved caption; a dialog cancelled after
// changes leaves its clip as it was. The project is saved and read back,
// exported to MP4, and each caption's frame decoded and compared with the
// caption effect's own rendering of the saved clip's properties. Last, a
// paste makes the basic caption 300 characters long: it is cut to what a
// project file holds, with a message saying so, and the project saves and
// opens again.
//
// Environment: VISTREL_CAPTION_DIALOGS_PROGRAM (the editor),
// VISTREL_CAPTION_DIALOGS_OUT (screenshots, media, the project and the home),
// VISTREL_RENDER_CAPTION (the program that renders a caption through the
// effect alone).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "caption_rendering.h"
#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "clips/clip_title.h"
#include "clips/general_manager.h"
#include "editor_session.h"
#include "effects/define_effect.h"
#include "files/project_file.h"
#include "gfx/bitmap.h"
#include "loading_indicator_watch.h"
#include "main_window_places.h"
#include "media_clip.h"
#include "shell_command.h"
#include "ui/toolkit/tests/x_screen.h"
#include "xdotool_driver.h"
#include "xdotool_user_actions.h"

namespace fs = std::filesystem;

namespace {

using namespace xvfb_user;
using namespace xvfb_user::main_window;

// The movie's grey is the effect tests' ground, so the effect's own
// rendering and the export share their background.
constexpr COLORREF kGround = 0x404040;
constexpr int kPixelsPerSecond = 20;

// The clips: where they lie (ms) and which row of the timeline shows them.
enum Kind { kBasic, kTitleCaption, kNews, kBalloon, kAction, kOpening, kEnding, kKinds };
struct ClipPlace {
  const char* name;
  int start, length;
  bool mainRow;
  int dialogW, dialogH;  // the dialog's size, by which its window is found
  int saveY;             // its save and cancel buttons' row
};
constexpr ClipPlace kPlaces[kKinds] = {
    {"basic", 2500, 2000, false, 360, 670, 630},   {"title", 5000, 2000, false, 360, 460, 420},
    {"news", 7500, 2000, false, 360, 541, 490},    {"balloon", 10000, 2000, false, 360, 670, 630},
    {"action", 12000, 2000, false, 360, 670, 630}, {"opening", 0, 2000, true, 360, 670, 630},
    {"ending", 14000, 2000, true, 360, 670, 630},
};
int MiddleOf(Kind k) { return kPlaces[k].start + kPlaces[k].length / 2; }

// Places in every caption dialog (its client pixels): the text, the style
// row, the lists, the slider, the preview, the save and cancel buttons.
constexpr int kTextAt[2] = {30 + 150, 244 + 12};
constexpr int kBold[2] = {140 + 10, 196 + 10};
constexpr int kFontColour[2] = {220 + 10, 196 + 10}, kFillColour[2] = {272 + 10, 196 + 10};
constexpr int kTail[2] = {300 + 22, 196 + 10};
constexpr int kFontList[2] = {140 + 95, 88 + 11}, kSizeList[2] = {140 + 95, 116 + 11};
constexpr int kSliderLeft = 125, kSliderRight = 310, kNewsSliderY = 134;
constexpr RECT kPreview{58, 332, 302, 516};
constexpr int kPreviewW = 244, kPreviewH = 184;
constexpr int kLocationBottom[2] = {140 + 100 + 10, 326 + 10};
int SaveX() { return 84 + 42; }
int CancelX() { return 192 + 42; }

using colour_popup::Cell;
constexpr int kPaletteW = colour_popup::kWidth, kPaletteH = colour_popup::kHeight;
constexpr int kTailW = tail_chooser::kWidth, kTailH = tail_chooser::kHeight;
using tail_chooser::kRight;

// What each dialog sets: the text typed (a line break where it is "\n")
// and the palette cell of the font colour (the news line's own colour too).
struct Edit {
  const char* text;
  int cell;
  COLORREF colour;
};
const Edit kEdits[kKinds] = {
    {"空の色\nSky", 10, 0x0000CD},  // red
    {"題名\nTitle", 11, 0x007EFE},   // orange
    {"ニュース速報", 2, 0x00FEFE},   // yellow (one line: the news text has none)
    {"吹き出し\nHi", 18, 0x5B14B0}, // crimson
    {"動く\nGo", 13, 0x1AC482},     // green
    {"始まり\nStart", 1, 0x59B0EA}, // light orange, over the fill chosen below
    {"終わり\nEnd", 0, 0x6485FA},   // salmon; chosen through the desktop's chooser
};
// The balloon's tint and the titles' fill colour.
constexpr int kTintCell = 3;
constexpr COLORREF kTint = 0x12D6A9;
constexpr int kTitleFillCell = 16;
constexpr COLORREF kTitleFill = 0x8B400A;
// The ending title's colour typed into the desktop's chooser.
constexpr COLORREF kChooserColour = 0x3366CC;

struct Session : EditorSession {
  bool open = false, saved = false;
  std::array<bool, kKinds> edited{};
  fs::path renderer;
  std::unique_ptr<CDefineEffect> library;
  fs::path project, savedProject, exported;

  // Opens the clip's dialog from the timeline's context menu: the menu's
  // first entry opens a submenu of the clips under the pointer, beside the
  // menu's right edge. The dialog's window, empty when none came.
  std::string OpenDialog(Kind k) {
    const ClipPlace& p = kPlaces[k];
    const int x = X(kTimelineX + MiddleOf(k) * kPixelsPerSecond / 1000), y = Y(p.mainRow ? kMainY : kCaptionY);
    std::string dialog;
    for (int tries = 0; tries < 3 && dialog.empty(); ++tries) {
      ClickAt(x, y);
      // The clip shown selected.
      WaitUntilPainted(x - 60, y - 12, 120, 24, {}, 10, 100);
      if (!OpenContextMenu(x, y)) Sleep(600);
      const int right = OpenFirstSubmenu(x, y);
      Shot(std::string(p.name) + "-menu");
      ClickAt(right + 40, MenuTop(y) + 13);
      dialog = WaitForWindow("Vistrel", p.dialogW, p.dialogH, 15);
    }
    if (!dialog.empty()) {
      const Geometry d = GeometryOf(dialog);
      WaitUntilDrawn(d.x, d.y, d.width, d.height);
    }
    return dialog;
  }
  // Enter typed in the dialog's text box: the dialog saves and closes.
  bool SaveWithEnter(const std::string& dialog, const ClipPlace& p) {
    const Geometry d = GeometryOf(dialog);
    for (int tries = 0; tries < 3; ++tries) {
      ClickAt(d.x + kTextAt[0], d.y + kTextAt[1]);
      Sleep(300);
      Keys({"End", "Return"});
      if (WaitWindowGone("Vistrel", p.dialogW, p.dialogH, 8)) return true;
    }
    return false;
  }
  // The basic caption's dialog with its anchor dragged from where the
  // caption lies (preview pixels) by (dx, dy): behind it the movie's frame
  // (its grey, not a black preview that showed nothing yet), and in `old`,
  // the preview's part the caption's old place covered and its new one does
  // not, nothing of the caption (`colour`): the frame is drawn without it.
  // Closed with Escape.
  void ExpectPlacementPicture(POINT anchor, int dx, int dy, const RECT& old, COLORREF colour, const std::string& step) {
    const std::string dialog = OpenDialog(kBasic);
    ASSERT_FALSE(dialog.empty()) << "no basic dialog from the timeline";
    const Geometry d = GeometryOf(dialog);
    Shot(step + "-opened");
    Drag(d.x + kPreview.left + anchor.x, d.y + kPreview.top + anchor.y, dx, dy);
    const RECT oldPlace{kPreview.left + old.left, kPreview.top + old.top, kPreview.left + old.right,
                        kPreview.top + old.bottom};
    WaitFor([&] { return CountNear(d, oldPlace, colour, 40) == 0; }, 10);
    Shot(step);
    EXPECT_GT(CountNear(d, kPreview, kGround, 12), kPreviewW * kPreviewH / 2) << "the movie's frame behind";
    EXPECT_LT(CountNear(d, kPreview, RGB(0, 0, 0), 8), kPreviewW * kPreviewH / 20) << "a black picture";
    EXPECT_EQ(CountNear(d, oldPlace, colour, 40), 0) << "the caption's old self in the picture";
    Xdotool({"windowfocus", "--sync", dialog});
    Keys({"Escape"});
    EXPECT_TRUE(WaitWindowGone("Vistrel", kPlaces[kBasic].dialogW, kPlaces[kBasic].dialogH, 8));
  }
  // A popup of this size opened by a click in the dialog; its geometry.
  bool OpenPopup(const Geometry& d, const int (&at)[2], int w, int h, Geometry* popup) {
    std::string window;
    for (int tries = 0; tries < 3 && window.empty(); ++tries) {
      ClickAt(d.x + at[0], d.y + at[1]);
      WaitFor([&] { return !(window = VisibleWindow("Vistrel", w, h)).empty(); }, 8);
    }
    if (window.empty()) return false;
    *popup = GeometryOf(window);
    WaitUntilDrawn(popup->x, popup->y, popup->width, popup->height);
    return true;
  }
  bool Palette(const Geometry& d, const int (&button)[2], int cell, const std::string& step) {
    Geometry p;
    if (!OpenPopup(d, button, kPaletteW, kPaletteH, &p)) return false;
    const auto at = Cell(cell);
    MoveTo(p.x + at[0], p.y + at[1]);
    WaitUntilPainted(p.x, p.y, p.width, p.height, {}, 10, 100);
    Shot(step);
    // A loaded program may take the first click as a move only.
    for (int tries = 0; tries < 3; ++tries) {
      ClickAt(p.x + at[0], p.y + at[1]);
      if (WaitWindowGone("Vistrel", kPaletteW, kPaletteH, 6)) return true;
    }
    return false;
  }
  // Pixels near a colour in a rectangle of the dialog.
  static int CountNear(const Geometry& d, const RECT& r, COLORREF colour, int tolerance = 24) {
    int n = 0;
    for (const COLORREF c : ScreenArea(d.x + r.left, d.y + r.top, RectWidth(r), RectHeight(r)))
      n += std::abs(GetRValue(c) - GetRValue(colour)) <= tolerance &&
           std::abs(GetGValue(c) - GetGValue(colour)) <= tolerance &&
           std::abs(GetBValue(c) - GetBValue(colour)) <= tolerance;
    return n;
  }
  void TypeText(const Geometry& d, const std::string& text) {
    ClickAt(d.x + kTextAt[0], d.y + kTextAt[1]);
    Sleep(200);
    Xdotool({"key", "--delay", "60", "ctrl+a", "BackSpace"});
    MapSpareKeys(text);
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
      Xdotool({"type", "--delay", "40", text.substr(from, at - from)});
      Xdotool({"key", "ctrl+Return"});  // a line break; Enter alone saves the dialog
    }
    Xdotool({"type", "--delay", "40", text.substr(from)});
    // The dialog's text box and preview show the text.
    WaitUntilPainted(d.x, d.y, d.width, d.height, {}, 10, 150);
  }
  // Presses, moves in steps and releases the left button.
  static void Drag(int x, int y, int dx, int dy) {
    // The rectangle the dragged thing leaves and reaches.
    const int left = std::min(x, x + dx) - 60, top = std::min(y, y + dy) - 60;
    const int width = std::abs(dx) + 120, height = std::abs(dy) + 120;
    const std::vector<COLORREF> before = ScreenArea(left, top, width, height);
    MoveTo(x, y);
    Sleep(200);
    Xdotool({"mousedown", "1"});
    for (int step = 1; step <= 6; ++step) {
      MoveTo(x + dx * step / 6, y + dy * step / 6);
      Sleep(60);
    }
    Xdotool({"mouseup", "1"});
    WaitUntilPainted(left, top, width, height, before, 10, 150);
  }
  // The next list entry (Down, Return on the open list).
  static void NextEntry(const Geometry& d, const int (&list)[2]) {
    const auto shown = [&] { return ScreenArea(d.x + list[0] - 90, d.y + list[1] - 8, 150, 16); };
    const auto before = shown();
    for (int tries = 0; tries < 3 && shown() == before; ++tries) {
      // The keys go to the open list's window.
      if (ClickForNewWindow(d.x + list[0], d.y + list[1]).empty()) Sleep(800);
      Xdotool({"key", "--delay", "150", "Down", "Return"});
      WaitFor([&] { return shown() != before; }, 3);
    }
    WaitUntilPainted(d.x + list[0] - 90, d.y + list[1] - 8, 150, 16, {}, 10, 100);
  }
  // The save button, clicked again while the dialog stays (after a pop-up
  // the first click may only bring the dialog back to the front).
  bool Save(const std::string& dialog, const ClipPlace& p, int buttonX = SaveX()) {
    const Geometry d = GeometryOf(dialog);
    for (int tries = 0; tries < 3; ++tries) {
      ClickAt(d.x + buttonX, d.y + p.saveY + 14);
      if (WaitWindowGone("Vistrel", p.dialogW, p.dialogH, 8)) return true;
    }
    return false;
  }
  // A click in the dialog (its own pixels) that changes what its rectangle
  // `area` shows (the preview when not given); waits for the repaint.
  static void ClickInDialogAndWait(const Geometry& d, const int (&at)[2], const RECT& area = kPreview) {
    xvfb_user::ClickAndWaitRepaint(d.x + at[0], d.y + at[1], d.x + area.left, d.y + area.top, RectWidth(area),
                                   RectHeight(area), 5);
  }
  int RowEnd() {
    const vs::Bitmap shot = GrabScreen();
    const COLORREF empty = shot.GetPixel(X(kTimelineX + 395), Y(kMainY));
    int last = -1;
    for (int x = X(kTimelineX); x < X(kTimelineX + 400); ++x)
      if (shot.GetPixel(x, Y(kMainY)) != empty) last = x - X(kTimelineX);
    return last;
  }
};
Session s;

// The clips as the pick lists stamp them: white text, no shadow, no box.
void Stamp(CClipText* c, const CDefineEffect& library, int category, int subKind, Kind k) {
  c->m_nSubKind = subKind;
  c->m_nEffectIndex = 0;
  c->m_llEffectId = library.GetId(category, 0);
  c->m_strName = c->m_strName2 = library.GetName(category, 0);
  c->SetFontName("DejaVu Sans");
  c->SetFontSize(4);
  c->SetFontColor(0xFFFFFF);
  c->SetShadowColor(0xFF00FF);
  c->SetFillColor(0x000000);
  c->SetText(0, std::string("Before ") + kPlaces[k].name);
  c->m_tmIn = 0;
  c->m_tmOut = c->m_tmLength = kPlaces[k].length;
  c->m_tmStart = kPlaces[k].start;
}

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_CAPTION_DIALOGS_PROGRAM", "VISTREL_CAPTION_DIALOGS_OUT"));
    const char* renderer = std::getenv("VISTREL_RENDER_CAPTION");
    ASSERT_TRUE(renderer) << "VISTREL_RENDER_CAPTION is needed";
    s.renderer = renderer;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const std::string movie = (s.media / "grey.mp4").string();
    ASSERT_TRUE(RunCommand("ffmpeg -loglevel error -y -f lavfi -i color=c=0x404040:size=320x240:rate=25 -f lavfi -i "
                      "sine=frequency=440 -t 12 -pix_fmt yuv420p -c:v libx264 -c:a aac -shortest '" + movie + "'"));
    s.library = std::make_unique<CDefineEffect>(s.program.parent_path().string() + "/");
    ASSERT_EQ(s.library->LoadEffectLibrary(), 1);
    CClipGeneralManager clips;
    auto* opening = new CClipTitle;
    Stamp(opening, *s.library, TITLE_OPENING, TITLE_SUBKIND_OPENING, kOpening);
    opening->SetPositionRect(ClipRect{5000, 5000, 0, 0});
    clips.AddClip(opening);
    AddMediaClip(clips, new CClipMovie, movie, 12000);
    auto* ending = new CClipTitle;
    Stamp(ending, *s.library, TITLE_ENDING, TITLE_SUBKIND_ENDING, kEnding);
    ending->SetPositionRect(ClipRect{5000, 5000, 0, 0});
    clips.AddClip(ending);
    clips.m_Premier.RelayoutMainTrack();
    const struct {
      Kind kind;
      int category, subKind, opacity;
      ClipRect rect;
    } captions[] = {
        {kBasic, TEXT_BASE, TEXT_SUBKIND_BASE, 255, {5000, 5000, 0, 0}},
        {kTitleCaption, TEXT_TITLE, TEXT_SUBKIND_TITLE, 255, {5000, 5000, 0, 0}},
        {kNews, TEXT_NEWS, TEXT_SUBKIND_NEWS, 0, {0, 0, 10000, 10000}},
        {kBalloon, TEXT_BALLOON, TEXT_SUBKIND_BALLOON, 0, {2500, 1000, 7500, 6000}},
        {kAction, TEXT_ACTION, TEXT_SUBKIND_ACTION, 0, {1000, 2500, 4000, 7500}},
    };
    for (const auto& c : captions) {
      auto* clip = new CClipText;
      Stamp(clip, *s.library, c.category, c.subKind, c.kind);
      clip->m_nOpacity = c.opacity;
      clip->SetFillColor(0xFFFFFF);
      clip->SetPositionRect(c.rect);
      clip->SetVertAlign(1);
      clips.AddClip(clip);
    }
    s.project = s.out / "captions.vpj";
    ASSERT_EQ(CProjectHandler("Vistrel(EN)").SaveProject(s.project.string(), clips), 1);
  }
  void TearDown() override { s.End(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

class CaptionDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!s.open) GTEST_SKIP() << "no project open in the editor";
  }
  // A step that failed half way leaves no window open for the next one.
  void TearDown() override {
    for (const auto& size : {std::array<int, 2>{kPaletteW, kPaletteH}, std::array<int, 2>{kTailW, kTailH},
                             std::array<int, 2>{360, 670}, std::array<int, 2>{360, 541}, std::array<int, 2>{360, 460}})
      for (int tries = 0; tries < 3 && !VisibleWindow("Vistrel", size[0], size[1]).empty(); ++tries) {
        Xdotool({"windowfocus", "--sync", VisibleWindow("Vistrel", size[0], size[1])});
        Keys({"Escape"});
        WaitWindowGone("Vistrel", size[0], size[1], 5);
      }
  }
  // Opens the clip's dialog, retypes its text and picks its font colour in
  // the palette, each shown at once in the dialog's preview when it has
  // one; `more` makes the kind's own changes. Saved with the save button,
  // or with Enter in the text box.
  void EditAndSave(Kind k, bool preview, const std::function<void(const Geometry&)>& more, bool enter = false) {
    const ClipPlace& p = kPlaces[k];
    const std::string dialog = s.OpenDialog(k);
    ASSERT_FALSE(dialog.empty()) << "no " << p.name << " dialog from the timeline";
    const Geometry d = GeometryOf(dialog);
    s.Shot(std::string(p.name) + "-opened");
    const int before = preview ? Session::CountNear(d, kPreview, kEdits[k].colour) : 0;
    s.TypeText(d, kEdits[k].text);
    if (k == kEnding) {
      ASSERT_TRUE(s.ChooseDesktopColour(d.x + kFontColour[0], d.y + kFontColour[1], kChooserColour, p.name))
          << "the desktop's chooser";
    } else {
      ASSERT_TRUE(s.Palette(d, kFontColour, kEdits[k].cell, std::string(p.name) + "-palette")) << p.name;
    }
    // The dialog again at the front, as after any pop-up.
    ClickAt(d.x + 250, d.y + 12);
    if (preview && k != kEnding)
      WaitFor([&] { return Session::CountNear(d, kPreview, kEdits[k].colour) > before + 20; }, 10);
    else
      WaitUntilPainted(d.x, d.y, d.width, d.height, {}, 10, 100);
    if (preview && k != kEnding) {
      EXPECT_GT(Session::CountNear(d, kPreview, kEdits[k].colour), before + 20)
          << p.name << ": the preview does not show the new colour";
    }
    more(d);
    s.Shot(std::string(p.name) + "-changed");
    if (enter) ASSERT_TRUE(s.SaveWithEnter(dialog, p)) << p.name << ": Enter did not save the dialog";
    else ASSERT_TRUE(s.Save(dialog, p)) << p.name << ": Save did not close the dialog";
    s.edited[k] = true;
  }
};

TEST(CaptionDialogsStart, Step01_TheEditorOpensTheProject) {
  ASSERT_TRUE(s.Start()) << "no main window";
  s.Click(kTimelineTab);
  s.WaitUntilStill(kTimelinePage);
  ASSERT_TRUE(s.ChooseFile(kProjectLoad, "Open File", s.project));
  ASSERT_TRUE(WaitFor([&] { return s.RowEnd() > 0; }, 60)) << "no clips on the main row";
  for (int i = 0; i < 10 && std::abs(s.RowEnd() - 16 * kPixelsPerSecond) > 3; ++i) {
    const int before = s.RowEnd();
    Sleep(600);  // apart by more than the double-click time
    s.Click(kZoomIn);
    WaitFor([&] { return s.RowEnd() != before; }, 5);
  }
  ASSERT_NEAR(s.RowEnd(), 16 * kPixelsPerSecond, 3) << "the main row does not show 16 s";
  s.Shot("project-opened");
  s.open = true;
}

// Right after the project was opened the preview has shown nothing: the
// basic caption's placement picture is the movie's frame all the same.
TEST_F(CaptionDialogs, Step01b_ThePlacementPictureAfterTheProjectIsOpened) {
  // From the middle to the lower left; the old place's right half is clear.
  s.ExpectPlacementPicture({kPreviewW / 2, kPreviewH / 2}, -61, 46, {kPreviewW / 2 + 4, 4, kPreviewW - 4, kPreviewH / 2 + 20},
                           RGB(0xFF, 0xFF, 0xFF), "basic-placement-after-open");
}

TEST_F(CaptionDialogs, Step02_BasicCaption_FontSizeBoldAndTheAnchorDragged) {
  EditAndSave(kBasic, true, [](const Geometry& d) {
    Session::NextEntry(d, kFontList);
    Session::NextEntry(d, kSizeList);
    Session::ClickInDialogAndWait(d, kBold);
    // The anchor from the preview's middle to its lower left: the caption's
    // colour moves with it.
    const RECT left{kPreview.left, kPreview.top, kPreview.left + kPreviewW / 2, kPreview.bottom};
    const int before = Session::CountNear(d, left, kEdits[kBasic].colour);
    Session::Drag(d.x + kPreview.left + kPreviewW / 2, d.y + kPreview.top + kPreviewH / 2, -61, 46);
    WaitFor([&] { return Session::CountNear(d, left, kEdits[kBasic].colour) > before + 20; }, 10);
    s.Shot("basic-anchor-dragged");
    EXPECT_GT(Session::CountNear(d, left, kEdits[kBasic].colour), before + 20) << "the caption did not follow";
  });
}

TEST_F(CaptionDialogs, Step03_TitleCaption_LocationBottom) {
  EditAndSave(kTitleCaption, false, [](const Geometry& d) { Session::ClickInDialogAndWait(d, kLocationBottom); });
}

TEST_F(CaptionDialogs, Step04_NewsCaption_OpacitySavedWithEnter) {
  EditAndSave(kNews, false, [](const Geometry& d) {
    // A click on the slider's track puts its thumb there: halfway (the
    // news dialog's slider lies higher, under its font list).
    Session::ClickInDialogAndWait(d, {(kSliderLeft + kSliderRight) / 2, kNewsSliderY},
                                  {kSliderLeft - 10, kNewsSliderY - 10, kSliderRight + 10, kNewsSliderY + 10});
  }, true);
}

TEST_F(CaptionDialogs, Step05_Balloon_TailAndTint) {
  EditAndSave(kBalloon, true, [](const Geometry& d) {
    Geometry tail;
    ASSERT_TRUE(s.OpenPopup(d, kTail, kTailW, kTailH, &tail)) << "no tail chooser";
    s.Shot("balloon-tails");
    ClickAt(tail.x + kRight[0], tail.y + kRight[1]);
    ASSERT_TRUE(WaitWindowGone("Vistrel", kTailW, kTailH, 10));
    const int before = Session::CountNear(d, kPreview, kTint);
    ASSERT_TRUE(s.Palette(d, kFillColour, kTintCell, "balloon-tint"));
    WaitFor([&] { return Session::CountNear(d, kPreview, kTint, 30) > before + 200; }, 10);
    EXPECT_GT(Session::CountNear(d, kPreview, kTint, 30), before + 200) << "the balloon is not tinted";
  });
}

TEST_F(CaptionDialogs, Step06_Action_ThePictureMoved) {
  EditAndSave(kAction, true, [](const Geometry& d) {
    // The picture (24 to 98 across, 46 to 138 down in the preview) dragged
    // right by 60 pixels; its caption, drawn inside it, comes into the
    // picture's new right part, below the captured frame's balloon.
    const RECT right{kPreview.left + 100, kPreview.top + 85, kPreview.left + 140, kPreview.bottom};
    const int before = Session::CountNear(d, right, kEdits[kAction].colour);
    Session::Drag(d.x + kPreview.left + 61, d.y + kPreview.top + 92, 60, 0);
    WaitFor([&] { return Session::CountNear(d, right, kEdits[kAction].colour) > before + 20; }, 10);
    s.Shot("action-moved");
    EXPECT_GT(Session::CountNear(d, right, kEdits[kAction].colour), before + 20) << "the caption did not follow";
  });
}

TEST_F(CaptionDialogs, Step07_OpeningTitle_FillColour) {
  EditAndSave(kOpening, true, [](const Geometry& d) {
    ASSERT_TRUE(s.Palette(d, kFillColour, kTitleFillCell, "opening-fill"));
    WaitFor([&] { return Session::CountNear(d, kPreview, kTitleFill) > kPreviewW * kPreviewH / 2; }, 10);
    EXPECT_GT(Session::CountNear(d, kPreview, kTitleFill), kPreviewW * kPreviewH / 2) << "the preview is not filled";
  });
}

TEST_F(CaptionDialogs, Step08_EndingTitle_ColourFromTheDesktopsChooser) {
  EditAndSave(kEnding, true, [](const Geometry& d) {
    EXPECT_GT(Session::CountNear(d, kPreview, kChooserColour), 20) << "the preview does not show the colour";
  });
}

TEST_F(CaptionDialogs, Step09_CancelAfterChangesLeavesTheClip) {
  const ClipPlace& p = kPlaces[kNews];
  const std::string dialog = s.OpenDialog(kNews);
  ASSERT_FALSE(dialog.empty());
  const Geometry d = GeometryOf(dialog);
  s.TypeText(d, "Cancelled");
  ASSERT_TRUE(s.Palette(d, kFontColour, 29, "cancel-palette"));
  ASSERT_TRUE(s.Save(dialog, p, CancelX())) << "Cancel did not close the dialog";
  s.Shot("cancelled");
}

TEST_F(CaptionDialogs, Step10_TheMainPreviewShowsTheSavedCaption) {
  if (!s.edited[kBasic]) GTEST_SKIP() << "the basic caption was not edited";
  constexpr int kVideo[4] = {10 + 10, 82 + 10, 420, 300};
  const auto red = [&] {
    int n = 0;
    for (const COLORREF c : ScreenArea(s.X(kVideo[0]), s.Y(kVideo[1]), kVideo[2], kVideo[3]))
      n += std::abs(GetRValue(c) - 0xCD) < 40 && GetGValue(c) < 40 && GetBValue(c) < 40;
    return n;
  };
  s.Click({kTimelineX + MiddleOf(kBasic) * kPixelsPerSecond / 1000, kRulerY});
  EXPECT_TRUE(WaitFor([&] { return red() > 30; }, 20)) << "the preview does not show the saved caption";
  s.Shot("preview-at-basic");
}

// With the saved caption in the preview's frame, its dialog shows it once:
// the picture behind is the frame without it.
TEST_F(CaptionDialogs, Step10b_ThePlacementPictureHoldsTheCaptionOnce) {
  if (!s.edited[kBasic]) GTEST_SKIP() << "the basic caption was not edited";
  // Saved at the lower left (step 2), dragged from there to the upper right.
  s.ExpectPlacementPicture({kPreviewW / 2 - 61, kPreviewH / 2 + 46}, 122, -92, {4, kPreviewH / 2 + 8, kPreviewW / 2 - 4, kPreviewH - 4},
                           kEdits[kBasic].colour, "basic-placement-over-preview");
}

TEST_F(CaptionDialogs, Step11_TheSavedProjectHoldsWhatTheDialogsSet) {
  s.savedProject = s.out / "edited.vpj";
  ASSERT_TRUE(s.SaveProject(s.savedProject));
  CProjectHandler handler("Vistrel(EN)");
  ASSERT_EQ(handler.LoadProject(s.savedProject.string()), 1);
  CClipGeneralManager clips;
  clips.AdoptProject(handler.LoadedClips());
  std::map<int, const CClipBase*> bySubKind;
  for (int i = 0; i < clips.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT); ++i) {
    const CClipBase* c = clips.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT, i);
    bySubKind[c->m_nSubKind] = c;
  }
  ASSERT_EQ(bySubKind.size(), 5u);
  for (Kind k : {kBasic, kTitleCaption, kNews, kBalloon, kAction}) {
    const CClipBase& c = *bySubKind[k];
    std::string expected = kEdits[k].text;
    if (!s.edited[k]) continue;
    EXPECT_EQ(c.GetText(0), expected) << kPlaces[k].name;
    EXPECT_EQ(c.GetFontColor(), kEdits[k].colour) << kPlaces[k].name;
  }
  const CClipBase& basic = *bySubKind[kBasic];
  EXPECT_NE(basic.GetFontName(), "DejaVu Sans");
  EXPECT_EQ(basic.GetFontSize(), 5);
  EXPECT_TRUE(basic.IsBold());
  EXPECT_NEAR(basic.GetPositionRect().left, 61 * 10000 / kPreviewW, 50);
  EXPECT_NEAR(basic.GetPositionRect().top, 138 * 10000 / kPreviewH, 60);
  EXPECT_EQ(bySubKind[kTitleCaption]->GetVertAlign(), 2);
  EXPECT_NEAR(bySubKind[kNews]->m_nOpacity & 0xFFFF, 50, 5);
  EXPECT_EQ(bySubKind[kBalloon]->GetBalloonTail(), 2);
  EXPECT_EQ(bySubKind[kBalloon]->GetFillColor(), kTint);
  EXPECT_GT(bySubKind[kAction]->GetPositionRect().left, 1000 + 2000);
  // The cancelled news dialog changed nothing.
  EXPECT_EQ(bySubKind[kNews]->GetText(0), kEdits[kNews].text);
  ASSERT_EQ(clips.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 3);
  const CClipBase* opening = clips.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0);
  const CClipBase* ending = clips.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 2);
  if (s.edited[kOpening]) {
    EXPECT_EQ(opening->GetText(0), kEdits[kOpening].text);
    EXPECT_EQ(opening->GetFillColor(), kTitleFill);
  }
  if (s.edited[kEnding]) {
    EXPECT_EQ(ending->GetText(0), kEdits[kEnding].text);
    EXPECT_EQ(ending->GetFontColor(), kChooserColour);
  }
  s.saved = true;
}

TEST_F(CaptionDialogs, Step12_TheExportShowsEachCaptionAsTheEffectDrawsIt) {
  if (!s.saved) GTEST_SKIP() << "the project was not saved";
  ASSERT_TRUE(s.ExportMp4("wizard-mp4", 180)) << "the export did not end";
  const fs::path file = s.home / "Output.MP4";
  ASSERT_TRUE(fs::exists(file));
  s.Shot("exported");
  int width = 0, height = 0;
  ASSERT_TRUE(VideoSize(file, &width, &height));

  CProjectHandler handler("Vistrel(EN)");
  ASSERT_EQ(handler.LoadProject(s.savedProject.string()), 1);
  CClipGeneralManager clips;
  clips.AdoptProject(handler.LoadedClips());
  const CaptionRendering effect(s.renderer, s.program.parent_path(), *s.library, width, height, kGround);
  // Between the basic and the title caption the movie shows alone, with
  // the program's logo.
  Picture logo;
  ASSERT_TRUE(DecodePicture(file, (kPlaces[kBasic].start + kPlaces[kBasic].length + 250) / 1000.0, width, height,
                            s.out / "between-exported.rgb", &logo));
  for (int i = 0; i < clips.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT); ++i) {
    const CClipBase& c = *clips.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT, i);
    const Kind k = static_cast<Kind>(c.m_nSubKind);
    const int at = MiddleOf(k);
    Picture exported;
    ASSERT_TRUE(DecodePicture(file, at / 1000.0, width, height, s.out / (std::string(kPlaces[k].name) + "-exported.rgb"),
                              &exported))
        << kPlaces[k].name;
    Difference same, wrong;
    ASSERT_TRUE(effect.Compare(c, at, exported, logo, s.out / kPlaces[k].name, &same, &wrong)) << kPlaces[k].name;
    std::printf("%s: %.1f levels from the effect's own rendering over %d pixels (%.1f when moved)\n",
                kPlaces[k].name, same.mean, same.pixels, wrong.mean);
    // The encoder's loss (H.264, colours at half resolution) blurs glyph
    // edges by a few levels on average; a caption moved, recoloured or
    // missing differs by several times that.
    EXPECT_GT(same.pixels, 100) << kPlaces[k].name << ": the effect drew nothing";
    EXPECT_LT(same.mean, 12) << kPlaces[k].name;
    EXPECT_GT(wrong.mean, 2 * same.mean) << kPlaces[k].name << ": the comparison cannot tell a wrong place";
  }
}

TEST_F(CaptionDialogs, Step13_APastedCaptionPastTheLimitIsCutWithAMessageAndTheProjectSavesAndOpens) {
  const ClipPlace& p = kPlaces[kBasic];
  const std::string dialog = s.OpenDialog(kBasic);
  ASSERT_FALSE(dialog.empty()) << "no basic caption dialog from the timeline";
  const Geometry d = GeometryOf(dialog);
  // 150 characters typed, copied and pasted after themselves: 300.
  std::string typed;
  for (int i = 0; i < 15; ++i) typed += "0123456789";
  ClickAt(d.x + kTextAt[0], d.y + kTextAt[1]);
  Sleep(200);
  Xdotool({"key", "--delay", "60", "ctrl+a", "BackSpace"});
  Xdotool({"type", "--delay", "15", typed});
  Xdotool({"key", "--delay", "150", "ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v"});
  ASSERT_TRUE(s.AnswerMessageBox("caption-limit-message")) << "no message at the limit";
  WaitUntilPainted(d.x, d.y, d.width, d.height, {}, 10, 100);
  s.Shot("caption-cut");
  ASSERT_TRUE(s.Save(dialog, p)) << "Save did not close the dialog";

  const fs::path project = s.out / "long-caption.vpj";
  ASSERT_TRUE(s.SaveProject(project));
  EXPECT_TRUE(EditorSession::MessageBox().empty()) << "the save failed";
  CProjectHandler handler("Vistrel(EN)");
  ASSERT_EQ(handler.LoadProject(project.string()), 1);
  CClipGeneralManager clips;
  clips.AdoptProject(handler.LoadedClips());
  const CClipBase* basic = nullptr;
  for (int i = 0; i < clips.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT); ++i)
    if (clips.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT, i)->m_nSubKind == kBasic)
      basic = clips.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT, i);
  ASSERT_NE(basic, nullptr);
  EXPECT_EQ(basic->GetText(0), (typed + typed).substr(0, 259));

  // Opened again in the editor: its caption dialog shows the cut text.
  LoadingIndicatorWatch watch;
  ASSERT_TRUE(s.ChooseFile(kProjectLoad, "Open File", project));
  EXPECT_TRUE(watch.WaitUntilLoaded()) << "no load seen";
  const std::string again = s.OpenDialog(kBasic);
  ASSERT_FALSE(again.empty()) << "the reopened project has no basic caption";
  s.Shot("caption-reopened");
  Keys({"Escape"});
  WaitWindowGone("Vistrel", p.dialogW, p.dialogH, 5);
}

}  // namespace
