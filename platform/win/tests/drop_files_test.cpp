// Files dropped from another program: the window layer hands them to the
// window under the point, or the nearest window above it that takes files,
// as WM_DROPFILES with a drop handle the receiver reads and finishes.
#include <gtest/gtest.h>

#include "win/drop_files.h"
#include "win/ui_testing.h"

using namespace vs::testing;

namespace {

// Takes each drop: its names, its point and whether that lies in the client
// area; then finishes it.
class DropTarget : public CWnd {
 public:
  struct Seen {
    std::vector<std::string> files;
    POINT point{};
    BOOL in_client = FALSE;
  };
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m != WM_DROPFILES) return CWnd::WindowProc(m, w, l);
    const auto drop = reinterpret_cast<HDROP>(w);
    Seen seen;
    const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::string name(DragQueryFile(drop, i, nullptr, 0), '\0');
      DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
      seen.files.push_back(name);
    }
    seen.in_client = DragQueryPoint(drop, &seen.point);
    if (finish) DragFinish(drop);
    drops.push_back(seen);
    return 0;
  }
  std::vector<Seen> drops;
  bool finish = true;
};

class DropFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessUi(); }
  void TearDown() override { StopHeadlessUi(); }
};

TEST_F(DropFilesTest, TheNearestWindowThatTakesFilesGetsThemInOrderWithThePoint) {
  DropTarget top, child;
  ASSERT_TRUE(top.CreateEx(WS_EX_ACCEPTFILES, "", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 300}, nullptr, 0));
  ASSERT_TRUE(child.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, RECT{50, 40, 150, 120}, &top, 7));
  const std::vector<std::string> files = {"/home/u/b.mp4", "/home/u/a clip.avi", "/tmp/\xC3\xA9t\xC3\xA9.jpg"};

  // Over the child, which does not take files: its parent gets them.
  DropFiles(files, 100 + 60, 100 + 50);
  ASSERT_EQ(top.drops.size(), 1u);
  EXPECT_TRUE(child.drops.empty());
  EXPECT_EQ(top.drops[0].files, files);
  EXPECT_EQ(top.drops[0].point.x, 60);
  EXPECT_EQ(top.drops[0].point.y, 50);
  EXPECT_TRUE(top.drops[0].in_client);
  // The pointer is where the files were let go.
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 160);
  EXPECT_EQ(cursor.y, 150);
  EXPECT_EQ(vs::layer::OpenDropCount(), 0u);

  // Once the child takes files it gets them, at its own client point.
  DragAcceptFiles(child.m_hWnd, TRUE);
  DropFiles({"/x.mp3"}, 100 + 60, 100 + 50);
  ASSERT_EQ(child.drops.size(), 1u);
  EXPECT_EQ(top.drops.size(), 1u);
  EXPECT_EQ(child.drops[0].files, std::vector<std::string>{"/x.mp3"});
  EXPECT_EQ(child.drops[0].point.x, 10);
  EXPECT_EQ(child.drops[0].point.y, 10);
  // And no longer once it stops.
  DragAcceptFiles(child.m_hWnd, FALSE);
  DropFiles({"/y.mp3"}, 100 + 60, 100 + 50);
  EXPECT_EQ(child.drops.size(), 1u);
  EXPECT_EQ(top.drops.size(), 2u);
}

TEST_F(DropFilesTest, DropsWhereNothingTakesFilesOrBehindAModalDialogAreLetGo) {
  DropTarget plain, taking;
  ASSERT_TRUE(plain.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0));
  ASSERT_TRUE(taking.CreateEx(WS_EX_ACCEPTFILES, "", "", WS_POPUP | WS_VISIBLE, RECT{200, 0, 300, 100}, nullptr, 0));
  DropFiles({"/a.mp4"}, 50, 50);    // a window that does not take files
  DropFiles({"/a.mp4"}, 600, 600);  // the bare desktop
  taking.EnableWindow(FALSE);       // the owner of a modal dialog
  DropFiles({"/a.mp4"}, 250, 50);
  DropFiles({}, 250, 50);
  EXPECT_TRUE(plain.drops.empty());
  EXPECT_TRUE(taking.drops.empty());
  EXPECT_EQ(vs::layer::OpenDropCount(), 0u);
  taking.EnableWindow(TRUE);
  DropFiles({"/a.mp4"}, 250, 50);
  EXPECT_EQ(taking.drops.size(), 1u);
}

TEST_F(DropFilesTest, TheHandleAnswersLikeTheShellsAndNothingOnceFinished) {
  const HDROP drop = vs::layer::NewDrop({"/a/long-name.mp4", "/b.avi"}, POINT{5, 6}, false);
  char buffer[8];
  struct Case {
    UINT index;
    bool with_buffer;
    UINT size;
    UINT result;
    const char* text;  // what the buffer holds afterwards ("" : untouched)
  };
  const Case cases[] = {
      {0xFFFFFFFFu, false, 0, 2, ""},
      {0, false, 0, 16, ""},
      {1, false, 0, 6, ""},
      {0, true, 8, 7, "/a/long"},  // cut to the buffer, terminated
      {1, true, 8, 6, "/b.avi"},
      {1, true, 1, 0, ""},        // room for the terminator only
      {2, true, 8, 0, "-"},       // past the end
      {0, true, 0, 0, "-"},       // no room at all
  };
  for (const Case& c : cases) {
    std::fill(std::begin(buffer), std::end(buffer), '-');
    buffer[1] = '\0';
    EXPECT_EQ(DragQueryFile(drop, c.index, c.with_buffer ? buffer : nullptr, c.size), c.result) << c.index << " " << c.size;
    if (*c.text) {
      EXPECT_STREQ(buffer, c.text) << c.index << " " << c.size;
    }
  }
  POINT point{};
  EXPECT_FALSE(DragQueryPoint(drop, &point));  // outside the client area
  EXPECT_EQ(point.x, 5);
  EXPECT_EQ(point.y, 6);
  EXPECT_EQ(vs::layer::OpenDropCount(), 1u);
  DragFinish(drop);
  EXPECT_EQ(vs::layer::OpenDropCount(), 0u);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 0u);
  EXPECT_FALSE(DragQueryPoint(drop, &point));
  DragFinish(drop);  // twice: nothing happens
}

}  // namespace
