/*
 * Runs the preview panel: it plays one item or the whole project, shows the time, and cuts a
 * marked range into a new clip. Buttons and sliders mostly do not drive the engine themselves but
 * write commands, which the player carries out in cycles on its worker. What the worker has to
 * show comes back through OnUiThread, which posts it to the window's thread. The player's clip,
 * position and duration, and the commands, are shared between both sides and guarded by
 * g_csPreview. Loading an item or rebuilding the project stops the engine first and then replaces
 * that shared state under the lock.
 */
#include "ui/shell/media_view.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "clips/clip_durations.h"
#include "config/app_config.h"
#include "engine_client/media_info.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/shell/main_messages.h"
#include "ui/toolkit/mem_dc.h"
#include "ui/toolkit/skin_layout.h"

namespace {

// The transport buttons, in set-up order.
constexpr UINT kButtons[] = {CMediaView::kPlay, CMediaView::kStop, CMediaView::kPre,
                             CMediaView::kNext, CMediaView::kClip, CMediaView::kVolume};

// Only movies and music can be cut; for other items the trim slider gets no cut marks and the cut
// button stays disabled.
bool CanCut(const CClipBase& clip) { return clip.m_nClipType == CLIP_TYPE_MOVIE || clip.m_nClipType == CLIP_TYPE_BGM; }

}  // namespace

CMediaView::CMediaView() = default;

CMediaView::~CMediaView() {
  *m_alive = false;
  // The player was given references to this view and its commands, so its worker has to end before
  // the members go. OnDestroy may have stopped it already; a second call must be harmless.
  if (m_player) m_player->StopWorker();
}

const vs::MessageMap<CMediaView>& CMediaView::Map() {
  static const vs::MessageMap<CMediaView> map{{
      vs::OnPaint<&CMediaView::OnPaint>(),
      vs::OnSignal<&CMediaView::OnDestroy>(WM_DESTROY),
      vs::OnCommand<&CMediaView::OnPlayButton>(kPlay),
      vs::OnCommand<&CMediaView::OnStopButton>(kStop),
      vs::OnCommand<&CMediaView::OnPreButton>(kPre),
      vs::OnCommand<&CMediaView::OnNextButton>(kNext),
      vs::OnCommand<&CMediaView::CutRangeToClip>(kClip),
      vs::OnCommand<&CMediaView::OnVolumeButton>(kVolume),
      vs::OnMessage<&CMediaView::OnTrimChanging>(WM_SLIDERCUT_POS_CHANGING),
      vs::OnMessage<&CMediaView::OnTrimChanging>(WM_SLIDER_POS_CHANGING),
      vs::OnMessage<&CMediaView::OnTrimChanged>(WM_SLIDERCUT_POS_CHANGED),
      vs::OnMessage<&CMediaView::OnMarkChanged>(WM_SLIDERCUT_MARK_CHANGED),
      vs::OnMessage<&CMediaView::OnSetStart>(WM_SLIDERCUT_SET_START),
      vs::OnMessage<&CMediaView::OnSetEnd>(WM_SLIDERCUT_SET_END),
      vs::OnMessage<&CMediaView::OnVolumeChanging>(WM_SKINSLIDER_POS_CHANGING),
      vs::OnMessage<&CMediaView::OnMute>(WM_VOLSLIDER_MUTE),
  }, &CPanelPlace::Map()};
  return map;
}

// Gives a reference, so an assignment such as Kind() = PREVIEW_PROJECT lands in the configuration
// when there is one, and in the view's own field otherwise.
std::int32_t& CMediaView::Kind() {
  CAppConfig* config = ContextOf(this).Config();
  return config ? config->m_nPreviewKind : m_nOwnKind;
}

