// The detailed timeline's layout, scrolling and painting.
#include "ui/panels/timeline/edit_detail_ctrl.h"

#include <algorithm>
#include <cstdio>

#include "clips/general_manager.h"
#include "config/app_config.h"
#include "gdiplus/gdiplus.h"
#include "ui/controls/list_messages.h"
#include "ui/panels/clips/clip_drawing.h"
#include "ui/panels/timeline/timeline_geometry.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/mem_dc.h"
#include "ui/toolkit/scroll_position.h"
#include "win/dialog_template.h"

namespace {

// The ruler's pen and text colours.
constexpr COLORREF kTickColour = RGB(83, 82, 82), kLabelColour = RGB(10, 10, 10);
// The ghost of a dragged clip: semi-transparent cyan.
constexpr Gdiplus::ARGB kGhostColour = 0xB400FFFF;
// The ticks reach up from the ruler's bottom line: every 10 s, every 2 s, else.
constexpr int kTickBottom = 25, kTickTop10 = 13, kTickTop2 = 16, kTickTop1 = 18;
// The ruler draws ticks this far beyond the right edge.
constexpr int kRulerOverhang = 20;

// The clip arrays in painting order: main clips, transitions, image
// overlays, text overlays, music (track, list kind).
struct TrackList {
  int track, list;
};
// Later entries paint over earlier ones, so transitions lie on top of the main clips.
// ProjectSeconds walks the same table: an entry left out here would also drop out of the project's
// measured length.
constexpr TrackList kPaintOrder[] = {{CLIP_TRACK_MAIN, CLIP_LIST_MAIN},
                                     {CLIP_TRACK_MAIN, CLIP_LIST_TRANS},
                                     {CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE},
                                     {CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT},
                                     {CLIP_TRACK_AUDIO, CLIP_LIST_BGM}};

}  // namespace

DetailCursor CursorOfDragMode(int mode) {
  switch (mode) {
    case DRAG_RULER_PRESSED:
    case DRAG_CURSOR_PRESSED:
    case DRAG_CURSOR_DRAGGED:
      return DetailCursor::kUnchanged;
    case DRAG_CLIP_PRESSED:
    case DRAG_CLIP_MOVING:
      return DetailCursor::kHand;
    case DRAG_START_PRESSED:
    case DRAG_START_TRIMMING:
    case DRAG_END_PRESSED:
    case DRAG_END_TRIMMING:
      return DetailCursor::kSizeWE;
    case DRAG_CTRL_PRESSED:
      return DetailCursor::kAppStarting;
    default:
      return DetailCursor::kArrow;
  }
}

void RegisterEditDetailCtrlTemplate() {
  static bool done = false;
  if (done) return;
  done = true;
  // A class of its own: double clicks on a clip bar open its dialog.
  vs::RegisterWindowClass(CEditDetailCtrl::kWindowClass, nullptr, CS_DBLCLKS);
  vs::DialogTemplate t;
  t.size = SIZE{830, 163};
  t.style = WS_CHILD | WS_CLIPCHILDREN;
  t.class_name = CEditDetailCtrl::kWindowClass;
  t.items.push_back({CEditDetailCtrl::kScrollBarId, "SCROLLBAR", WS_CHILD | WS_VISIBLE | SBS_HORZ,
                     RECT{0, 148, 830, 163}, ""});
  vs::RegisterDialogTemplate(CEditDetailCtrl::kTemplateId, std::move(t));
}

CEditDetailCtrl::CEditDetailCtrl() : CDialog(kTemplateId) {
  RegisterEditDetailCtrlTemplate();
  m_scrollInfo.cbSize = 28;
  m_scrollInfo.fMask = SIF_ALL;
}

// Destroying the window here, while the object is still a CEditDetailCtrl, lets messages sent
// during destruction find this class's message map and live members.
CEditDetailCtrl::~CEditDetailCtrl() {
  if (m_hWnd) DestroyWindow();
}

