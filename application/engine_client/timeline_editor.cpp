/*
 * Drives the engine's two players, the assembled timeline and the single-file preview, through one
 * set of transport calls. m_nPlayerMode records which of them is active, and seeking, reading,
 * volume and run, pause or stop are sent to the matching engine methods. A build or an item
 * preview first clears the engine, then adds its sources, and finally calls SetupOutput to turn
 * them into a preview or an encode. Closing puts the mode in a state where those transport calls
 * do nothing and answer 0.
 */
#include "engine_client/timeline_editor.h"

#include <chrono>

#include "com/bstr.h"
#include "engine_client/engine_notices.h"
#include "engine_client/engine_objects.h"
#include "engine_client/media_info.h"

using engine_client::ShowNotice;

// A 1920x1080 picture in a 640x480 window compares 921600 with 691200, so it is the wider one: it
// gets the full width, height 360 and a top offset of 60. The products are 64 bit so that large
// sizes cannot overflow. A size that is not positive yields the whole window.
CTimelineEditor::PicturePlace CTimelineEditor::FitPicture(int pictureWidth, int pictureHeight, int width, int height) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0) return {0, 0, width, height};
  // The whole height, or the whole width when the picture is wider than the
  // window; the other side rounded, the picture centred between black bars.
  const std::int64_t across = std::int64_t{pictureWidth} * height, down = std::int64_t{pictureHeight} * width;
  if (across <= down) {
    const int w = static_cast<int>((across + pictureHeight / 2) / pictureHeight);
    return {(width - w) / 2, 0, w, height};
  }
  const int h = static_cast<int>((down + pictureWidth / 2) / pictureWidth);
  return {0, (height - h) / 2, width, h};
}

// If the picture's size cannot be read, the whole window is used and the picture may be distorted.
CTimelineEditor::PicturePlace CTimelineEditor::FitPicture(const std::string& path, int width, int height) {
  int w = 0, h = 0;
  if (!CMediaInfo::PictureSize(path, &w, &h)) return {0, 0, width, height};
  return FitPicture(w, h, width, height);
}

// A failed creation is reported by a notice, not an exception, so the object can exist without an
// engine.
CTimelineEditor::CTimelineEditor()
    : CTimelineEditor(engine_client::CreateEngineObject<ITimelineEditor>(engine_client::kTimelineEditorProgId)) {
  if (!m_pEngine) ShowNotice(engine_client::kEngineCreateFailed);
}

// Also takes a ready engine from the caller. Seeding from the clock makes the drawn samples differ
// between runs.
CTimelineEditor::CTimelineEditor(ComPtr<ITimelineEditor> engine)
    : m_pEngine(std::move(engine)),
      // Sample pictures of item previews are drawn from this generator.
      m_random(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())) {}

// Without an engine there is nothing to release. The answers are ignored, since a destructor has
// no one to report them to.
CTimelineEditor::~CTimelineEditor() {
  if (!m_pEngine) return;
  INT done = 0;
  m_pEngine->pv_Close();
  m_pEngine->ReleaseTimeline(&done);
}

// The engine takes the window as a LONG. Windows keeps handles within 32 significant bits, so the
// narrowing is harmless in a 64-bit process.
LONG CTimelineEditor::VideoWindowHandle() const {
  return static_cast<LONG>(reinterpret_cast<std::uintptr_t>(m_hVideoWnd));
}

// Closes the single-file preview and empties the engine's timeline. The
// engine tears its graphs down before these calls return, so no pause for
// them to settle follows.
bool CTimelineEditor::ClearEngine() {
  INT done = 0;
  // The calls run in this order and stop at the first failure, so InitSetting is reached only once
  // the old timeline is gone.
  return Call(&ITimelineEditor::pv_Close) && Call(&ITimelineEditor::DeleteTimelineParam, &done) &&
         Call(&ITimelineEditor::ReleaseTimeline, &done) && Call(&ITimelineEditor::InitSetting, &done);
}

void CTimelineEditor::ResetForTimeline() { ResetEngine(); }

// The mode, counters and notice flags are reset before the engine is called, so they are fresh
// even when clearing fails. Clearing the flags is what lets each build show its notices again.
bool CTimelineEditor::ResetEngine() {
  m_nPlayerMode = PLAYER_TIMELINE;
  m_nVideoSourceCount = m_nAudioSourceCount = m_nEffectCount = m_nTextOverlayCount = 0;
  m_bMissingEffectNoticed = m_bImageEffectNoticed = false;
  return ClearEngine();
}