BOOL CMediaView::CreatePanel(CWnd* parent, UINT id, const RECT& rect) {
  if (!CMediaViewPlace::CreatePanel(parent, id, rect)) return FALSE;
  CAppConfig* config = ContextOf(this).Config();
  PreviewTransport& transport = *this;
  PreviewDisplay& display = *this;
  m_player = std::make_unique<CPreviewPlayer>(m_commands, transport, display, Kind(),
                                              config ? config->m_nMoveUnit : m_nOwnMoveUnit);
  const AppContext& context = ContextOf(this);
  const std::map<int, SkinAttrs> buttons = GetSkinControlEntries(context, kLayout, "KUB_SKIN_BTN");
  // Index 0 holds the base picture, index 1 the "on" picture: pause for the play button, muted for
  // the volume button.
  for (int on : {0, 1}) {
    m_playPictures[on] = SkinEntryPath(buttons, kPlay, on ? "OnPath" : "BasePath");
    m_volumePictures[on] = SkinEntryPath(buttons, kVolume, on ? "OnPath" : "BasePath");
  }
  SetupButtons();
  const std::map<int, RECT> places = GetSkinControlPlaces(context, kLayout);
  // A control the skin does not place gets an empty rectangle, not an error.
  auto place = [&](UINT control) {
    const auto at = places.find(static_cast<int>(control));
    return at == places.end() ? RECT{} : at->second;
  };
  m_timeRect = place(kTimeDisplay);
  m_bottomRect = place(kBottomStrip);
  m_bannerFrame = place(kBannerFrame);
  const std::map<int, SkinAttrs> painted = GetSkinControlEntries(context, kLayout, "EXT_DRAW_POSITION");
  m_bottom.Load(SkinEntryPath(painted, kBottomStrip, "BasePath"));
  m_digits.Load(SkinEntryPath(painted, kTimeDisplay, "BasePath"));
  CreateSliders(place(kTrim), place(kVolumeSlider), GetSkinControlEntries(context, kLayout, "EXT_CONTROL_IMAGE"));
  m_video.Create(place(kVideo), this, kVideo);
  LoadSkinControls(this, kLayout);
  m_engine.m_nOutputKind = OUTPUT_PREVIEW;
  // The video window must exist by now, as the engine is given its handle.
  m_engine.m_hVideoWnd = m_video.m_hWnd;
  m_engine.m_nOutputWidth = 360;
  m_engine.m_nOutputHeight = 270;
  // Last on purpose: the worker may use the engine and the controls from its first cycle, so all
  // of them are set up before it starts.
  m_player->StartWorker();
  return TRUE;
}

CKubSkinBtn& CMediaView::Button(UINT id) {
  switch (id) {
    case kStop: return m_btnStop;
    case kPre: return m_btnPre;
    case kNext: return m_btnNext;
    case kClip: return m_btnClip;
    case kVolume: return m_btnVolume;
    // An id not listed above gives the play button, so callers must pass one of the ids in
    // kButtons.
    default: return m_btnPlay;
  }
}

void CMediaView::SetupButtons() {
  for (UINT id : kButtons) Button(id).Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{0, 0, 24, 20}, this, id);
  m_strPlayImage = std::filesystem::path(m_playPictures[0]).filename().string();
  // Nothing is loaded yet; LoadIntoPreview enables the button when an item that can be cut
  // arrives.
  m_btnClip.EnableWindow(FALSE);
}

void CMediaView::CreateSliders(const RECT& trim, const RECT& volume, const std::map<int, SkinAttrs>& pictures) {
  if (m_trim.Create(trim, this)) {
    m_trim.SetChannelImage(SkinEntryPath(pictures, kTrim, "ChannelPath"));
    m_trim.SetCutImage(SkinEntryPath(pictures, kTrim, "CutPath"));
    m_trim.SetThumbImage(SkinEntryPath(pictures, kTrim, "ThumbPath"));
    m_trim.m_background = RGB(0x28, 0x28, 0x28);
    // The arguments are the length, whether there are cut marks, and the position: an empty slider
    // without marks.
    m_trim.SetRange(0, 0, 0);
    m_trim.RecalcLayout();
  }
  if (m_volumeSlider.Create(WS_CHILD, volume, this, kVolumeSlider)) {
    m_volumeSlider.m_transparent = TRUE;
    m_volumeSlider.SetRange(0, 100);
    m_volumeSlider.SetChannelImage(SkinEntryPath(pictures, kVolumeSlider, "ChannelPath"));
    m_volumeSlider.m_insetLeft = 0, m_volumeSlider.m_insetTop = 11;
    m_volumeSlider.m_insetRight = 0, m_volumeSlider.m_insetBottom = 19;
    const auto volumePictures = pictures.find(static_cast<int>(kVolumeSlider));
    m_volumeSlider.SetMuteImage(SkinEntryPath(pictures, kVolumeSlider, "MutePath"),
                                volumePictures == pictures.end() ? POINT{} : volumePictures->second.Pair("MutePoint"));
    m_volumeSlider.SizeToImage();
    m_volumeSlider.SetPos(m_nVolume);
  }
}