const vs::MessageMap<CEditDetailCtrl>& CEditDetailCtrl::Map() {
  static const vs::MessageMap<CEditDetailCtrl> map{{
      vs::OnSize<&CEditDetailCtrl::OnSize>(),
      vs::OnScroll<&CEditDetailCtrl::OnHScroll>(WM_HSCROLL),
      vs::OnPaint<&CEditDetailCtrl::OnPaint>(),
      vs::OnEraseBkgnd<&CEditDetailCtrl::OnEraseBkgnd>(),
      vs::OnMouse<&CEditDetailCtrl::OnLButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CEditDetailCtrl::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CEditDetailCtrl::OnLButtonUp>(WM_LBUTTONUP),
      vs::OnMouse<&CEditDetailCtrl::OnLButtonDblClk>(WM_LBUTTONDBLCLK),
      vs::OnMessage<&CEditDetailCtrl::OnSetCursor>(WM_SETCURSOR),
      vs::OnMessage<&CEditDetailCtrl::OnListItemDropped>(WM_LIST_ITEM_DROPPED),
      vs::OnMouse<&CEditDetailCtrl::OnRButtonUp>(WM_RBUTTONUP),
      vs::OnMessage<&CEditDetailCtrl::OnContextMenu>(WM_CONTEXTMENU),
      vs::OnCommand<&CEditDetailCtrl::OnDetailProperty>(ID_DETAIL_EDIT_PROPERTY),
      vs::OnCommand<&CEditDetailCtrl::OnClipCopy>(ID_DETAIL_EDIT_CLIP_COPY),
      vs::OnCommand<&CEditDetailCtrl::OnClipPaste>(ID_DETAIL_EDIT_CLIP_PASTE),
      vs::OnCommand<&CEditDetailCtrl::OnDeleteClip>(ID_DETAIL_EDIT_DELETE_CLIP),
      vs::OnCommand<&CEditDetailCtrl::OnDeletePremier>(ID_DETAIL_EDIT_DELETE_PREMIER),
      vs::OnCommand<&CEditDetailCtrl::OnDeleteTrans>(ID_DETAIL_EDIT_DELETE_TRANS),
      vs::OnCommand<&CEditDetailCtrl::OnDeleteImage>(ID_DETAIL_EDIT_DELETE_IMAGE),
      vs::OnCommand<&CEditDetailCtrl::OnDeleteText>(ID_DETAIL_EDIT_DELETE_TEXT),
      vs::OnCommand<&CEditDetailCtrl::OnDeleteBgm>(ID_DETAIL_EDIT_DELETE_BGM),
      vs::OnCommand<&CEditDetailCtrl::OnDeleteAll>(ID_DETAIL_EDIT_DELETE_ALL),
      vs::OnCommandRange<&CEditDetailCtrl::OnPropertySubmenu>(kPropertySubmenuFirst, kPropertySubmenuLast),
  }, &CDialog::Map()};
  return map;
}

BOOL CEditDetailCtrl::OnInitDialog() {
  CDialog::OnInitDialog();
  // The zoom the view starts at, for the first re-anchoring.
  if (const CAppConfig* config = Config()) m_nRescaleZoom = config->m_nZoom;
  m_scrollBar.SubclassDlgItem(kScrollBarId, this);
  InitSkin();
  // The template's size arrived before the skin: place the bar now.
  RECT r;
  GetClientRect(&r);
  OnSize(0, RectWidth(r), RectHeight(r));
  return TRUE;
}

void CEditDetailCtrl::InitSkin() {
  const AppContext& context = ContextOf(this);
  if (vs::Bitmap bar = ScrollBarSkin(context); !bar.IsNull()) m_scrollBar.SetBitmap(bar);
  m_bSkinReady = 1;
  m_background.Load(context.SkinFolder("bg") + "edit_detail_bg_timeline.KUB");
  m_nBackgroundHeight = m_background.ImageSize().cy;
  m_cursorImages.Load(context.SkinFolder("img") + "edit_detail_img_cursor.KUB");
}

CAppConfig* CEditDetailCtrl::Config() const { return ContextOf(this).Config(); }

// Pixels per second of project time. Callers divide by the result, so a missing configuration or a
// value of zero or less gives 5 instead. At 5, a view 830 pixels wide shows 166 seconds.
int CEditDetailCtrl::Zoom() const {
  const CAppConfig* config = Config();
  return config && config->m_nZoom > 0 ? config->m_nZoom : 5;
}

