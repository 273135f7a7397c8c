// Drag pictures: an image list keeps pictures of one size with a mask
// colour; dragging one shows it in a top-most window over every window of
// the program, with its hot spot under the pointer and the mask cut away,
// and the window under the pointer stays the one the user sees beneath it.
#include <gtest/gtest.h>

#include "ctl/image_list.h"
#include "win/drag_image.h"
#include "win/message_map.h"
#include "win/ui_testing.h"

using namespace vs::testing;

namespace {

constexpr COLORREF kMask = 0x000001, kPicture = RGB(200, 30, 30), kBelow = RGB(20, 120, 220);

class Painted : public CWnd {
 public:
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Painted>& Map() {
    static const vs::MessageMap<Painted> map{{vs::OnPaint<&Painted::Paint>()}, &CWnd::Map()};
    return map;
  }
  void Paint(CDC& dc) {
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(r, kBelow);
  }
};

class DragImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessUi();
    ASSERT_TRUE(below_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 300}, nullptr, 0));
  }
  void TearDown() override {
    vs::ProgramDrag().End();
    StopHeadlessUi();
  }
  // A 10 x 8 picture whose left column has the mask colour.
  static vs::Bitmap Picture() {
    vs::Bitmap b = vs::Bitmap::Create(10, 8);
    vs::DC dc(b);
    dc.FillSolidRect(0, 0, 10, 8, kPicture);
    dc.FillSolidRect(0, 0, 1, 8, kMask);
    return b;
  }
  Painted below_;
};

TEST_F(DragImageTest, ThePictureFollowsThePointerOverTheWindowsBelow) {
  CImageList list;
  EXPECT_FALSE(list.Create(0, 8, ILC_COLORDDB | ILC_MASK, 1, 1));
  ASSERT_TRUE(list.Create(10, 8, ILC_COLORDDB | ILC_MASK, 1, 1));
  EXPECT_EQ(list.Add(vs::Bitmap(), kMask), -1);
  ASSERT_EQ(list.Add(Picture(), kMask), 0);
  EXPECT_FALSE(list.BeginDrag(1, POINT{}));
  ASSERT_TRUE(list.BeginDrag(0, POINT{5, 4}));
  EXPECT_EQ(vs::ProgramDrag().Window(), nullptr) << "nothing shows before the drag enters";
  ASSERT_TRUE(CImageList::DragEnter(nullptr, POINT{200, 150}));
  PumpUntilIdle();
  HWND picture = vs::ProgramDrag().Window();
  ASSERT_NE(picture, nullptr);
  vs::Bitmap screen = Screenshot();
  EXPECT_EQ(screen.GetPixel(195, 146), kBelow) << "the mask column is cut away";
  EXPECT_EQ(screen.GetPixel(196, 146), kPicture);
  EXPECT_EQ(screen.GetPixel(204, 153), kPicture);
  EXPECT_EQ(screen.GetPixel(205, 150), kBelow);
  EXPECT_EQ(WindowFromPoint(POINT{200, 150}), below_.m_hWnd) << "the picture takes no pointer";

  // Relative to a lock window, points are in its coordinates.
  ASSERT_TRUE(CImageList::DragMove(POINT{300, 200}));
  PumpUntilIdle();
  EXPECT_EQ(Screenshot().GetPixel(300, 200), kPicture);
  EXPECT_EQ(Screenshot().GetPixel(200, 150), kBelow);
  CImageList::DragLeave(nullptr);
  EXPECT_EQ(vs::ProgramDrag().Window(), nullptr);
  ASSERT_TRUE(CImageList::DragEnter(&below_, POINT{10, 20}));
  PumpUntilIdle();
  EXPECT_EQ(Screenshot().GetPixel(110, 120), kPicture);
  CImageList::EndDrag();
  PumpUntilIdle();
  EXPECT_EQ(vs::ProgramDrag().Window(), nullptr);
  EXPECT_FALSE(IsWindow(picture));
  EXPECT_EQ(Screenshot().GetPixel(110, 120), kBelow);
  EXPECT_FALSE(CImageList::DragMove(POINT{1, 1})) << "no drag after the end";
  EXPECT_TRUE(list.Remove(0));
  EXPECT_EQ(list.GetImageCount(), 0);
}

TEST_F(DragImageTest, TheLayerEndingMidDragTakesThePictureWithIt) {
  CImageList list;
  ASSERT_TRUE(list.Create(10, 8, ILC_MASK, 1, 1));
  ASSERT_EQ(list.Add(Picture(), kMask), 0);
  ASSERT_TRUE(list.BeginDrag(0, POINT{}));
  ASSERT_TRUE(CImageList::DragEnter(nullptr, POINT{50, 50}));
  std::size_t windows = vs::LiveWindowCount();
  EXPECT_GE(windows, 2u);
  // The window goes with the layer; the next drag starts clean (the leak
  // checker sees the picture window's object freed).
  StopHeadlessUi();
  StartHeadlessUi();
  ASSERT_TRUE(below_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 300}, nullptr, 0));
  ASSERT_TRUE(list.BeginDrag(0, POINT{}));
  ASSERT_TRUE(CImageList::DragEnter(nullptr, POINT{150, 150}));
  PumpUntilIdle();
  EXPECT_EQ(Screenshot().GetPixel(155, 155), kPicture);
}

}  // namespace