void CMediaView::OnDestroy() {
  // The worker ends before the windows it reports to go.
  *m_alive = false;
  if (m_player) m_player->StopWorker();
  Default();
}

// --- Painting --------------------------------------------------------------

std::string CMediaView::TimeText(std::int32_t position, std::int32_t duration) {
  // Time is in milliseconds, shown to the hundredth: 3723450 gives 01:02:03.45. A negative time
  // shows as zero, and the fixed field widths keep the number of characters the same for every
  // time.
  auto one = [](std::int32_t t) {
    // Two hour digits: a longer time shows as the most they hold.
    const std::uint32_t u = static_cast<std::uint32_t>(std::clamp(t, 0, 100 * 3600000 - 10));
    char s[32];
    std::snprintf(s, sizeof s, "%02u:%02u:%02u.%02u", u / 3600000, u / 60000 % 60, u / 1000 % 60, u / 10 % 100);
    return std::string(s);
  };
  return one(position) + " / " + one(duration);
}

void CMediaView::OnPaint(CDC& paint) {
  RECT client;
  GetClientRect(&client);
  CMemDC dc(&paint, client);
  dc.FillSolidRect(0, 0, RectWidth(client), RectHeight(client), RGB(1, 1, 1));
  // Painted from back to front: the strip goes over the plain background, then the frame and the
  // time over both.
  m_bottom.StretchImage(dc, 0, m_bottomRect, m_bottom.ImageSize());
  // The banner's frame: dark top and left, light bottom and right.
  const RECT& f = m_bannerFrame;
  dc.FillSolidRect(f.left, f.top, RectWidth(f), 1, RGB(0, 0, 0));
  dc.FillSolidRect(f.left, f.top, 1, RectHeight(f), RGB(0, 0, 0));
  dc.FillSolidRect(f.left, f.bottom - 1, RectWidth(f), 1, RGB(0x51, 0x51, 0x55));
  dc.FillSolidRect(f.right - 1, f.top, 1, RectHeight(f), RGB(0x51, 0x51, 0x55));
  // The time: each glyph placed by the width w of digit 0.
  if (m_digits.Loaded())
    ForEachTimeGlyph(TimeText(Position(), Duration()), TimePen(), m_digits.ImageSize().cx,
                     [&](int image, int x) { m_digits.DrawImage(dc, image, x, m_timeRect.top, true); });
  dc.Flush();
}

// x is a running pen that each glyph moves on; digits are drawn after the move, the signs before
// it. With w = 10 and x = 0, "12:3" puts 1 at 11, 2 at 22, the colon at 31 (the pen is then at 29)
// and 3 at 40. A blank draws nothing and takes no room, as the slash brings its own margins.
// Images 0 to 9 are the digits, 10 the colon, 11 the point and 12 the slash.
void CMediaView::ForEachTimeGlyph(const std::string& text, int x, int w, const std::function<void(int, int)>& glyph) {
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      x = x + w + 1;
      glyph(ch - '0', x);
    } else if (ch == ':' || ch == '.') {
      glyph(ch == ':' ? 10 : 11, x + w - 1);
      x += w - 3;
    } else if (ch == '/') {
      glyph(12, x + w + 3);
      x += w + 5;
    }
  }
}

void CMediaView::InvalidateTime() {
  // The display's place, stretched to where the skin's glyphs end: wider
  // digits would otherwise leave the length's last digits as they were
  // when another item comes into the preview.
  RECT r = m_timeRect;
  if (m_digits.Loaded()) {
    const SIZE zero = m_digits.ImageSize();
    // Zeros serve to measure any time: each text has the same layout and each digit moves the pen
    // equally far, whatever its value. The player's numbers are not needed, so neither is the
    // lock.
    ForEachTimeGlyph(TimeText(0, 0), TimePen(), zero.cx, [&](int image, int x) {
      const vs::Bitmap& g = m_digits.Image(image);
      // A glyph without a picture of its own counts as wide as digit 0.
      r.right = std::max<LONG>(r.right, x + (g.IsNull() ? zero.cx : g.Width()));
    });
    r.bottom = std::max<LONG>(r.bottom, m_timeRect.top + zero.cy);
  }
  InvalidateRect(&r, FALSE);
}

