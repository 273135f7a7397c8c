// The common message box on the headless back-end, built from the generated
// skin: every numbered message, both button sets, mouse and keyboard answers.
#include "ui/shell/comm_def_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "base/log.h"
#include "ui/shell/engine_notice_boxes.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "ui/toolkit/lang_text.h"
#include "ui/toolkit/app_context.h"

using vs::testing::ClickWindow;
using vs::testing::PressKey;
using vs::testing::PumpUntilIdle;

namespace {

// Puts a real CCommDefDlg through its modal loop and checks what it shows and answers. A test
// builds a box, hands RunBox a script that runs inside the loop to read text, layout, region or
// pixels and to send input, and then often compares the value DoModal returned. The script has to
// end the box, by a click, a key or EndDialog, or DoModal does not return. The two tests with
// missing or damaged files work on a temporary copy of the program folder. The closing notice test
// does without this fixture because it needs the window layer not to be running.
class CommDefDlgTest : public HeadlessUiTest {};

// Runs the box modally; script runs inside its loop once it is shown.
INT_PTR RunBox(CCommDefDlg& box, std::function<void(CCommDefDlg&)> script) {
  // The task is queued before DoModal because that call blocks until the box ends. Capturing the
  // box by reference holds because the caller's box outlives the loop.
  vs::PostThreadTask([&box, script] {
    // Handles the messages still waiting first, so the script meets a box that has settled.
    PumpUntilIdle();
    script(box);
  });
  return box.DoModal();
}

TEST_F(CommDefDlgTest, EveryNumberedMessageShowsItsTextAndAnswers) {
  for (PopMessageIndex index = 1; index <= 39; ++index) {
    for (UINT buttons : {CCommDefDlg::kOkOnly, CCommDefDlg::kOkAndCancel}) {
      CCommDefDlg box(index, buttons);
      std::string expected = ReplaceLineMarks(GetPopMessageText(ProgramContext(), index), "\n\n");
      INT_PTR result = RunBox(box, [&](CCommDefDlg& b) {
        EXPECT_EQ(b.Text(), expected) << index;
        EXPECT_FALSE(expected.empty()) << "message " << index << " has no text in the generated lang.xml";
        EXPECT_EQ(b.m_cancel.IsWindowVisible(), buttons == CCommDefDlg::kOkAndCancel);
        // The condition groups as (both buttons and odd index). With both buttons, message 3 is
        // answered by Cancel and message 4 by OK; with kOkOnly, message 3 is answered by OK. Line
        // up any change here with the same condition in the expected result below.
        CKubSkinBtn& answer = buttons == CCommDefDlg::kOkAndCancel && index % 2 ? b.m_cancel : b.m_ok;
        ClickWindow(&answer, answer.ImageWidth() / 2, answer.ImageHeight() / 2);
      });
      INT_PTR want = buttons == CCommDefDlg::kOkAndCancel && index % 2 ? IDCANCEL : IDOK;
      EXPECT_EQ(result, want) << "message " << index << " buttons " << buttons;
    }
  }
}

TEST_F(CommDefDlgTest, EveryShippedMessageFitsTheTextArea) {
  vs::DC measure;
  // The measurement says something about the box only while this font matches the one the box
  // draws its text with.
  measure.SelectFont(vs::LogFont{"Tahoma", -13, 400, false, false});
  for (PopMessageIndex index = 1; index <= 39; ++index) {
    // A fresh copy for each message, because DT_CALCRECT draws nothing and instead writes the
    // needed size back into the rectangle.
    RECT r = CCommDefDlg::kTextRect;
    int height = measure.DrawText(ReplaceLineMarks(GetPopMessageText(ProgramContext(), index), "\n\n"), &r,
                                  DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    EXPECT_LE(height, RectHeight(CCommDefDlg::kTextRect)) << "message " << index;
    // Word breaking cannot split a single long word, so the measured width can exceed the area
    // even when the height fits.
    EXPECT_LE(RectWidth(r), RectWidth(CCommDefDlg::kTextRect)) << "message " << index;
  }
}

// A report of many files is taller than the text area: it scrolls in the
// box (with the wheel), every line of it there; a short text is drawn.
TEST_F(CommDefDlgTest, ALongReportScrollsInsideTheBox) {
  // Thirty paths, an empty line and the closing sentence make 32 lines.
  std::string report;
  for (int i = 0; i < 30; ++i) report += "/home/user/Videos/holiday/clip" + std::to_string(i) + ".mp4\n";
  report += "\nThese files could not be opened.";
  CCommDefDlg box(report, CCommDefDlg::kOkOnly, nullptr);
  RunBox(box, [&](CCommDefDlg& b) {
    const CEdit& text = b.ScrolledText();
    EXPECT_TRUE(text.m_hWnd);
    // A failed EXPECT does not leave the script, so this ends the box by hand; otherwise the modal
    // loop would go on waiting.
    if (!text.m_hWnd) return b.EndDialog(IDOK);
    RECT r;
    text.GetWindowRect(&r);
    // kTextRect is in the box's client coordinates, so the screen rectangle is converted before
    // the two are compared.
    b.ScreenToClient(&r);
    EXPECT_EQ(r, CCommDefDlg::kTextRect);
    EXPECT_EQ(text.Text(), report);
    EXPECT_EQ(text.GetFirstVisibleLine(), 0);
    // The pointer is placed over the text before the wheel turns. A delta of -120 is one notch
    // towards the user, which scrolls down, so the first visible line must rise above 0.
    vs::testing::MoveToWindow(const_cast<CEdit*>(&text), 50, 40);
    vs::testing::Wheel(-120);
    PumpUntilIdle();
    EXPECT_GT(text.GetFirstVisibleLine(), 0);
    b.EndDialog(IDOK);
  });
  CCommDefDlg short_box(std::string("One file could not be opened."), CCommDefDlg::kOkOnly, nullptr);
  RunBox(short_box, [](CCommDefDlg& b) {
    EXPECT_FALSE(b.ScrolledText().m_hWnd);
    b.EndDialog(IDOK);
  });
}

TEST_F(CommDefDlgTest, ButtonsSitCentredOnTheButtonRow) {
  CCommDefDlg pair(3, CCommDefDlg::kOkAndCancel);
  RunBox(pair, [](CCommDefDlg& b) {
    RECT ok, cancel, box;
    b.m_ok.GetWindowRect(&ok);
    b.m_cancel.GetWindowRect(&cancel);
    b.GetWindowRect(&box);
    // The row is both buttons plus a gap of 4, and half of what remains of 360 lies to its left.
    // Two buttons 78 wide would give (360 - 78 - 78 - 4) / 2 = 100.
    int left = (360 - b.m_ok.ImageWidth() - b.m_cancel.ImageWidth() - 4) / 2;
    EXPECT_EQ(ok.left - box.left, left);
    EXPECT_EQ(ok.top - box.top, 140);
    EXPECT_EQ(cancel.left - ok.right, 4);
    EXPECT_EQ(RectWidth(box), 360);
    EXPECT_EQ(RectHeight(box), 190);
    b.EndDialog(IDOK);
  });
  CCommDefDlg single(3, CCommDefDlg::kOkOnly);
  RunBox(single, [](CCommDefDlg& b) {
    RECT ok, box;
    b.m_ok.GetWindowRect(&ok);
    b.GetWindowRect(&box);
    EXPECT_EQ(ok.left - box.left, (360 - b.m_ok.ImageWidth()) / 2);
    b.EndDialog(IDOK);
  });
}

TEST_F(CommDefDlgTest, KeyboardEscapeCancelsEnterNeverCloses) {
  for (UINT buttons : {CCommDefDlg::kOkOnly, CCommDefDlg::kOkAndCancel}) {
    CCommDefDlg box(3, buttons);
    // Set inside the loop, since after DoModal the box has closed and its visibility no longer
    // tells what Enter did. Starting at false makes the test fail if the script never ran.
    bool still_open_after_enter = false;
    INT_PTR result = RunBox(box, [&](CCommDefDlg& b) {
      PressKey(VK_RETURN);
      still_open_after_enter = b.IsWindowVisible();
      PressKey(VK_ESCAPE);
    });
    EXPECT_TRUE(still_open_after_enter);
    // Holds for kOkOnly too: Escape answers IDCANCEL even where no Cancel button is offered.
    EXPECT_EQ(result, IDCANCEL);
  }
}

TEST_F(CommDefDlgTest, CloseButtonCancels) {
  CCommDefDlg box(5, CCommDefDlg::kOkAndCancel);
  INT_PTR result = RunBox(box, [](CCommDefDlg& b) { ClickWindow(&b.m_close, 9, 9); });
  EXPECT_EQ(result, IDCANCEL);
}

// The question about unsaved work: three buttons side by side, centred on
// the button row; only "Don't save" answers IDNO, and every way of backing
// out (Cancel, Escape, the close button) answers IDCANCEL.
TEST_F(CommDefDlgTest, SaveDiscardCancelQuestionBacksOutOnEveryCancel) {
  const struct {
    const char* how;
    std::function<void(CCommDefDlg&)> answer;
    INT_PTR result;
  } cases[] = {
      {"save", [](CCommDefDlg& b) { ClickWindow(&b.m_ok, 10, 10); }, IDOK},
      {"don't save", [](CCommDefDlg& b) { ClickWindow(&b.m_discard, 10, 10); }, IDNO},
      {"cancel", [](CCommDefDlg& b) { ClickWindow(&b.m_cancel, 10, 10); }, IDCANCEL},
      {"close", [](CCommDefDlg& b) { ClickWindow(&b.m_close, 9, 9); }, IDCANCEL},
      {"escape", [](CCommDefDlg&) { PressKey(VK_ESCAPE); }, IDCANCEL},
  };
  // Each way out gets a new box, as an answer ends the loop; the name in c.how tells which row
  // failed.
  for (const auto& c : cases) {
    CCommDefDlg box(5, CCommDefDlg::kSaveDiscardCancel);
    INT_PTR result = RunBox(box, [&](CCommDefDlg& b) {
      EXPECT_TRUE(b.m_discard.IsWindowVisible()) << c.how;
      EXPECT_TRUE(b.m_cancel.IsWindowVisible()) << c.how;
      EXPECT_TRUE(b.m_discard.Face().Loaded()) << c.how;
      RECT ok, discard, cancel, box_rect;
      b.m_ok.GetWindowRect(&ok);
      b.m_discard.GetWindowRect(&discard);
      b.m_cancel.GetWindowRect(&cancel);
      b.GetWindowRect(&box_rect);
      EXPECT_EQ(ok.top - box_rect.top, 140) << c.how;
      EXPECT_EQ(discard.left - ok.right, 4) << c.how;
      EXPECT_EQ(cancel.left - discard.right, 4) << c.how;
      // The left and right margins must be equal to the pixel, which needs an even remainder.
      // Three buttons 78 wide leave 360 - 234 - 8 = 118, or 59 on each side.
      EXPECT_EQ((ok.left - box_rect.left) - (box_rect.right - cancel.right), 0) << c.how;
      c.answer(b);
    });
    EXPECT_EQ(result, c.result) << c.how;
  }
  // The other button sets never show "Don't save".
  for (UINT buttons : {CCommDefDlg::kOkOnly, CCommDefDlg::kOkAndCancel}) {
    CCommDefDlg box(3, buttons);
    RunBox(box, [](CCommDefDlg& b) {
      EXPECT_FALSE(b.m_discard.IsWindowVisible());
      b.EndDialog(IDOK);
    });
  }
}

TEST_F(CommDefDlgTest, LineMarksBecomeAnEmptyLineAndSuffixFollows) {
  CCommDefDlg text_box("First.@@@Second.", CCommDefDlg::kOkOnly, nullptr);
  RunBox(text_box, [](CCommDefDlg& b) {
    EXPECT_EQ(b.Text(), "First.\n\nSecond.");
    b.EndDialog(IDOK);
  });
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "   [ %d ]", -21);
  // The number picks the message and the string is appended to it, so the text ends in "   [ -21
  // ]". The expected text is taken without ReplaceLineMarks, unlike in the test of the numbered
  // messages.
  CCommDefDlg error_box(suffix, 18, CCommDefDlg::kOkOnly, nullptr);
  RunBox(error_box, [](CCommDefDlg& b) {
    EXPECT_EQ(b.Text(), GetPopMessageText(ProgramContext(), 18) + "   [ -21 ]");
    b.EndDialog(IDOK);
  });
  // Number 0 lies below the messages 1 to 39 and must give an empty text while the box still
  // opens.
  CCommDefDlg empty(0u, CCommDefDlg::kOkOnly);
  RunBox(empty, [](CCommDefDlg& b) {
    EXPECT_EQ(b.Text(), "");
    b.EndDialog(IDOK);
  });
}

TEST_F(CommDefDlgTest, ShapedWindowLeavesNoKeyColourOnScreen) {
  CCommDefDlg box(4, CCommDefDlg::kOkAndCancel);
  RunBox(box, [](CCommDefDlg& b) {
    vs::Bitmap screen = vs::testing::Screenshot();
    ASSERT_FALSE(screen.IsNull());
    // Magenta has equal red and blue, so the value reads the same in either channel order.
    EXPECT_EQ(CountColour(screen, 0xFF00FF), 0);
    if (const char* dir = std::getenv("VISTREL_SCREENSHOT_DIR")) screen.SavePng(std::string(dir) + "/comm_def_headless.png");
    // The window region is cut from the key colour: the corner is outside.
    CRgn region;
    ASSERT_NE(b.GetWindowRgn(&region), RGN_ERROR);
    EXPECT_FALSE(region.Contains(0, 0));
    // (180, 95) is the middle of the 360 by 190 box.
    EXPECT_TRUE(region.Contains(180, 95));
    // The box itself painted its magenta corner pixels, but the screen
    // shows the desktop there.
    RECT r;
    b.GetWindowRect(&r);
    EXPECT_EQ(screen.GetPixel(r.left, r.top), RGB(0, 0, 0));
    // Guards against an empty pass: a box that was not drawn at all would also leave no magenta
    // and a black corner.
    EXPECT_NE(screen.GetPixel(r.left + 180, r.top + 10), RGB(0, 0, 0));
    b.EndDialog(IDOK);
  });
}

TEST_F(CommDefDlgTest, DragsByItsCaptionArea) {
  CCommDefDlg box(3, CCommDefDlg::kOkOnly);
  RunBox(box, [](CCommDefDlg& b) {
    RECT before, after;
    b.GetWindowRect(&before);
    vs::testing::MoveToWindow(&b, 200, 20);
    vs::testing::MouseDown();
    // MoveMouse takes screen coordinates, hence the box's old origin plus the grab point (200, 20)
    // plus the distance. With the box at left 100, the pointer goes from 300 to 337. Unequal
    // distances would reveal swapped axes.
    vs::testing::MoveMouse(before.left + 200 + 37, before.top + 20 + 25);
    vs::testing::MouseUp();
    b.GetWindowRect(&after);
    EXPECT_EQ(after.left - before.left, 37);
    EXPECT_EQ(after.top - before.top, 25);
    b.EndDialog(IDOK);
  });
}

TEST_F(CommDefDlgTest, MissingKeyGivesEmptyBoxWithWorkingButtons) {
  // mkdtemp writes the final name over the X characters, so this must be a writable array, not a
  // pointer to a literal.
  char folder_template[] = "/tmp/vistrel-lang-XXXXXX";
  std::string folder = mkdtemp(folder_template);
  std::filesystem::copy(VISTREL_PROGRAM_DIR, folder, std::filesystem::copy_options::recursive);
  // The temporary stream replaces the copied file and closes at the end of the statement, so the
  // text is on disk before the program folder is switched.
  std::ofstream(folder + "/lang.xml") << "[pop_msg]\nexit=Quit?\n";
  vs::SetProgramFolder(folder + "/");
  CCommDefDlg box(4, CCommDefDlg::kOkAndCancel);
  INT_PTR result = RunBox(box, [](CCommDefDlg& b) {
    EXPECT_EQ(b.Text(), "");
    ClickWindow(&b.m_ok, 10, 10);
  });
  EXPECT_EQ(result, IDOK);
  std::filesystem::remove_all(folder);
}

TEST_F(CommDefDlgTest, MissingOrDamagedSkinFilesLeaveAWorkingBoxAndDeleteNothing) {
  char folder_template[] = "/tmp/vistrel-skin-XXXXXX";
  std::string folder = mkdtemp(folder_template);
  std::filesystem::copy(VISTREL_PROGRAM_DIR, folder, std::filesystem::copy_options::recursive);
  std::string bg = folder + "/skin/skin00/bg/comm_def_bg.KUB";
  std::string rbg = folder + "/rbg/comm_def.rbg";
  std::ofstream(bg, std::ios::trunc | std::ios::binary) << "\x01";  // truncated count
  std::ofstream(rbg, std::ios::trunc | std::ios::binary) << "short";
  std::filesystem::remove(folder + "/skin/skin00/btn/pop_btn_check.KUB");
  // Switched only after the damage is done and before the box is built, so the box meets the
  // broken files.
  vs::SetProgramFolder(folder + "/");
  CCommDefDlg box(3, CCommDefDlg::kOkAndCancel);
  INT_PTR result = RunBox(box, [](CCommDefDlg& b) {
    RECT r;
    b.GetClientRect(&r);
    EXPECT_EQ(RectWidth(r), 360);
    EXPECT_EQ(RectHeight(r), 190);
    CRgn region;
    EXPECT_EQ(b.GetWindowRgn(&region), RGN_ERROR);  // no outline from a broken file
    // With no outline loaded, dragging is expected to be off as well.
    EXPECT_FALSE(b.m_dragEnabled);
    // The OK button without its images shows the plain face at the place
    // and size of the template, and still answers.
    EXPECT_FALSE(b.m_ok.Face().Loaded());
    RECT ok;
    b.m_ok.GetClientRect(&ok);
    EXPECT_EQ(RectWidth(ok), 78);
    EXPECT_EQ(vs::testing::WindowPixels(&b.m_ok).GetPixel(3, 3), SkinFace::PlainColour(FaceLook{}));
    ClickWindow(&b.m_ok, 5, 5);
  });
  EXPECT_EQ(result, IDOK);
  // Checked before the folder is removed: a file that cannot be read must still be there after the
  // box has closed.
  EXPECT_TRUE(std::filesystem::exists(bg));
  EXPECT_TRUE(std::filesystem::exists(rbg));
  std::filesystem::remove_all(folder);
}

// Without a window layer to show it on, an engine notice goes to the log,
// once, not to the bare standard error stream.
TEST(EngineNoticeBoxes, WithoutAWindowLayerANoticeGoesToTheLog) {
  // Depends on earlier tests having shut the window layer down; with it running, the notice would
  // not take the path to the log.
  ASSERT_FALSE(vs::WindowLayerStarted());
  vs::LogCapture log;
  {
    // The inner scope destroys the boxes before the log is read, so a line written on destruction
    // would count against the single one expected.
    CEngineNoticeBoxes boxes;
    engine_client::ShowNotice(engine_client::kImageEffectFailed);
  }
  const std::vector<vs::LogLine> lines = log.Lines();
  // ASSERT rather than EXPECT, because lines[0] is read next and must exist.
  ASSERT_EQ(lines.size(), 1u) << log.Text();
  EXPECT_EQ(lines[0].module, "shell");
  EXPECT_EQ(lines[0].text, engine_client::kImageEffectFailed);
}

}  // namespace
