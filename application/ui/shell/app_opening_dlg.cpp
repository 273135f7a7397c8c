/*
 * Shows a centred start-up window and paints the program's version over its background in a
 * vertical gradient. Constructing the dialog registers its template, which has to exist before
 * Create runs. The installed factory builds a SplashWindow, which owns the dialog and shows it at
 * once, and its caller later takes it down through HideAndDestroy.
 */
#include "ui/shell/app_opening_dlg.h"

#include <cmath>

#include "backend/backend.h"
#include "config/app_config.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/toolkit/toolkit_helpers.h"

namespace {

// The gradient of the version band: from 0xF8AA50 at its top to 0xFF6E00
// twenty pixels lower, repeating every twenty pixels.
COLORREF BandColour(int y) {
  // The double modulo keeps a negative y within 0 to 19. Row 10 gives t = 0.5 and the colour 252,
  // 140, 40.
  const double t = static_cast<double>(((y % 20) + 20) % 20) / 20.0;
  auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return RGB(mix(0xF8, 0xFF), mix(0xAA, 0x6E), mix(0x50, 0x00));
}

class SplashWindow : public ISplashWindow {
 public:
  SplashWindow() {
    // SW_SHOWNA shows the window without activating it, and UpdateWindow paints it right away
    // instead of waiting for a message loop to deliver WM_PAINT.
    if (dialog_.Create(CAppOpeningDlg::kTemplateId, nullptr)) dialog_.ShowWindow(SW_SHOWNA), dialog_.UpdateWindow();
  }
  void HideAndDestroy() override {
    // If creation failed there is no window handle and nothing to take down.
    if (dialog_.m_hWnd) {
      dialog_.ShowWindow(SW_HIDE);
      dialog_.DestroyWindow();
    }
  }

 private:
  CAppOpeningDlg dialog_;
};

}  // namespace

void RegisterAppOpeningTemplate() {
  vs::DialogTemplate t;
  t.size = SIZE{CAppOpeningDlg::kWidth, CAppOpeningDlg::kHeight};
  t.style = WS_POPUP | WS_CLIPCHILDREN;
  t.ex_style = WS_EX_TOOLWINDOW;
  t.title = "Vistrel";
  t.font = vs::LogFont{"Microsoft Sans Serif", -13, 400, false, false};
  vs::RegisterDialogTemplate(CAppOpeningDlg::kTemplateId, std::move(t));
}

CAppOpeningDlg::CAppOpeningDlg(AppContext* context) : CBaseDialog(kTemplateId, nullptr, context) {
  RegisterAppOpeningTemplate();
}

BOOL CAppOpeningDlg::OnInitDialog() {
  m_width = kWidth;
  m_height = kHeight;
  CBaseDialog::OnInitDialog();
  MoveWindow(0, 0, kWidth, kHeight);  // then centred again below
  // This size stands in when no backend is current; it puts the window at (1280 - 400) / 2 = 440
  // and (1024 - 295) / 2 = 364.
  RECT screen{0, 0, 1280, 1024};
  if (vs::Backend* b = vs::CurrentBackend()) screen = RECT{0, 0, b->ScreenSize().cx, b->ScreenSize().cy};
  MoveWindow((RectWidth(screen) - kWidth) / 2, (RectHeight(screen) - kHeight) / 2, kWidth, kHeight);
  return m_background.Load(GetSkinControlBackground(Context(), "//IDD_APP_OPENING")) ? TRUE : FALSE;
}

std::string CAppOpeningDlg::VersionText(std::int32_t version) {
  std::string text = FormatVersionNumber(version);
  for (int cut = 0; cut < 2; ++cut)
    if (auto dot = text.rfind('.'); dot != std::string::npos) text.erase(dot);
  return "Version  " + text;
}

void CAppOpeningDlg::OnDrawExtra(CDC* dc) {
  const CAppConfig* config = Context().Config();
  const std::string text = VersionText(config ? config->m_nVersion : 0);
  // The text is laid out once as a mask, then painted with the band's
  // gradient wherever the mask has ink.
  const int w = RectWidth(kVersionRect), h = RectHeight(kVersionRect);
  vs::Bitmap mask = vs::Bitmap::Create(w, h);
  vs::DC mask_dc(mask);
  mask_dc.FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
  mask_dc.SelectFont(vs::LogFont{"Microsoft Sans Serif", -24, 700, false, false});
  mask_dc.SetBkMode(TRANSPARENT);
  mask_dc.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
  RECT r{0, 0, w, h};
  mask_dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The mask is white on black, so one channel is enough to read the coverage, from 0 for no
      // ink to 255 for full ink. Smoothed glyph edges lie between.
      const int ink = GetRValue(mask.GetPixel(x, y));
      if (!ink) continue;
      // The gradient counts from the top of the text rectangle, which is 22 rows high, so the last
      // two rows start the band again.
      const COLORREF band = BandColour(y), under = dc->GetPixel(kVersionRect.left + x, kVersionRect.top + y);
      // Weights the band by the ink and the picture below by the rest: with ink 51, a band value
      // of 200 over 100 gives 120.
      auto blend = [ink](int a, int b) { return (a * ink + b * (255 - ink)) / 255; };
      dc->SetPixel(kVersionRect.left + x, kVersionRect.top + y,
                   RGB(blend(GetRValue(band), GetRValue(under)), blend(GetGValue(band), GetGValue(under)),
                       blend(GetBValue(band), GetBValue(under))));
    }
}

void InstallSplashWindow() {
  // The factory ignores the configuration it is given; the text reads the version from the
  // application context when it is drawn.
  SetSplashFactory([](const CAppConfig&) -> std::unique_ptr<ISplashWindow> { return std::make_unique<SplashWindow>(); });
}
