// The preview player panel: the engine's video window, the time display,
// the trim slider, six transport buttons, the volume popup and the
// publicity banner. It previews one list item or the whole project through
// its own engine client. Buttons and slider notices only write the player's
// pending command (the worker executes it, preview_player.h); loading an
// item and rebuilding the project preview act directly under the preview
// lock. The worker's display changes come back to the user-interface
// thread as posted tasks.
//
// While a movie or music file is shown, its marked range can be cut into a
// new clip, which goes to the main window (WM_CUT_CLIP_CREATED).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine_client/timeline_editor.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/kub_skin_vol_slider.h"
#include "ui/controls/slider_cut.h"
#include "ui/panels/preview/preview_player.h"
#include "ui/shell/media_view_place.h"
#include "ui/toolkit/skin_attrs.h"
#include "ui/toolkit/skin_face.h"
#include "win/video_window.h"

class CMediaView : public CMediaViewPlace, private PreviewDisplay, private PreviewTransport {
 public:
  // kTimeDisplay, kBottomStrip and kBannerFrame name no control: the parts
  // the panel paints.
  enum : UINT { kPlay = 1016, kStop = 1017, kPre = 1018, kNext = 519, kClip = 1020, kVolume = 1021,
                kTrim = 520, kVolumeSlider = 521, kVideo = 65535, kTimeDisplay = 1019, kBottomStrip = 1022,
                kBannerFrame = 1023 };

  CMediaView();
  ~CMediaView() override;
  // Creates the panel at rect of the parent, its controls where its layout
  // places them, and the worker.
  BOOL CreatePanel(CWnd* parent, UINT id, const RECT& rect);

  // Previews one list item (group: its file row's clip); true when shown.
  bool LoadIntoPreview(CClipBase* clip, CClipBase* group);
  // A list's record: the item, under its group's clip in the two-level list.
  bool LoadIntoPreview(const ListItemNotify& record) override {
    return LoadIntoPreview(record.item_data, record.group_data ? record.group_data : record.item_data);
  }
  // Rebuilds the project preview at a position (keep 1: where it stands);
  // false when there is nothing to preview.
  bool OnTimelineChanged(int position, int keep) override;
  bool SeekTo(int ms, LONG message_time = 0) override;
  bool SelectRange(int ms, int mode) override;
  // Resets when the shown item goes away; true when it did.
  bool OnClipDeleted(CClipBase* clip, int clipType) override;
  bool OnClipsCleared(int clipType) override;
  bool ResetIfPreviewing(CClipBase* clip, int clipType) override;
  // The cut command and the marks at the current position.
  void CutRangeToClip();
  void SetCutStartAtPosition() { SetCutMarkAtPosition(0); }
  void SetCutEndAtPosition() { SetCutMarkAtPosition(1); }

  PreviewCommands& Commands() { return m_commands; }
  CPreviewPlayer& Player() { return *m_player; }
  CTimelineEditor& Engine() { return m_engine; }
  CSliderCut& TrimSlider() { return m_trim; }
  CKubSkinVolSlider& VolumeSlider() { return m_volumeSlider; }
  CKubSkinBtn& Button(UINT id);
  CVideoWindow& VideoWindow() { return m_video; }
  std::int32_t Position();
  std::int32_t Duration();
  std::int32_t CutStart() const { return m_nCutStart; }
  std::int32_t CutEnd() const { return m_nCutEnd; }
  int Volume() const { return m_nVolume; }
  int Muted() const { return m_nMute; }
  // The time display's text, "HH:MM:SS.hh / HH:MM:SS.hh".
  static std::string TimeText(std::int32_t position, std::int32_t duration);
  // The time display's place, as the layout gives it.
  const RECT& TimeRect() const { return m_timeRect; }
  // Calls glyph(image, x) for each glyph of the time text, placed by the
  // width w of digit 0 from the pen's start x.
  static void ForEachTimeGlyph(const std::string& text, int x, int w, const std::function<void(int, int)>& glyph);
  // The play button's image file ("...play.kub" or "...pause.kub").
  const std::string& PlayImage() const { return m_strPlayImage; }

  // A list item dragged onto the panel or one of its controls is shown.
  BOOL PreTranslateMessage(MSG* msg) override;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CMediaView>& Map();