// Answers 1 even if the engine could not be cleared; the mode is closed in either case.
int CTimelineEditor::Close() {
  m_nVideoSourceCount = m_nAudioSourceCount = m_nEffectCount = m_nTextOverlayCount = 0;
  ClearEngine();
  m_nPlayerMode = PLAYER_CLOSED;
  return 1;
}

// Must follow the adding of sources, because SetTimeline works on what has been added so far.
bool CTimelineEditor::SetupOutput() {
  INT done = 0;
  const int w = m_nOutputWidth, h = m_nOutputHeight;
  switch (m_nOutputKind) {
    case OUTPUT_PREVIEW:
    case OUTPUT_SILENT_PREVIEW: {
      if (!Call(&ITimelineEditor::put_PreviewMode, 1)) return false;
      // The silent follower also gets the engine's output settings: without
      // them the engine would build a group of zero frames per second.
      if (!Call(&ITimelineEditor::InitEncoding, vs::Bstr("").Get(), 30.0, w, h, 44100, 2, 16, 30, &done))
        return false;
      return Call(&ITimelineEditor::SetTimeline, &done) && Call(&ITimelineEditor::SetPreview, &done) &&
             Call(&ITimelineEditor::SetVideoWnd, VideoWindowHandle(), &done) &&
             Call(&ITimelineEditor::SetVidWndPosition, 0, 0, w, h, &done);
    }
    case OUTPUT_WMV:
    case OUTPUT_MP4: {
      const bool mp4 = m_nOutputKind == OUTPUT_MP4;
      if (!Call(&ITimelineEditor::put_PreviewMode, 0)) return false;
      // The rate setters' answers are not looked at: InitEncoding corrects
      // what the engine cannot take.
      Call(&ITimelineEditor::put_VideoKBitrate, m_nVideoKBitrate);
      Call(&ITimelineEditor::put_AudioKBitrate, m_nAudioKBitrate);
      Call(&ITimelineEditor::put_SecondsPerKeyframe, m_nKeyframeInterval);
      if (!Call(&ITimelineEditor::SetVideoEncoder, vs::Bstr(mp4 ? "H264" : "WMV2").Get(), &done) ||
          !Call(&ITimelineEditor::InitEncoding, vs::Bstr(m_strOutputPath).Get(), m_dFrameRate, w, h,
                m_nSamplesPerSec, m_nChannels, m_nBitsPerSample, 30, &done))
        return false;
      // The engine answers a graph or an output chain it could not build
      // with 0: the encode would run into no file.
      if (!Call(&ITimelineEditor::SetTimeline, &done) || done != 1) return false;
      return (mp4 ? Call(&ITimelineEditor::SetMP4Encoding, &done) : Call(&ITimelineEditor::SetWMVEncoding, &done)) &&
             done == 1;
    }
    default:
      return true;
  }
}

int CTimelineEditor::PreviewItem(CClipBase* clip) {
  if (!clip) return 0;
  if (clip->m_nClipType == CLIP_TYPE_MOVIE) {
    // The mode is set by hand and ClearEngine is called instead of ResetEngine, which would switch
    // the mode back to the timeline.
    m_nPlayerMode = PLAYER_FILE;
    if (!ClearEngine()) return 0;
    if (!Call(&ITimelineEditor::pv_Open, vs::Bstr(clip->m_strPath).Get(), VideoWindowHandle(), 0, 0)) return 0;
    // Kept for SetVolume, which scales by it. A movie opened this way has no volume effect to
    // carry the clip's own level.
    m_nSingleFileVolume = clip->GetVolume();
    const PicturePlace place = FitPicture(clip->m_strPath, m_nOutputWidth, m_nOutputHeight);
    return Call(&ITimelineEditor::pv_SetWndPosition, place.left, place.top, place.width, place.height) &&
                   Call(&ITimelineEditor::pv_SetPeriod, clip->m_tmIn.m_nTime, clip->m_tmOut.m_nTime)
               ? 1
               : 0;
  }
  if (!ResetEngine()) return 0;
  switch (clip->m_nClipType) {
    case CLIP_TYPE_PHOTO:
    case CLIP_TYPE_TITLE:
    case CLIP_TYPE_TRANS:
    case CLIP_TYPE_IMAGE:
    case CLIP_TYPE_TEXT:
    case CLIP_TYPE_BGM:
      // The output is set up only if the sample timeline was fully added.
      return AddSampleTimeline(*clip) && SetupOutput() ? 1 : 0;
    default:
      return 0;
  }
}