CClipGeneralManager* CEditDetailCtrl::Clips() const { return ContextOf(this).Clips(); }

// SendMessage returns after the main window has handled the message, so its reaction is finished
// before the caller's next step.
void CEditDetailCtrl::NotifyMain(UINT message, WPARAM w, LPARAM l) {
  if (CWnd* main = ContextOf(this).MainWindow()) main->SendMessage(message, w, l);
}

void CEditDetailCtrl::RepaintClipArea() {
  if (m_hWnd) InvalidateRect(&m_rcClipArea, FALSE);
}

RECT CEditDetailCtrl::RowRectangle(int row) const {
  return row >= 0 && row < timeline::kRowCount ? m_rcRows[row] : RECT{};
}

// A row number doubles as a list kind in the mouse code, with row 0 for the ruler; -1 means no
// row. PtInRect leaves out the right and bottom edges, so rows that touch do not share a point.
int CEditDetailCtrl::RowFromPoint(POINT point) const {
  for (int row = 0; row < timeline::kRowCount; ++row)
    if (PtInRect(m_rcRows[row], point)) return row;
  return -1;
}

int CEditDetailCtrl::ListKindToTrack(int listKind) { return timeline::ListKindToTrack(listKind); }

int CEditDetailCtrl::TimeAtX(int x) const { return timeline::TimeAtX(x, Zoom(), m_nOrigin); }

// m_nCursorPos counts pixels from the project's start, unscrolled; adding the origin turns it into
// the client x that TimeAtX expects.
int CEditDetailCtrl::CursorTime() const { return timeline::TimeAtX(m_nCursorPos + m_nOrigin, Zoom(), m_nOrigin); }

// The origin turns negative as the view scrolls right: at -500 and zoom 5 the left edge shows
// project pixel 500, which is 100 seconds in.
int CEditDetailCtrl::VisibleStartTime() const { return timeline::TimeOfPixel(-m_nOrigin, Zoom()); }

int CEditDetailCtrl::VisibleEndTime() const {
  return timeline::TimeOfPixel(RectWidth(m_rcClient) - m_nOrigin, Zoom());
}

// Sets the origin alone; the caller still has to update the scroll bar and repaint.
void CEditDetailCtrl::Reveal(int time) { m_nOrigin = timeline::RevealOrigin(time, Zoom()); }

// The latest end over the painted lists, transitions excepted, cut to whole seconds: 12900 ms
// gives 12. Without a clip manager the length is 0.
int CEditDetailCtrl::ProjectSeconds() const {
  const CClipGeneralManager* clips = Clips();
  if (!clips) return 0;
  std::int32_t end = 0;
  for (const TrackList& a : kPaintOrder) {
    if (a.list == CLIP_LIST_TRANS) continue;
    end = std::max(end, clips->GetTrackEndTime(a.track, a.list));
  }
  return end / 1000;
}

// Unlike Rescale, which can only raise the total, this can also lower it after a trim. With a page
// of 166 s, a 400 s project gives 400 and a 90 s project gives 166.
void CEditDetailCtrl::ApplyTotalLengthRule() { m_nTotalLength = std::max(m_nPageLength, ProjectSeconds()); }

void CEditDetailCtrl::OnSize(UINT, int, int) {
  GetClientRect(&m_rcClient);
  m_rcClipArea = m_rcClient;
  m_rcClipArea.bottom -= timeline::kScrollBarHeight;
  const int width = RectWidth(m_rcClient);
  m_nPageLength = m_nTotalLength = static_cast<int>(static_cast<unsigned>(width) / static_cast<unsigned>(Zoom()));
  if (m_bSkinReady && m_scrollBar.m_hWnd) {
    m_scrollBar.MoveWindow(0, RectHeight(m_rcClient) - timeline::kScrollBarHeight, width, timeline::kScrollBarHeight);
    UpdateScrollBar();
  }
  for (int row = 0; row < timeline::kRowCount; ++row)
    m_rcRows[row] = timeline::RowRect(row, m_rcClient.left, m_rcClient.right);
}