std::int32_t CMediaView::Position() {
  // The worker shares these numbers, so they are read under the lock; before the player exists the
  // answer is 0.
  std::lock_guard lock(PreviewCommands::g_csPreview);
  return m_player ? m_player->m_nPosition : 0;
}

std::int32_t CMediaView::Duration() {
  std::lock_guard lock(PreviewCommands::g_csPreview);
  return m_player ? m_player->m_nDuration : 0;
}

void CMediaView::SetPlayImage(bool pause) {
  const std::string& picture = m_playPictures[pause ? 1 : 0];
  m_strPlayImage = std::filesystem::path(picture).filename().string();
  m_btnPlay.SetImage(picture);
  m_btnPlay.Invalidate();
}

void CMediaView::SetVolumeImage() {
  m_btnVolume.SetImage(m_volumePictures[m_nMute ? 1 : 0]);
  m_btnVolume.Invalidate();
}

// --- What the worker shows ---------------------------------------------------

void CMediaView::OnUiThread(std::function<void(CMediaView&)> fn) {
  // A weak pointer, because the task may run after the view is gone. The checks below go from the
  // outside in: first that the flag still exists, then that it is true, and only then is m_hWnd, a
  // member of the view, touched. This holds because the view is also destroyed on the
  // user-interface thread, so it cannot vanish between check and call.
  std::weak_ptr<bool> alive = m_alive;
  vs::PostThreadTask([this, alive, fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a && m_hWnd) fn(*this);
  });
}

void CMediaView::ShowPosition(std::int32_t position, std::int32_t duration, bool report) {
  // The numbers travel by value for the slider and the parent. The time display is only
  // invalidated here, and reads the player's position when it is painted.
  OnUiThread([position, duration, report](CMediaView& v) {
    v.InvalidateTime();
    v.m_trim.SetPos(position);
    if (report) v.GetParent()->PostMessage(WM_PLAY_POSITION, position, duration);
  });
}

void CMediaView::ShowPauseImage(bool pause) {
  OnUiThread([pause](CMediaView& v) { v.SetPlayImage(pause); });
}

int CMediaView::Seek(std::int32_t p, std::int32_t stop) {
  // Noted before the engine is called: a frame presented while Seek still runs would otherwise be
  // missed, and FrameChanged would wait for one more. With 7 frames presented before the seek,
  // FrameChanged waits for the 8th.
  m_presentedAtSeek = m_video.Surface()->PresentedCount();
  return m_engine.Seek(p, stop);
}

void CMediaView::FrameChanged() {
  // The engine presents the sought frame on its own thread after the seek
  // returned; the news waits for it (a bounded wait: a stopped graph may
  // present nothing), so that a copy of the video area made on the news
  // holds the new frame.
  constexpr int kFrameWaitMs = 2000;
  m_video.Surface()->WaitForCount(m_presentedAtSeek + 1, kFrameWaitMs);
  OnUiThread([](CMediaView& v) { v.GetParent()->PostMessage(WM_PREVIEW_FRAME_CHANGED, 0, 0); });
}

void CMediaView::Cleared() {
  OnUiThread([](CMediaView& v) {
    v.m_trim.SetRange(0, 0, 0);
    v.m_btnClip.EnableWindow(FALSE);
    v.ClearPicture();
    v.Invalidate(FALSE);
  });
}

void CMediaView::ClearPicture() {
  // The engine let go of what it showed; its last frame must not stay.
  m_video.Surface()->Clear();
  if (m_video.m_hWnd) m_video.Invalidate(FALSE);
}

void CMediaView::ReportProjectPosition() {
  // The detailed timeline's cursor goes where the preview now stands, also
  // after edits made elsewhere (the storyboard's).
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_PLAY_POSITION, m_player->m_nPosition, m_player->m_nDuration);
}

// --- Commands and notices ------------------------------------------------------