// The timeline is stopped before it is moved, and the engine's own answer is returned. A single
// file ignores stop and gives 0 even when the seek worked, so 0 is not proof of failure.
int CTimelineEditor::Seek(std::int32_t position, std::int32_t stop) {
  INT done = 0;
  switch (m_nPlayerMode) {
    case PLAYER_TIMELINE:
      return Call(&ITimelineEditor::Stop, &done) && Call(&ITimelineEditor::SetAbsolutePosition, position, stop, &done)
                 ? done
                 : 0;
    case PLAYER_FILE:
      Call(&ITimelineEditor::pv_SetPosition, position);
      return 0;
    default:
      return 0;
  }
}

// Takes one getter for each player and calls the one that fits the mode. A failed call and a
// closed player both read as 0, which callers cannot tell from a real 0.
std::int32_t CTimelineEditor::Read(HRESULT (ITimelineEditor::*timeline)(LONG*),
                                   HRESULT (ITimelineEditor::*file)(LONG*)) {
  LONG value = 0;
  if (m_nPlayerMode == PLAYER_TIMELINE) return Call(timeline, &value) ? value : 0;
  if (m_nPlayerMode == PLAYER_FILE) return Call(file, &value) ? value : 0;
  return 0;
}

std::int32_t CTimelineEditor::GetPosition() {
  return Read(&ITimelineEditor::get_CurrentPosition, &ITimelineEditor::pv_GetCurPosition);
}

// A single file's duration is the length of its play window.
std::int32_t CTimelineEditor::GetDuration() { return Read(&ITimelineEditor::get_Duration, &ITimelineEditor::pv_GetPeriod); }

std::int32_t CTimelineEditor::GetEngineStatus() {
  INT handled = 0;
  LONG status = 0;
  // Pending media events are handled before the state is read. If either call fails the answer is
  // -1, whatever the player mode.
  if (!Call(&ITimelineEditor::HandleMediaEvent, 0, &handled) || !Call(&ITimelineEditor::get_GraphState, &status)) return -1;
  return status;
}

void CTimelineEditor::SetVolume(std::int32_t volume) {
  switch (m_nPlayerMode) {
    case PLAYER_TIMELINE:
      Call(&ITimelineEditor::put_Volume, volume);
      break;
    case PLAYER_FILE:
      // The player's volume is scaled by the clip's own: a clip at 50 with the player at 80 gives
      // 40. The product is formed in 64 bits before the division. The timeline needs no such step,
      // as its clips carry volume effects.
      Call(&ITimelineEditor::pv_SetVolume,
           m_nSingleFileVolume == 0 ? 0 : static_cast<INT>(std::int64_t{m_nSingleFileVolume} * volume / 100));
      break;
    default:
      break;
  }
}

int CTimelineEditor::SetSoundOn(int mute) {
  LONG done = 0;
  // The argument is a mute flag, the reverse of the method's name: 0 turns the sound on, any other
  // value turns it off.
  const bool ok = mute == 0 ? Call(&ITimelineEditor::SoundOn, &done) : Call(&ITimelineEditor::SoundOff, &done);
  return ok ? done : 0;
}

// Run, Pause and Stop share this choice of player. Only the timeline returns the engine's answer,
// so a 0 in file mode says nothing about success.
int CTimelineEditor::Transport(HRESULT (ITimelineEditor::*timeline)(INT*), HRESULT (ITimelineEditor::*file)()) {
  INT done = 0;
  if (m_nPlayerMode == PLAYER_TIMELINE) return Call(timeline, &done) ? done : 0;
  // The single-file methods answer in their HRESULT only: the client reports 0.
  if (m_nPlayerMode == PLAYER_FILE) Call(file);
  return 0;
}

int CTimelineEditor::Run() { return Transport(&ITimelineEditor::Run, &ITimelineEditor::pv_Run); }
int CTimelineEditor::Pause() { return Transport(&ITimelineEditor::Pause, &ITimelineEditor::pv_Pause); }
int CTimelineEditor::Stop() { return Transport(&ITimelineEditor::Stop, &ITimelineEditor::pv_Stop); }
