// The pick lists over damaged effect data: empty categories, entries whose
// thumbnail is missing or damaged, a balloon whose picture for one tail is
// gone. Each gives an empty page, a plain face or an empty preview, and the
// picks still work.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "clips/clip_durations.h"
#include "config/effect_folders.h"
#include "model/tests/effect_file_builder.h"
#include "ui/panels/picklists/list_ctrl_image_ani.h"
#include "ui/panels/picklists/list_ctrl_image_base.h"
#include "ui/panels/picklists/list_ctrl_image_frame.h"
#include "ui/panels/picklists/list_ctrl_text_action.h"
#include "ui/panels/picklists/list_ctrl_text_balloon.h"
#include "ui/panels/picklists/tests/pick_list_fixture.h"

namespace fs = std::filesystem;
using namespace pick_list_test;
using namespace vs::testing;

namespace {

using PickListBadInput = PickListTest;

}  // namespace

// Every page kind runs the same steps over a library that counts nothing. The path is a bare
// temporary folder, so index 0 is already out of range and every call below that takes an index
// has to cope with that.
TEST_F(PickListBadInput, AnEmptyCategoryGivesAnEmptyPageThatPicksNothing) {
  EffectFolder folder;  // no effects at all
  UseLibrary(folder.Path());
  struct Case {
    const char* page;
    PageFactory make;
  } cases[] = {
      {"basic pictures", Make<CListCtrlImageBase>()},  {"frames", Make<CListCtrlImageFrame>()},
      {"animations", Make<CListCtrlImageAni>()},       {"balloons", Make<CListCtrlTextBalloon>()},
      {"action captions", Make<CListCtrlTextAction>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    auto page = c.make();
    Open(*page);
    ASSERT_NE(page->List(), nullptr) << "the page is built all the same";
    EXPECT_EQ(page->ItemCount(), 0);
    EXPECT_EQ(page->SelectedIndex(), -1);
    EXPECT_EQ(page->AddLastEffectItem(), 0);
    EXPECT_EQ(page->AddEffectItem(0, page.get(), TRUE), 0);
    // There is no item to aim at, so the click uses a fixed point inside the list. The double
    // click then asks for the rectangle of item 0, which does not exist.
    ClickWindow(page->List(), 40, 30);
    DoubleClickItem(*page, 0);
    EXPECT_TRUE(main_.previewed.empty());
    if (auto* picture = dynamic_cast<CPictureCaptionPage*>(page.get())) {
      EXPECT_TRUE(picture->HasPreview());
      EXPECT_TRUE(picture->m_preview.PictureFile().empty()) << "no entry 0 to show";
      // Sends the selection message for entry 0 directly, because an empty list gives no item to
      // click. The preview must still name no file.
      picture->SendMessage(WM_LISTSPIN_SELCHANGE, 0, 0);
      EXPECT_TRUE(picture->m_preview.PictureFile().empty());
    }
    if (auto* balloon = dynamic_cast<CListCtrlTextBalloon*>(page.get())) {
      balloon->ChooseTail(2);
      EXPECT_EQ(balloon->Tail(), 2);
    }
    page->DestroyWindow();
  }
}

TEST_F(PickListBadInput, AnEntryWithoutAUsableThumbnailShowsAPlainFace) {
  EffectFolder folder;
  folder.CopyGenerated();
  const std::string clips = EffectFolderPath(folder.Path(), IMAGE_BASE);
  // The three thumbnails fail in different ways: no bytes, bytes that are no picture, and a
  // one-pixel picture whose header is altered. The replace call overwrites bytes 4 to 7, the width
  // field of a packed DIB, with 0x7FFFFFFF, so the header claims 2147483647 pixels in a row.
  struct Entry {
    const char* file;
    const char* name;
    std::string thumbnail;
  } entries[] = {
      {"image_base_90.ica", "No picture", ""},
      {"image_base_91.ica", "Damaged picture", "BM\x28garbage that is no picture at all"},
      {"image_base_92.ica", "Huge picture", PackedDib24(1, 1, 0, 0, 255).replace(4, 4, std::string("\xFF\xFF\xFF\x7F", 4))},
  };
  // The files must be in place before UseLibrary, since that call loads the library from the
  // folder.
  for (const Entry& e : entries) {
    ClipFileRecipe clip_file;
    clip_file.major = 1;
    clip_file.texts[0] = e.name;
    clip_file.texts[1] = e.file;
    clip_file.thumbnail = e.thumbnail;
    ASSERT_TRUE(vs::WriteFileAtomically(clips + e.file, BuildClipFile(clip_file)));
  }
  UseLibrary(folder.Path());
  const int count = library_->Count(IMAGE_BASE);
  // The checks below take the added entries as the last three indexes, count - 3 to count - 1.
  ASSERT_GE(count, 3);
  CListCtrlImageBase page;
  Open(page);
  ASSERT_EQ(page.ItemCount(), count) << "every entry is listed";
  // Captured before any selection moves the grid, so it keeps the list as it first opened.
  const vs::Bitmap shown = WindowPixels(page.List());
  for (int i = count - 3; i < count; ++i) {
    SCOPED_TRACE(library_->GetName(IMAGE_BASE, i));
    EXPECT_EQ(page.TemplateAt(i)->m_nEffectIndex, i) << "the items keep the library's indexes";
    page.Grid().SetSelection(i);  // scrolled into view
  }
  // The last page of the grid shows the three plain faces in one colour.
  const vs::Bitmap last = WindowPixels(page.List());
  const RECT plain = page.Grid().GetItemRect(count - 1);
  // The colour is sampled near the item's top left corner. The loop compares it with offset (42,
  // 31), the middle of an 85 x 63 picture, so a drawn thumbnail would show up as a difference.
  const COLORREF face = last.GetPixel(plain.left + 10, plain.top + 10);
  for (int i = count - 3; i < count; ++i) {
    const RECT r = page.Grid().GetItemRect(i);
    EXPECT_EQ(last.GetPixel(r.left + 42, r.top + 31), face) << i;
  }
  const RECT first = page.Grid().GetItemRect(0);
  EXPECT_NE(shown.GetPixel(first.left + 42, first.top + 31), face) << "real thumbnails are not plain";
  // A pick on a plain item stamps as on any other.
  page.Grid().SetSelection(count - 2);
  page.StampSelected();
  EXPECT_EQ(page.TemplateAt(count - 2)->m_tmLength.m_nTime, CurrentClipDurations().DefaultOf(CLIP_TYPE_IMAGE));
  page.DestroyWindow();
}

TEST_F(PickListBadInput, ABalloonPictureMissingForTheChosenTailLeavesThePreviewEmpty) {
  EffectFolder folder;
  folder.CopyGenerated();
  UseLibrary(folder.Path());
  ASSERT_GT(library_->Count(TEXT_BALLOON), 0);
  const std::string data = library_->GetDataName(TEXT_BALLOON, 0);
  const std::string balloon_folder = EffectFolderPath(folder.Path(), TEXT_BALLOON + 1) + data + "/";
  // Both files are spoiled before the page opens. The remove call returns false for a file that
  // was not there, so the assertion also proves that the name is built correctly.
  ASSERT_TRUE(fs::remove(balloon_folder + data + "_2.epn"));
  fs::resize_file(balloon_folder + data + "_1.epn", 9);  // damaged
  CListCtrlTextBalloon page;
  Open(page);
  ASSERT_TRUE(page.HasPreview());
  const RECT rect = page.m_preview.PictureRect();
  const POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  // Pending messages are run first, so that the preview has repainted for the latest tail before
  // its pixel is read.
  auto middle_colour = [&] {
    PumpUntilIdle();
    return WindowPixels(&page.m_preview).GetPixel(middle.x, middle.y);
  };
  const COLORREF empty = page.m_preview.m_clrFill;
  EXPECT_NE(middle_colour(), empty) << "the left-tail picture is shown";
  // The intact tail 0 stands between the two bad ones. The preview must therefore recover after a
  // missing file, and must drop tail 0's picture when the damaged file of tail 1 is chosen.
  struct Case {
    int tail;
    bool shown;
  } cases[] = {{2, false}, {0, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    page.ChooseTail(c.tail);
    // The file name follows the tail even when the picture cannot be shown, so an empty preview
    // comes from the file and not from an ignored choice.
    EXPECT_EQ(page.m_preview.PictureFile(), data + "/" + data + "_" + std::to_string(c.tail) + ".epn");
    EXPECT_EQ(middle_colour() != empty, c.shown);
    ClickItem(page, 0);
    EXPECT_EQ(page.TemplateAt(0)->GetBalloonTail(), c.tail) << "picks go on";
  }
  page.DestroyWindow();
}