void CMediaView::OnPlayButton() {
  // The lock spans both the look at the play state and the command chosen from it, so the state
  // cannot change in between.
  std::lock_guard lock(PreviewCommands::g_csPreview);
  m_commands.Write(m_commands.PlayState() == PLAYER_STATE_PLAYING ? PLAYER_PAUSE : PLAYER_PLAY);
}

void CMediaView::SeekFromSlider(int command, std::int32_t value) {
  {
    std::lock_guard lock(PreviewCommands::g_csPreview);
    m_commands.WriteSeek(command, value);
    // The position is set at once, ahead of the engine, so that the time display and the cut marks
    // follow the thumb and not the slower seek.
    m_player->m_nPosition = value;
  }
  InvalidateTime();
  // Only a project position is passed on to the timeline; a position within a single item has no
  // place there. Duration takes the lock itself, after the block above has let go of it.
  if (Kind() == PREVIEW_PROJECT) GetParent()->PostMessage(WM_PLAY_POSITION, value, Duration());
}

LRESULT CMediaView::OnTrimChanging(WPARAM w, LPARAM l) {
  // While the thumb is dragged the seeks are paused ones; the final notice, in OnTrimChanged,
  // sends a plain PLAYER_SEEK. Here w is the control's id and l the position.
  if (w == kTrim) SeekFromSlider(PLAYER_SEEK_PAUSED, static_cast<std::int32_t>(l));
  return 0;
}

LRESULT CMediaView::OnTrimChanged(WPARAM w, LPARAM l) {
  if (w == kTrim) SeekFromSlider(PLAYER_SEEK, static_cast<std::int32_t>(l));
  return 0;
}

LRESULT CMediaView::OnMarkChanged(WPARAM w, LPARAM l) {
  const std::int32_t value = static_cast<std::int32_t>(l);
  SeekFromSlider(PLAYER_SEEK, value);
  // The mark's own value: the engine has not reached the seek target yet.
  std::lock_guard lock(PreviewCommands::g_csPreview);
  const CClipBase* clip = m_player->m_pClip;
  const std::int32_t in = clip ? clip->m_tmIn.m_nTime : 0;
  // Here w is the number of the mark, not a control id. The slider counts from the item's in point
  // while the cut range is in source time: with an in point of 5000, a mark at 2000 becomes 7000.
  // The start may come out behind the end; CutRangeToClip sorts them.
  if (w == 0) m_nCutStart = in + value;
  if (w == 1) m_nCutEnd = in + value;
  return 0;
}

LRESULT CMediaView::OnSetStart(WPARAM, LPARAM) {
  SetCutMark(0, false);
  return 0;
}

LRESULT CMediaView::OnSetEnd(WPARAM, LPARAM) {
  SetCutMark(1, false);
  return 0;
}

void CMediaView::SetCutMarkAtPosition(int mark) {
  // The button's state doubles as the test that the item can be cut: it is enabled only for movies
  // and music.
  if (m_btnClip.IsWindowEnabled()) SetCutMark(mark, true);
}

void CMediaView::SetCutMark(int mark, bool moveMark) {
  std::lock_guard lock(PreviewCommands::g_csPreview);
  const CClipBase* clip = m_player->m_pClip;
  const std::int32_t in = clip ? clip->m_tmIn.m_nTime : 0;
  // The position shown is the thumb's: the engine may not have reached it.
  const std::int32_t position = m_player->m_nPosition;
  // The slider's own notices pass false and leave the marks alone; a call from outside the slider
  // passes true, so that the mark jumps to the thumb.
  if (moveMark) m_trim.SetMarkPos(position, mark);
  (mark == 0 ? m_nCutStart : m_nCutEnd) = in + position;
}

LRESULT CMediaView::OnVolumeChanging(WPARAM w, LPARAM) {
  if (w != kVolumeSlider) return 0;
  std::lock_guard lock(PreviewCommands::g_csPreview);
  // Moving the volume slider ends muting. The mute state, the slider and the button's picture are
  // all reset before the new level is applied.
  if (m_nMute) {
    m_nMute = 0;
    m_engine.SetSoundOn(0);
    m_volumeSlider.SetMute(0);
    SetVolumeImage();
  }
  m_nVolume = m_volumeSlider.GetPos();
  m_engine.SetVolume(m_nVolume);
  return 0;
}

