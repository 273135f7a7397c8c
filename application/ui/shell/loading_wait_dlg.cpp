/*
 * Shows a small modeless window that animates a row of dots for as long as the object lives. The
 * constructor creates and shows it without activating it, OnInitDialog fits it to its picture and
 * centres it, and a timer then moves a step counter that OnDrawExtra turns into light and dark
 * dots. Destroying the object closes the window, and that stops the timer.
 */
#include "ui/shell/loading_wait_dlg.h"

#include "ui/toolkit/dialog_templates.h"
#include "ui/toolkit/skin_layout.h"

namespace {
// Without its background picture the window keeps a size that shows the dots.
constexpr int kBareWidth = 260, kBareHeight = 60;
}  // namespace

CLoadingWaitDlg::CLoadingWaitDlg(CWnd* parent, AppContext* context) : CBaseDialog(kTemplateId, parent, context) {
  // Without the template no window is made: the object exists all the same, and the destructor
  // finds m_hWnd null.
  if (!RequireDialogTemplate(kTemplateId, context ? *context : ContextOf(parent))) return;
  if (Create(kTemplateId, parent)) {
    ShowWindow(SW_SHOWNA);
    UpdateWindow();
  }
}

CLoadingWaitDlg::~CLoadingWaitDlg() {
  if (m_hWnd) DestroyWindow();
}

const vs::MessageMap<CLoadingWaitDlg>& CLoadingWaitDlg::Map() {
  static const vs::MessageMap<CLoadingWaitDlg> map{{
      vs::OnTimer<&CLoadingWaitDlg::OnTimer>(),
      vs::OnSignal<&CLoadingWaitDlg::OnDestroy>(WM_DESTROY),
  }, &CBaseDialog::Map()};
  return map;
}

BOOL CLoadingWaitDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  int width = kBareWidth, height = kBareHeight;
  if (m_background.Load(GetSkinControlBackground(Context(), "//IDD_LOADING_WAIT"))) {
    m_backgroundKind = 1;
    width = m_background.ImageSize().cx;
    height = m_background.ImageSize().cy;
  }
  m_width = width;
  m_height = height;
  RECT place;
  GetWindowRect(&place);
  MoveWindow(place.left, place.top, width, height);
  LoadRegionFile(Context().RegionFolder() + "pu_load.rbg");
  // Centred over the owner, where the user looks.
  if (CWnd* owner = GetParent()) {
    RECT o;
    owner->GetWindowRect(&o);
    // Half the spare room goes on each side: an owner 1000 wide at left 100 and a width of 260
    // give 100 + 740 / 2 = 470.
    MoveWindow(o.left + (RectWidth(o) - width) / 2, o.top + (RectHeight(o) - height) / 2, width, height);
  }
  SetTimer(kTimerId, kPeriodMs);
  return TRUE;
}

void CLoadingWaitDlg::OnTimer(UINT_PTR id) {
  if (id != kTimerId) return;
  // Seven states for six dots, since 0 (all dark) counts too: 0 to 6, then 0 again, 2.1 seconds a
  // round.
  m_step = m_step >= kDots ? 0 : m_step + 1;
  Invalidate(FALSE);
}

void CLoadingWaitDlg::OnDrawExtra(CDC* dc) {
  for (int i = 0; i < kDots; ++i)
    dc->FillSolidRect(kDotsX + kDotPitch * i, kDotsY, kDotSize, kDotSize, i < m_step ? kLightDot : kDarkDot);
}

BOOL CLoadingWaitDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) return TRUE;
  return CBaseDialog::PreTranslateMessage(msg);
}

void CLoadingWaitDlg::OnDestroy() {
  KillTimer(kTimerId);
  Default();
}
