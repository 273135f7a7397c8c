// The main window's part in the child views' traffic: list drops onto the
// drop strip, the strip's menu and commands, and the news the lists, the
// preview and the timeline views send, passed on to the panel concerned.
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "clips/clip_codes.h"
#include "config/app_config.h"
#include "config/preview_kind.h"
#include "ctl/menu.h"
#include "effects/define_effect.h"
#include "engine_client/timeline_still.h"
#include "ui/panels/clips/clip_drawing.h"
#include "ui/shell/vistrel_dlg.h"
#include "ui/toolkit/toolkit_helpers.h"

namespace {

constexpr UINT kMenuId = 148;
constexpr int kListMenu = 3;

// The message time of the last accepted activation (process-wide).
std::int32_t g_lastActivation = 0;

// The library's picture of a clip's effect: the category by clip type and
// sub-kind; none for other clips.
vs::Bitmap LibraryThumbnail(const CClipBase& clip, const CDefineEffect* library) {
  if (!library) return vs::Bitmap();
  int code = -1;
  const int sub = clip.m_nSubKind;
  switch (clip.m_nClipType) {
    case CLIP_TYPE_TITLE: code = sub == TITLE_SUBKIND_OPENING ? TITLE_OPENING : sub == TITLE_SUBKIND_ENDING ? TITLE_ENDING : -1; break;
    case CLIP_TYPE_TRANS: code = sub == TRANS_SUBKIND_BASE ? TRANS_BASE : -1; break;
    case CLIP_TYPE_IMAGE: code = sub >= IMAGE_SUBKIND_BASE && sub <= IMAGE_SUBKIND_SHAPE ? IMAGE_BASE + 100 * sub : -1; break;
    case CLIP_TYPE_TEXT: code = sub >= TEXT_SUBKIND_BASE && sub <= TEXT_SUBKIND_ACTION ? TEXT_BASE + 100 * sub : -1; break;
    default: break;
  }
  if (code < 0) return vs::Bitmap();
  const ClipBitmap* picture = library->GetThumbnail(code, clip.m_nEffectIndex);
  return picture ? BitmapOf(*picture) : vs::Bitmap();
}

}  // namespace

std::string CVistrelDlg::DropStripCaption(const std::string& name, std::int64_t length_ms) {
  const std::uint64_t ms = length_ms > 0 ? static_cast<std::uint64_t>(length_ms) : 0;
  char time[48];
  std::snprintf(time, sizeof time, " [%02u:%02u:%02u.%02u]", static_cast<unsigned>(ms / 3600000),
                static_cast<unsigned>(ms / 60000 % 60), static_cast<unsigned>(ms / 1000 % 60),
                static_cast<unsigned>(ms % 1000 / 10));
  return name + time;
}

BOOL CVistrelDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;  // Escape never closes the window
  if (msg->message == WM_LIST_ITEM_DROPPED && m_dropStrip.m_hWnd && m_dropStrip.IsWindowVisible()) {
    // Only a drop on the shown strip is taken here: with the media group the
    // same area belongs to the file list, which gets its own drops.
    POINT at = msg->pt;
    ScreenToClient(&at);
    if (PtInRect(PanelPlace(kDropStrip), at)) {
      if (msg->wParam) AddDroppedClip(*reinterpret_cast<const ListItemNotify*>(msg->wParam));
      return TRUE;
    }
  }
  return CBaseDialog::PreTranslateMessage(msg);
}

void CVistrelDlg::AddDroppedClip(const ListItemNotify& record) {
  if (!record.item_data) return;
  std::unique_ptr<CClipBase> clone(record.item_data->Clone(true, false));
  if (!clone) return;
  const std::string caption = DropStripCaption(clone->m_strName, clone->GetPlayLength().m_nTime);
  clone->m_strName2 = caption;
  m_dropStrip.AddItem(clone.release(), caption, record.item_picture, TRUE);
  m_dropStrip.SetFocus();
}

int CVistrelDlg::PreviewKind() const {
  const CAppConfig* config = Context().Config();
  return config ? config->m_nPreviewKind : PREVIEW_NONE;
}

LRESULT CVistrelDlg::OnFileLoadBegin(WPARAM, LPARAM) {
  if (!m_loadingPopup) m_loadingPopup = std::make_unique<CLoadingWaitDlg>(this, &Context());
  return 1;
}

LRESULT CVistrelDlg::OnFileLoadEnd(WPARAM, LPARAM) {
  if (m_loadingPopup) {
    m_loadingPopup->ShowWindow(SW_HIDE);
    m_loadingPopup.reset();
  }
  return 1;
}

LRESULT CVistrelDlg::OnListItemActivated(WPARAM w, LPARAM) {
  // One activation a second: the double clicks that follow are ignored.
  const auto now = static_cast<std::int32_t>(GetMessageTime());
  if (static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(g_lastActivation)) < 1000)
    return 0;
  g_lastActivation = now;
  if (w) m_previewPanel->LoadIntoPreview(*reinterpret_cast<const ListItemNotify*>(w));
  return 0;
}

LRESULT CVistrelDlg::OnListItemMenu(WPARAM w, LPARAM) {
  const auto* record = reinterpret_cast<const ListItemNotify*>(w);
  if (!record || !record->item_data) return 0;
  CMenu menu;
  if (!LoadProgramMenu(&menu, kMenuId, Context().ProgramFolder())) return 0;
  CMenu* popup = menu.GetSubMenu(kListMenu);
  if (!popup) return 0;
  LocalizeMenu(popup, Context().LangFilePath());
  POINT at{};
  GetCursorPos(&at);
  popup->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, this);
  Invalidate(FALSE);
  UpdateWindow();
  return 0;
}