LRESULT CMediaView::OnMute(WPARAM w, LPARAM l) {
  if (w != kVolumeSlider) return 0;
  std::lock_guard lock(PreviewCommands::g_csPreview);
  // m_nVolume is left untouched while muted, so the old level can return: at 70, muting shows and
  // sets 0, and unmuting brings back 70.
  m_nMute = static_cast<int>(l);
  if (m_nMute == 1) {
    m_volumeSlider.SetPos(0);
    m_engine.SetVolume(0);
  } else if (m_nMute == 0) {
    m_volumeSlider.SetPos(m_nVolume);
    m_engine.SetVolume(m_nVolume);
  }
  m_engine.SetSoundOn(m_nMute);
  SetVolumeImage();
  return 0;
}

// --- What is previewed ----------------------------------------------------------

int CMediaView::KindOf(const CClipBase& clip) {
  // Each type with sub-kinds owns a run of preview kinds: text 3 to 7, images 8 to 11, a
  // transition 12, titles 13 and 14. An image of sub-kind 2 is therefore 10. A sub-kind outside
  // its run gives -1, so it cannot spill into the next type's numbers.
  const int sub = clip.m_nSubKind;
  switch (clip.m_nClipType) {
    case CLIP_TYPE_MOVIE: return PREVIEW_MOVIE;
    case CLIP_TYPE_PHOTO: return PREVIEW_PHOTO;
    case CLIP_TYPE_BGM: return PREVIEW_MUSIC;
    case CLIP_TYPE_TEXT: return sub >= 0 && sub <= 4 ? 3 + sub : -1;
    case CLIP_TYPE_IMAGE: return sub >= 0 && sub <= 3 ? 8 + sub : -1;
    case CLIP_TYPE_TRANS: return sub == 0 ? 12 : -1;
    case CLIP_TYPE_TITLE: return sub == 0 || sub == 1 ? 13 + sub : -1;
    default: return -1;
  }
}

bool CMediaView::LoadIntoPreview(CClipBase* clip, CClipBase* group) {
  if (!clip || !m_player) return false;
  // The cut range starts as the whole item, in source time, until a mark is moved.
  m_nCutStart = clip->m_tmIn.m_nTime;
  m_nCutEnd = clip->m_tmOut.m_nTime;
  std::lock_guard lock(PreviewCommands::g_csPreview);
  m_engine.Stop();
  m_engine.PreviewItem(clip);
  // The level and the mute state are applied again for each item, so a muted preview stays silent
  // when another item is loaded.
  m_engine.SetVolume(m_nMute ? 0 : m_nVolume);
  m_engine.SetSoundOn(m_nMute);
  // Both pointers are borrowed. Whoever deletes one of these clips must call OnClipDeleted first,
  // so that the player lets go of it.
  m_player->m_pClip = clip;
  m_player->m_pGroupClip = group;
  m_player->m_nDuration = m_engine.GetDuration();
  m_player->m_nPosition = 0;
  // A clip without a preview kind of its own (-1) leaves the stored kind as it was.
  if (const int kind = KindOf(*clip); kind >= 0) Kind() = kind;
  const bool cut = CanCut(*clip);
  m_trim.SetRange(m_player->m_nDuration, cut ? 1 : 0, 0);
  m_btnClip.EnableWindow(cut ? TRUE : FALSE);
  // Stopped, with play pending: the item starts within one cycle.
  m_commands.SetPlayState(PLAYER_STATE_STOPPED);
  m_commands.Write(PLAYER_PLAY);
  InvalidateTime();
  return true;
}

