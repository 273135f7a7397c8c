#include "ui/toolkit/base_dialog.h"

#include <cstdio>
#include <span>

#include "base/atomic_file.h"
#include "base/log.h"
#include "base/paths.h"
#include "ui/toolkit/mem_dc.h"

namespace {
// A window outline of a few thousand rectangles; nothing larger is read.
constexpr std::size_t kMaxRegionFileBytes = std::size_t{16} << 20;
}  // namespace

CBaseDialog::CBaseDialog(UINT template_id, CWnd* parent, AppContext* context)
    : CDialog(template_id, parent) {
  if (context) SetContext(context);
  focus_hold_.emplace((context ? *context : ContextOf(parent)).HotKeyFocusWord());
}

CBaseDialog::~CBaseDialog() {
  focus_hold_.reset();
  if (m_hWnd) DestroyWindow();
}

const vs::MessageMap<CBaseDialog>& CBaseDialog::Map() {
  static const vs::MessageMap<CBaseDialog> map{{
      vs::OnPaint<&CBaseDialog::OnPaint>(),
      vs::OnEraseBkgnd<&CBaseDialog::OnErase>(),
      vs::OnMouse<&CBaseDialog::OnLButtonDown>(WM_LBUTTONDOWN),
  }, &CDialog::Map()};
  return map;
}

BOOL CBaseDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowPos(HWND_TOP, 0, 0, m_width, m_height, SWP_NOMOVE);
  AppContext& context = Context();
  if (std::string title = GetWindowText(); title.rfind("lang:", 0) == 0) SetWindowText(context.ResolveText(title));
  for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
    std::string text = child->GetWindowText();
    if (text.rfind("lang:", 0) == 0) child->SetWindowText(context.ResolveText(text));
  }
  return TRUE;
}

BOOL CBaseDialog::LoadRegionFile(const std::string& requested) {
  std::string path = vs::ResolvePathIgnoreCase(vs::ToNativePath(requested));
  std::string bytes;
  if (!vs::ReadWholeFile(path, bytes, kMaxRegionFileBytes)) {
    vs::LogWarning("skin", "region file %s cannot be read; the window keeps its outline", path.c_str());
    return FALSE;
  }
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  RECT bound{};
  auto region = vs::Region::FromRgnData(data, &bound);
  if (!region || bound.right - 1 <= 0 || bound.bottom <= 0) {
    vs::LogWarning("skin", "region file %s is malformed; the window keeps its outline", path.c_str());
    return FALSE;
  }
  SetWindowRgn(&*region, TRUE);
  m_width = bound.right - 1;
  m_height = bound.bottom;
  RECT r;
  GetWindowRect(&r);
  MoveWindow(r.left, r.top, m_width, m_height, TRUE);
  return TRUE;
}

void CBaseDialog::SetCaptionArea(int mode) {
  if (mode == 1) {
    if (m_backgroundKind != 3 || !m_background.Loaded()) return;
    const SIZE first = m_background.ImageSize();
    m_dragRect = RECT{0, 0, first.cx, first.cy};
    m_dragEnabled = TRUE;
  } else if (mode == 2) {
    GetClientRect(&m_dragRect);
    m_dragEnabled = TRUE;
  }
}

BOOL CBaseDialog::SetTitleImage(const std::string& path, int x, int y) {
  if (path.empty() || !m_title.Load(path)) return FALSE;
  m_titleX = x;
  m_titleY = y;
  m_titleShown = TRUE;
  return TRUE;
}

void CBaseDialog::DrawSkin(CDC* dc) {
  const int count = m_background.ImageCount();
  if (count == 3) {
    // A damaged band draws as image 0 (the face says so in the log).
    auto height = [&](int image) {
      const vs::Bitmap& band = m_background.Image(image);
      return band.IsNull() ? m_background.ImageSize().cy : band.Height();
    };
    const int top_h = height(0), middle_h = height(1), bottom_h = height(2);
    m_background.DrawImage(*dc, 0, 0, 0, true);
    m_background.StretchImage(*dc, 1, RECT{0, top_h, m_width, m_height - bottom_h}, SIZE{m_width, middle_h});
    m_background.DrawImage(*dc, 2, 0, m_height - bottom_h, true);
  } else if (count == 1) {
    m_background.DrawImage(*dc, 0, 0, 0, true);
  }
  if (m_titleShown) m_title.DrawImage(*dc, 0, m_titleX, m_titleY, true);
}

void CBaseDialog::OnPaint(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  CMemDC mem(&dc, client);
  DrawSkin(&mem);
  OnDrawExtra(&mem);
  mem.Flush();
}

void CBaseDialog::OnLButtonDown(UINT, POINT point) {
  if (m_dragEnabled && PtInRect(m_dragRect, point)) PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}


bool CBaseDialog::ApplySkin(std::string_view, const SkinAttrs& attrs) {
  std::string background = attrs.Path("BasePath");
  if (background.empty() || !m_background.Load(background)) m_background.Clear();
  m_backgroundKind = m_background.ImageCount();
  if (std::string region = attrs.Path("RgnPath"); !region.empty()) LoadRegionFile(region);
  if (!attrs.Empty("TitlePath")) {
    POINT at = attrs.Pair("TitlePoint");
    SetTitleImage(attrs.Path("TitlePath"), at.x, at.y);
  }
  SetCaptionArea(attrs.Caption());
  Invalidate();
  return true;
}