void CEditDetailCtrl::UpdateScrollBar() {
  const int zoom = Zoom();
  m_scrollInfo.cbSize = 28;
  m_scrollInfo.fMask = SIF_ALL;
  m_scrollInfo.nMin = 0;
  // Positions are seconds. Windows stops the thumb at nMax - nPage + 1, so the extra page lets the
  // project's end scroll up to the left edge: total 400 and page 166 give nMax 565 and a last
  // position of 400.
  m_scrollInfo.nMax = m_nTotalLength + m_nPageLength - 1;
  m_scrollInfo.nPage = static_cast<UINT>((m_rcClient.right - m_rcClient.left) / zoom);
  // A positive origin would wrap to a huge unsigned number here, so Rescale and
  // AutoScrollToPlayPosition cap it at 0 before they call.
  m_scrollInfo.nPos = static_cast<int>(static_cast<unsigned>(-m_nOrigin) / static_cast<unsigned>(zoom));
  if (m_scrollBar.m_hWnd) m_scrollBar.SetScrollInfo(&m_scrollInfo, TRUE);
}

void CEditDetailCtrl::OnHScroll(UINT code, UINT, HWND bar) {
  if (!m_scrollBar.m_hWnd || bar != m_scrollBar.m_hWnd) {
    Default();
    return;
  }
  int position =
      SteppedScrollPosition(code, m_scrollInfo.nPos, static_cast<int>(m_scrollInfo.nPage)).value_or(m_scrollInfo.nPos);
  if (code == SB_THUMBTRACK) {
    // The live thumb position is asked from the bar because the message itself carries only 16
    // bits of it.
    SCROLLINFO track{};
    track.fMask = SIF_TRACKPOS;
    m_scrollBar.GetScrollInfo(&track, SIF_TRACKPOS);
    position = track.nTrackPos;
    // While this is set, AutoScrollToPlayPosition leaves the origin to the user's drag.
    m_bThumbTracking = 1;
  } else if (code == SB_THUMBPOSITION) {
    m_bThumbTracking = 0;
  }
  // Negative values go to 0 first: in the unsigned comparison below they would count as huge and
  // land on the last position instead.
  if (position < 0) position = 0;
  const unsigned last = static_cast<unsigned>(m_nTotalLength + m_nPageLength) - m_scrollInfo.nPage;
  if (static_cast<unsigned>(position) > last) position = static_cast<int>(last);
  m_scrollInfo.nPos = position;
  m_scrollInfo.fMask = SIF_ALL;
  m_scrollBar.SetScrollInfo(&m_scrollInfo, code == SB_THUMBTRACK ? FALSE : TRUE);
  // Inverse of UpdateScrollBar: position 100 at zoom 5 gives origin -500.
  m_nOrigin = -(Zoom() * position);
  RepaintClipArea();
  Default();
}

// Expects the configuration to hold the new zoom already, with m_nRescaleZoom still the old one.
// Cursor at 1000, origin -500, zoom 5 to 10: the cursor becomes 2000 and the origin -1500, so the
// cursor stays at client x 500.
void CEditDetailCtrl::Rescale() {
  m_nTotalLength = std::max(m_nTotalLength, std::max(m_nPageLength, ProjectSeconds()));
  const int zoom = Zoom();
  const int before = m_nCursorPos;
  const int after = m_nRescaleZoom > 0 ? static_cast<int>(std::int64_t{before} * zoom / m_nRescaleZoom) : before;
  m_nCursorPos = after;
  m_nOrigin += before - after;
  // Zooming out near the start can push the origin above 0, which would show time before the
  // project begins; the cursor then gives up its place on screen.
  if (m_nOrigin > 0) m_nOrigin = 0;
  const int limit = timeline::RescaleOriginLimit(zoom);
  if (limit < 0 && m_nOrigin < limit) m_nOrigin = limit;
  m_nRescaleZoom = zoom;
  UpdateScrollBar();
  if (m_hWnd) Invalidate(FALSE);
}

void CEditDetailCtrl::ResetView() {
  // Rescale never lowers the total, so it is first cut to one page to forget a longer earlier
  // project. With cursor and origin at 0, the re-anchoring in Rescale moves nothing.
  m_nTotalLength = m_nPageLength;
  m_nOrigin = 0;
  m_nCursorPos = 0;
  Rescale();
}

void CEditDetailCtrl::OnPaint(CDC& dc) { DrawAll(&dc); }