bool CMediaView::OnTimelineChanged(int p, int keep) {
  if (!m_player) return false;
  std::lock_guard lock(PreviewCommands::g_csPreview);
  m_engine.Stop();
  m_btnClip.EnableWindow(FALSE);
  m_player->m_pClip = m_player->m_pGroupClip = nullptr;
  // Commands still waiting were meant for what was shown before and must not run on the rebuilt
  // project.
  m_commands.Clear();
  // Read before BuildTimeline, while the engine still holds the old timeline; the p passed in is
  // then ignored.
  if (keep == 1) p = m_engine.GetPosition();
  Kind() = PREVIEW_PROJECT;
  if (!m_engine.BuildTimeline()) {
    // With nothing to build, the preview is emptied and the timeline is still told, with position
    // and length 0. The kind stays PREVIEW_PROJECT.
    m_player->m_nDuration = m_player->m_nPosition = 0;
    m_trim.SetPos(0);
    m_trim.SetRange(0, 0, 0);
    ClearPicture();
    Invalidate(FALSE);
    ReportProjectPosition();
    return false;
  }
  // The slider stands at 0 while muted, so taking the level from it keeps the sound off; m_nVolume
  // would bring it back. That field serves only when there is no slider window.
  m_engine.SetVolume(m_volumeSlider.m_hWnd ? m_volumeSlider.GetPos() : m_nVolume);
  const std::int32_t d = m_engine.GetDuration();
  m_player->m_nDuration = d;
  m_player->m_nPosition = p;
  m_trim.SetRange(d, 0, p);
  if (p != 0) {
    m_engine.Stop();
    m_engine.Seek(p, d);
  }
  // Cued paused, the engine shows the edited project's frame at p at once;
  // otherwise the video window would keep the frame from before the edit
  // until the user plays or seeks.
  m_engine.Pause();
  SetPlayImage(false);
  Invalidate(FALSE);
  ReportProjectPosition();
  return true;
}

bool CMediaView::SeekTo(int ms, LONG) {
  if (Duration() <= 0) return false;
  // The request comes from outside the slider, so the thumb has to be moved as well, on the next
  // line. The message time is not used.
  SeekFromSlider(PLAYER_SEEK_PAUSED, ms);
  m_trim.SetPos(ms);
  return true;
}

bool CMediaView::SelectRange(int ms, int mode) {
  if (Duration() <= 0) return false;
  {
    std::lock_guard lock(PreviewCommands::g_csPreview);
    // Modes 2, 3 and 4 set the play state before the seek is written, under the same lock, so the
    // worker meets both together. Any other mode keeps the present state. Unlike SeekFromSlider,
    // this does not report the position to the parent.
    if (mode == 2) m_commands.SetPlayState(PLAYER_STATE_PLAYING);
    if (mode == 3) m_commands.SetPlayState(PLAYER_STATE_PAUSED);
    if (mode == 4) m_commands.SetPlayState(PLAYER_STATE_STOPPED);
    m_commands.WriteSeek(PLAYER_SEEK, ms);
    m_player->m_nPosition = ms;
  }
  m_trim.SetPos(ms);
  InvalidateTime();
  return true;
}

bool CMediaView::ShowsMediaOf(int clipType) {
  const int kind = Kind();
  // Types other than these three get -2, which equals none of the kinds LoadIntoPreview stores, as
  // those are 0 or more.
  const int typeKind = clipType == CLIP_TYPE_MOVIE   ? PREVIEW_MOVIE
                       : clipType == CLIP_TYPE_PHOTO ? PREVIEW_PHOTO
                       : clipType == CLIP_TYPE_BGM   ? PREVIEW_MUSIC
                                                     : -2;
  return kind != PREVIEW_NONE && kind != PREVIEW_PROJECT && typeKind == kind;
}

bool CMediaView::OnClipDeleted(CClipBase* clip, int clipType) {
  if (!clip || !m_player) return false;
  std::lock_guard lock(PreviewCommands::g_csPreview);
  // Losing the group ends the preview just as losing the clip does, since the player holds
  // pointers to both.
  if (!ShowsMediaOf(clipType) || (clip != m_player->m_pClip && clip != m_player->m_pGroupClip)) return false;
  // Reset now, not a cycle later: the clip goes as soon as this returns.
  m_commands.Write(PLAYER_RESET);
  // Runs the reset on the calling thread, so the player's pointers are dealt with before the
  // caller frees the clip.
  m_player->RunCycle();
  return true;
}

bool CMediaView::OnClipsCleared(int clipType) {
  if (!m_player) return false;
  std::lock_guard lock(PreviewCommands::g_csPreview);
  // No pointers are compared: when a whole list goes, the kind alone tells whether the previewed
  // item was in it.
  if (!ShowsMediaOf(clipType)) return false;
  m_commands.Write(PLAYER_RESET);
  m_player->RunCycle();
  return true;
}