void CVistrelDlg::OnListProperty() {
  CListItem* item = m_dropStrip.GetItem(m_dropStrip.GetSelected());
  if (!item || !item->m_data) return;
  CClipBase& clip = *item->m_data;
  if (clip.ShowProperty(0) != 1) return;
  if (vs::Bitmap picture = LibraryThumbnail(clip, Context().EffectLibrary()); !picture.IsNull()) item->m_picture = picture;
  item->m_text = DropStripCaption(clip.m_strName, clip.GetPlayLength().m_nTime);
  clip.m_strName2 = item->m_text;
  m_dropStrip.Invalidate(FALSE);
}

void CVistrelDlg::OnListDeleteClip() {
  CListItem* item = m_dropStrip.GetItem(m_dropStrip.GetSelected());
  if (!item) return;
  if (item->m_data) m_previewPanel->ResetIfPreviewing(item->m_data, item->m_data->m_nClipType);
  m_dropStrip.DeleteSelectedItem();
}

void CVistrelDlg::OnListDeleteAll() {
  const int kind = PreviewKind();
  const bool effect_shown = kind != PREVIEW_NONE && kind != PREVIEW_PROJECT && kind != PREVIEW_MOVIE &&
                            kind != PREVIEW_PHOTO && kind != PREVIEW_MUSIC;
  if (effect_shown) Player().Write(PLAYER_RESET);
  m_dropStrip.DeleteAllItems();
}

LRESULT CVistrelDlg::OnMediaClipDeleted(WPARAM type, LPARAM clip) {
  m_previewPanel->OnClipDeleted(reinterpret_cast<CClipBase*>(clip), static_cast<int>(type));
  return 0;
}

LRESULT CVistrelDlg::OnMediaClipsCleared(WPARAM type, LPARAM) {
  m_previewPanel->OnClipsCleared(static_cast<int>(type));
  return 0;
}

LRESULT CVistrelDlg::OnCutClipCreated(WPARAM w, LPARAM l) {
  auto* clip = reinterpret_cast<CClipBase*>(w);
  auto* source = reinterpret_cast<CClipBase*>(l);
  if (!clip) return 0;
  const int type = clip->m_nClipType;
  if (!source || (type != CLIP_TYPE_MOVIE && type != CLIP_TYPE_BGM)) {
    delete clip;
    return 0;
  }
  // The cut's list is brought forward: its tab is pressed.
  const int tab = MediaTab(type == CLIP_TYPE_MOVIE ? LOAD_MOVIE : LOAD_MUSIC);
  CKubTabCtrl& files = m_tabGroups[kGroupFile];
  if (tab >= 0 && files.CurrentTab() != tab) files.PressTab(CKubTabCtrl::kFirstTabId + tab);
  // The list owns the clip once it took it; a clip nobody took is deleted.
  if (!m_fileLists || !m_fileLists->AddCutClip(type, clip, source)) delete clip;
  if (m_nCurrentTabGroup != kGroupFile) ShowTabGroupChecked(kGroupFile);
  return 0;
}

LRESULT CVistrelDlg::OnPlayPosition(WPARAM position, LPARAM duration) {
  m_timelinePanel->AutoScrollToPlayPosition(static_cast<int>(position), static_cast<int>(duration));
  return 0;
}

vs::Bitmap CVistrelDlg::ProjectFrameWithout(const CClipBase& clip, SIZE size) {
  const std::int32_t start = clip.m_tmStart.m_nTime, end = start + clip.GetPlayLength().m_nTime;
  std::int32_t time = start;
  const CAppConfig* config = Context().Config();
  if (config && config->m_nPreviewKind == PREVIEW_PROJECT) {
    const std::int32_t shown = m_preview.Position();
    if (shown >= start && shown < end) time = shown;
  }
  return RenderTimelineStill(time, &clip, size.cx, size.cy);
}

LRESULT CVistrelDlg::OnPreviewFrameChanged(WPARAM, LPARAM) {
  // Only the whole project's frame is a background for the position editors
  // of the caption, balloon, action and shape pages: the one shown copies
  // the new frame, so what the user places lies over what the preview
  // shows. The page is found by what the tab shows, since tab positions
  // depend on the effects installed.
  const CAppConfig* config = Context().Config();
  if (!config || config->m_nPreviewKind != PREVIEW_PROJECT) return 0;
  if (m_nCurrentTabGroup != kGroupText && m_nCurrentTabGroup != kGroupImage) return 0;
  const CKubTabCtrl& tabs = m_tabGroups[m_nCurrentTabGroup];
  CWnd* shown = tabs.Page(tabs.CurrentTab());
  // The video window may not have drawn the new frame yet: it draws its
  // latest now, so that the copy holds it.
  if (CVideoWindow& video = m_preview.VideoWindow(); video.m_hWnd) {
    video.Invalidate(FALSE);
    video.UpdateWindow();
  }
  for (CEffectPickPage* page : std::initializer_list<CEffectPickPage*>{&m_pageTextBase, &m_pageTextBalloon,
                                                                      &m_pageTextAction, &m_pageImageShape})
    if (shown == page) page->CaptureBackground();
  return 0;
}

LRESULT CVistrelDlg::OnTimelineChanged(WPARAM time, LPARAM keep) {
  m_previewPanel->OnTimelineChanged(static_cast<int>(time), static_cast<int>(keep));
  return 0;
}

LRESULT CVistrelDlg::OnTimelineCursorMoved(WPARAM time, LPARAM message_time) {
  m_previewPanel->SeekTo(static_cast<int>(time), static_cast<LONG>(message_time));
  return 0;
}

LRESULT CVistrelDlg::OnTimelineSelectionChanged(WPARAM time, LPARAM mode) {
  m_previewPanel->SelectRange(static_cast<int>(time), static_cast<int>(mode));
  return 0;
}
