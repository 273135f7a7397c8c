// What the position editors' tests share: a main window whose preview area
// shows a frame of four coloured quarters (so a copy that is shifted,
// flipped or not stretched shows up), the context that names it, and a host
// window for the editor.
#pragma once
#include <fstream>
#include <functional>
#include <iterator>

#include "ui/toolkit/app_context.h"
#include "ui/toolkit/tests/skin_files.h"
#include "ui/toolkit/tests/ui_fixture.h"

namespace position_editor_test {

// The quarters of the preview frame: top-left, top-right, bottom-left,
// bottom-right; the rest of the main window is grey.
constexpr COLORREF kQuarters[4] = {RGB(200, 30, 30), RGB(30, 200, 30), RGB(30, 30, 200), RGB(200, 200, 30)};
constexpr COLORREF kMainGrey = RGB(60, 60, 60);

class PreviewMainWindow : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message != WM_PAINT) return CWnd::WindowProc(message, w, l);
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(r, kMainGrey);
    for (int q = 0; q < 4; ++q) dc.FillSolidRect(47 + (q % 2) * 180, 91 + (q / 2) * 135, 180, 135, kQuarters[q]);
    return 0;
  }
};

class PositionEditorTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    ASSERT_TRUE(main_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 500, 400}, nullptr, 0));
    ASSERT_TRUE(host_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{520, 100, 920, 500}, nullptr, 0));
    context_.SetMainWindow(&main_);
    InstallAppContext(&context_);
    main_.UpdateWindow();
  }
  void TearDown() override {
    InstallAppContext(nullptr);
    HeadlessUiTest::TearDown();
  }
  AppContext context_{std::string()};
  PreviewMainWindow main_;
  CWnd host_;
};

// A picture of two halves, left and right, as an .epn file (no scrambled
// head: the stored length ~0 says so); returns its name in the folder.
inline std::string HalvesPicture(const skin_files::Folder& folder, const std::string& name, int w, int h, COLORREF left,
                                 COLORREF right) {
  vs::Bitmap b = skin_files::Solid(w, h, left);
  vs::DC(b).FillSolidRect(w / 2, 0, w - w / 2, h, right);
  const std::string png = folder.Path() + "/" + name + ".png";
  b.SavePng(png);
  std::ifstream in(png, std::ios::binary);
  std::vector<BYTE> epn(4, 0xFF);
  epn.insert(epn.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  folder.Write(name, epn);
  return name;
}

// Presses the left button at (x, y) of wnd, whose press starts a tracking
// loop; once that loop holds the mouse, `steps` runs inside it (and must end
// it). False when no loop took the mouse.
inline bool PressAndTrack(CWnd* wnd, int x, int y, const std::function<void()>& steps) {
  bool ran = false;
  std::function<void(int)> drive = [&](int tries) {
    if (GetCapture() != wnd->m_hWnd) {
      if (tries > 0) vs::PostThreadTask([&drive, tries] { drive(tries - 1); });
      return;
    }
    ran = true;
    steps();
  };
  vs::testing::MoveToWindow(wnd, x, y);
  vs::PostThreadTask([&drive] { drive(20); });
  vs::testing::MouseDown();
  vs::testing::PumpUntilIdle();
  if (!ran) vs::testing::MouseUp();
  vs::testing::PumpUntilIdle();
  return ran;
}

// Whether every channel of a is within `tolerance` of b's.
inline bool Near(COLORREF a, COLORREF b, int tolerance = 3) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Pixels of the area near the colour (each channel within 40).
inline int CountNear(const vs::Bitmap& b, COLORREF c, const RECT& area) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += Near(b.GetPixel(x, y), c, 40);
  return n;
}

}  // namespace position_editor_test