bool CMediaView::ResetIfPreviewing(CClipBase* clip, int) {
  if (!clip || !m_player) return false;
  std::lock_guard lock(PreviewCommands::g_csPreview);
  const int kind = Kind();
  // Goes by kind, not by pointer: previewing one movie, a call with a different movie resets too.
  // The reset waits for the worker's next cycle, as no cycle is run here.
  if (kind == PREVIEW_NONE || kind == PREVIEW_PROJECT || KindOf(*clip) != kind) return false;
  m_commands.Write(PLAYER_RESET);
  return true;
}

BOOL CMediaView::PreTranslateMessage(MSG* msg) {
  // The drop is caught before dispatch and goes no further, even when it carries no record. The
  // record is read through the pointer in wParam, so it must still be alive at this point.
  if (msg->message != WM_LIST_ITEM_DROPPED) return CMediaViewPlace::PreTranslateMessage(msg);
  if (msg->wParam) LoadIntoPreview(*reinterpret_cast<const ListItemNotify*>(msg->wParam));
  return TRUE;
}

// --- Cutting -----------------------------------------------------------------------

void CMediaView::CutRangeToClip() {
  // Marks dragged past each other are shown the right way round again.
  std::int64_t a = 0, b = 0;
  const int marks = m_trim.m_hWnd ? m_trim.GetCutRange(&a, &b) : 0;
  // Only when no mark is being dragged, so that a mark is not pulled from under the mouse. A start
  // mark at 8000 and an end mark at 3000 are set to 3000 and 8000.
  if (marks && m_trim.Dragged() < 0 && m_trim.ItemX(CSliderCut::kStartMark) > m_trim.ItemX(CSliderCut::kEndMark)) {
    m_trim.SetMarkPos(std::min(a, b), 0);
    m_trim.SetMarkPos(std::max(a, b), 1);
  }
  CClipBase* clip;
  CClipBase* group;
  {
    // The lock is held just long enough to copy the two pointers: the message box and the decoding
    // below can take long, and the worker must not wait for them.
    std::lock_guard lock(PreviewCommands::g_csPreview);
    clip = m_player ? m_player->m_pClip : nullptr;
    group = m_player ? m_player->m_pGroupClip : nullptr;
  }
  if (!clip || !group || !marks) return;
  // The stored range is sorted separately from the slider's marks, because it is in source time
  // and they are not.
  const std::int32_t start = std::min(m_nCutStart, m_nCutEnd), end = std::max(m_nCutStart, m_nCutEnd);
  const std::int32_t minimum = CurrentClipDurations().MinOf(clip->m_nClipType);
  if (minimum > end - start) {
    std::string text = ContextOf(this).LangText("pop_msg", "clip_minimum_cut_time");
    char seconds[32];
    // Whole seconds and hundredths by integer arithmetic: 1500 ms gives 1.50, from 1500 / 1000 = 1
    // and 1500 / 10 % 100 = 50.
    std::snprintf(seconds, sizeof seconds, "@@@%d.%02d", minimum / 1000, minimum / 10 % 100);
    if (auto at = text.find("@@@"); at != std::string::npos) text.replace(at, 3, seconds);
    CCommDefDlg(text, CCommDefDlg::kOkOnly, this).DoModal();
    return;
  }
  std::unique_ptr<CClipBase> cut(clip->Clone(clip->m_nClipType != CLIP_TYPE_MOVIE, false));
  if (!cut) return;
  cut->m_tmIn = start;
  cut->m_tmOut = end;
  if (clip->m_nClipType == CLIP_TYPE_MOVIE) {
    // A cut movie shows the picture at its own start, not the source's. If none can be decoded, no
    // clip is handed over and the copy is freed on return.
    ClipBitmapPtr thumbnail = CMediaInfo(cut->m_strPath).GetThumbnail(start);
    if (!thumbnail) return;
    cut->SetThumbnail(std::move(thumbnail));
  }
  // The main window takes the clip before the send returns.
  CWnd* main = GetParent();
  // Tested before release below: once released, the clip has no owner here, and with no window to
  // receive it, it would leak.
  if (!main) return;
  // Sent, not posted: ownership passes during the call, with the group telling the receiver which
  // source the clip belongs to.
  main->SendMessage(WM_CUT_CLIP_CREATED, reinterpret_cast<WPARAM>(cut.release()), reinterpret_cast<LPARAM>(group));
  m_nCutStart = start;
  m_nCutEnd = end;
}