 private:
  void SetupButtons();
  // The sliders at their places, with their pictures (the layout's
  // EXT_CONTROL_IMAGE entries by Cid).
  void CreateSliders(const RECT& trim, const RECT& volume, const std::map<int, SkinAttrs>& pictures);
  void OnPaint(CDC& dc);
  void OnDestroy();
  void OnPlayButton();
  void OnStopButton() { m_commands.Write(PLAYER_STOP); }
  void OnPreButton() { m_commands.Write(PLAYER_PREVIOUS); }
  void OnNextButton() { m_commands.Write(PLAYER_NEXT); }
  void OnVolumeButton() { m_volumeSlider.TogglePopup(); }
  LRESULT OnTrimChanging(WPARAM, LPARAM);
  LRESULT OnTrimChanged(WPARAM, LPARAM);
  LRESULT OnMarkChanged(WPARAM, LPARAM);
  LRESULT OnSetStart(WPARAM, LPARAM);
  LRESULT OnSetEnd(WPARAM, LPARAM);
  LRESULT OnVolumeChanging(WPARAM, LPARAM);
  LRESULT OnMute(WPARAM, LPARAM);
  // Seeks (paused or going on) to a value of the trim slider and shows it.
  void SeekFromSlider(int command, std::int32_t value);
  // The hot keys' marks (only while cutting is possible).
  void SetCutMarkAtPosition(int mark);
  // Cut start (0) or end (1) := in-point + the position; moveMark: the
  // slider's mark goes there too (its menu already put it there).
  void SetCutMark(int mark, bool moveMark);
  void SetPlayImage(bool pause);
  void SetVolumeImage();
  void InvalidateTime();
  // The video window shows nothing (black) until the engine presents again.
  void ClearPicture();
  // WM_PLAY_POSITION with the project's position and length, to the main window.
  void ReportProjectPosition();
  std::int32_t& Kind();
  // Whether the preview shows a media file of the clip type's list.
  bool ShowsMediaOf(int clipType);
  // The preview kind of a list item's clip; -1 for none.
  static int KindOf(const CClipBase& clip);

  // PreviewDisplay: from the worker, handed to the user-interface thread.
  void ShowPosition(std::int32_t position, std::int32_t duration, bool report) override;
  void ShowPauseImage(bool pause) override;
  void FrameChanged() override;
  void Cleared() override;
  void OnUiThread(std::function<void(CMediaView&)> fn);
  // PreviewTransport: the engine client.
  int Run() override { return m_engine.Run(); }
  int Pause() override { return m_engine.Pause(); }
  int Stop() override { return m_engine.Stop(); }
  int Seek(std::int32_t p, std::int32_t stop) override;
  std::int32_t GetPosition() override { return m_engine.GetPosition(); }
  std::int32_t GetDuration() override { return m_engine.GetDuration(); }
  int Close() override { return m_engine.Close(); }

  CTimelineEditor m_engine;
  CVideoWindow m_video;
  // Where the time text's pen starts: 6 pixels left of the display's place,
  // so that the first digit, one advance on, lands inside it.
  int TimePen() const { return m_timeRect.left - 6; }

  SkinFace m_bottom, m_digits;
  RECT m_timeRect{}, m_bottomRect{}, m_bannerFrame{};
  // The play and volume buttons' pictures: [0] off, [1] on (playing, muted).
  std::string m_playPictures[2], m_volumePictures[2];
  CSliderCut m_trim;
  CKubSkinVolSlider m_volumeSlider;
  CKubSkinBtn m_btnPlay, m_btnStop, m_btnPre, m_btnNext, m_btnClip, m_btnVolume;
  PreviewCommands m_commands;
  std::int32_t m_nOwnKind = -1;
  std::int32_t m_nOwnMoveUnit = 10000;
  std::unique_ptr<CPreviewPlayer> m_player;
  std::int32_t m_nCutStart = 0, m_nCutEnd = 0;
  int m_nVolume = 100;
  int m_nMute = 0;
  std::string m_strPlayImage;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  // How many frames the video window had when the worker last sought: the
  // frame-changed news waits for the one after.
  std::atomic<std::uint64_t> m_presentedAtSeek{0};
};