// Draws back to front into a memory bitmap: background, ruler, clips, ghost and, above them all,
// the play cursor. Flush comes last, when the picture is complete.
void CEditDetailCtrl::DrawAll(CDC* dc) {
  if (!m_bSkinReady) return;
  CMemDC mem(dc, m_rcClient);
  const int width = RectWidth(m_rcClient);
  m_background.StretchImage(mem, 0, RECT{0, 0, width, m_nBackgroundHeight}, m_background.ImageSize());
  DrawRuler(mem);
  const int zoom = Zoom();
  const int scroll = -m_nOrigin;
  if (const CClipGeneralManager* clips = Clips()) {
    for (const TrackList& a : kPaintOrder) {
      const int n = clips->GetCount(a.track, a.list);
      for (int i = 0; i < n; ++i) {
        const CClipBase* clip = clips->GetAt(a.track, a.list, i);
        if (!clip) continue;
        // A bar wholly outside the view would draw nothing; long projects
        // hold hundreds of them.
        const TimelineRect r = GetTimelineRect(*clip, zoom, scroll);
        if (r.right < 0 || r.left > width) continue;
        DrawClipOnTimeline(*clip, mem, scroll, zoom);
      }
    }
  }
  // The ghost shows m_dragCopy on top of the clips. The pressed modes are left out, so it appears
  // only once the drag has changed the copy.
  if (m_nDragMode == DRAG_CLIP_MOVING || m_nDragMode == DRAG_START_TRIMMING || m_nDragMode == DRAG_END_TRIMMING) {
    const TimelineRect r = GetTimelineRect(m_dragCopy, zoom, scroll);
    Gdiplus::Graphics g(mem);
    Gdiplus::SolidBrush ghost{Gdiplus::Color(kGhostColour)};
    g.FillRectangle(&ghost, Gdiplus::REAL(r.left), Gdiplus::REAL(r.top), Gdiplus::REAL(r.right - r.left),
                    Gdiplus::REAL(r.bottom - r.top));
  }
  m_cursorImages.DrawImage(mem, m_nCursorImage, m_nCursorPos + m_nOrigin, timeline::kCursorTop, true);
  mem.Flush();
}

void CEditDetailCtrl::DrawRuler(CDC& dc) {
  const vs::LogFont oldFont = dc.SelectFont(vs::PointFont(70, "Sans Serif"));
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc.SetTextColor(kLabelColour);
  dc.SetPenColor(kTickColour);
  const int zoom = Zoom();
  const int scroll = -m_nOrigin;
  const int width = RectWidth(m_rcClient);
  // The first tick lies at or just left of the edge: scroll 503 at zoom 5 starts at x -3 with
  // second 100.
  int second = scroll / zoom;
  // c follows the tick in project pixels; the overhang past the right edge lets a label centred on
  // a tick out of view still show its left part.
  for (int x = -(scroll % zoom), c = scroll; c < scroll + width + kRulerOverhang; x += zoom, c += zoom, ++second) {
    const int top = second % 10 == 0 ? kTickTop10 : second % 2 == 0 ? kTickTop2 : kTickTop1;
    dc.MoveTo(x, kTickBottom);
    dc.LineTo(x, top);
    if (second % 10 != 0) continue;
    char label[16];
    // Second 3730 prints as 01:02:10 and the cap of 359999 as 99:59:59, so each label keeps eight
    // characters.
    const int shown = std::min(second, 100 * 3600 - 1);  // two hour digits at most
    std::snprintf(label, sizeof label, "%02d:%02d:%02d", shown / 3600, shown / 60 % 60, shown % 60);
    // Measured once with the ruler font selected and then reused, as the labels share one format.
    if (m_labelSize.cx == 0 && m_labelSize.cy == 0) m_labelSize = dc.GetTextExtent(label);
    RECT r{x - m_labelSize.cx / 2, 1, 0, m_labelSize.cy + 1};
    // A label whose tick is in view is not cut by the view's left edge.
    if (x >= 0 && r.left < 0) r.left = 0;
    r.right = r.left + m_labelSize.cx;
    dc.DrawText(label, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // The same DC goes on to the clips and the play cursor, so text colour, background mode and font
  // are put back.
  dc.SetTextColor(oldText);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
}
