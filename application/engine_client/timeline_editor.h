// CTimelineEditor: the editor's client of one engine timeline object. It
// turns the open project (the clip general manager's arrays, the
// configuration's switches and logo, the effect library) into engine calls,
// sets the engine up to preview into a window or to encode a WMV or MP4 file,
// previews single list items, and drives the transport of what it loaded.
//
// Every engine call's HRESULT is tested (the three rate setters excepted): a
// failing call, or a missing engine object, ends the client operation there
// (0 for an operation with a result); the calls made before keep their
// effect. The client never blocks on playback: holders poll GetPosition
// against GetDuration. It has no lock; its holder serialises calls.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/types.h"
#include "clips/clip_base.h"
#include "com/ptr.h"
#include "engine_client/overlay_arguments.h"
#include "interfaces/timeline_editor.h"

// What SetupOutput prepares.
enum OutputKind : int {
  OUTPUT_NONE = -1,
  OUTPUT_PREVIEW = 0,         // into the video window, with sound
  OUTPUT_SILENT_PREVIEW = 1,  // into the video window, no movie sound or music
  OUTPUT_WMV = 2,
  OUTPUT_MP4 = 3,
};

// Which transport the client drives.
enum PlayerMode : int {
  PLAYER_CLOSED = 0,
  PLAYER_TIMELINE = 1,  // the whole-timeline methods
  PLAYER_FILE = 2,      // the single-file (pv_) methods
};

class CTimelineEditor {
 public:
  // Creates the engine object by ProgID; when that fails it shows the
  // engine notice and goes on without one.
  CTimelineEditor();
  // Uses the given engine object (a marshalled one, or a test's).
  explicit CTimelineEditor(ComPtr<ITimelineEditor> engine);
  virtual ~CTimelineEditor();
  CTimelineEditor(const CTimelineEditor&) = delete;
  CTimelineEditor& operator=(const CTimelineEditor&) = delete;

  bool HasEngine() const { return static_cast<bool>(m_pEngine); }

  void ResetForTimeline();
  // 1 built and set up, 0 nothing to play or a failed call.
  int BuildTimeline();
  // False when a call failed.
  bool SetupOutput();
  // 1 loaded, 0 not (null clip, logo, failed call). A movie keeps its
  // picture's shape in the output size, between black bars.
  int PreviewItem(CClipBase* clip);

  // Where a picture of that size goes in a window of that size: as large as
  // it fits with its shape kept, centred. The whole window when a size is
  // unknown (0).
  struct PicturePlace {
    int left, top, width, height;
    bool operator==(const PicturePlace&) const = default;
  };
  static PicturePlace FitPicture(int pictureWidth, int pictureHeight, int width, int height);
  // The same for a media file's picture, as the engine's analysis reads it.
  static PicturePlace FitPicture(const std::string& path, int width, int height);

  int Seek(std::int32_t position, std::int32_t stop);
  std::int32_t GetPosition();
  std::int32_t GetDuration();
  // The engine's status word after the events of its graph so far
  // (ENGINE_STATUS_COMPLETE, ENGINE_STATUS_ERROR_ABORT when a filter, such
  // as the file writer, failed, ...); -1 without an engine or on a failed call.
  std::int32_t GetEngineStatus();
  void SetVolume(std::int32_t volume);
  // Takes the mute flag: 0 sound on, anything else sound off.
  int SetSoundOn(int mute);
  int Run();
  int Pause();
  int Stop();
  // Always 1.
  int Close();

  // Output settings; the holders set them before a build.
  int m_nOutputKind = OUTPUT_NONE;
  HWND m_hVideoWnd = nullptr;
  int m_nOutputWidth = 0;
  int m_nOutputHeight = 0;
  std::string m_strOutputPath;
  // A caption the build passes over (a still drawn for the dialog that
  // places it anew); null: every clip is built.
  const CClipBase* m_pLeftOut = nullptr;
  int m_nVideoKBitrate = 2000;
  int m_nAudioKBitrate = 56;
  int m_nKeyframeInterval = 3;
  double m_dFrameRate = 30.0;
  int m_nSamplesPerSec = 44100;
  int m_nChannels = 2;
  int m_nBitsPerSample = 16;

  // State of the last load, read by holders and tests.
  std::int32_t m_nSingleFileVolume = 0;
  std::vector<engine_client::TimeSpan> m_MainSpans;
  int m_nVideoSourceCount = 0;
  int m_nAudioSourceCount = 0;
  int m_nEffectCount = 0;
  int m_nTextOverlayCount = 0;
  int m_nPlayerMode = PLAYER_CLOSED;

 protected:
  // Assembly steps; false when an engine call failed.
  bool AddMainTrack();
  bool AddMusicTrack();
  bool AddTransitions();
  bool AddImageOverlays();
  bool AddTextOverlays();
  bool AddLogo();
  bool AddVideoClip(const CClipBase& clip, int track, int stretchMode);
  bool AddAudioClip(const CClipBase& clip, int track);
  // A clip's sound on the next audio track, with its volume effect.
  bool AddSound(const CClipBase& clip);
  bool AddVolumeEffect(const CClipBase& clip, int audioTrack, int effectNumber);
  bool AddTransitionClip(const CClipBase& transition, int mainIndex);
  // The engine's answer in *result (0 when nothing was added).
  bool AddImageOverlayClip(const CClipBase& image, int track, int effectNumber, bool ownTimes, LONG* result);
  bool AddTextOverlayClip(CClipBase& caption, int track, int effectNumber, bool ownTimes);
  bool AddTitleOverlayClip(const CClipBase& title, int track, int effectNumber);
  bool AddLogoOverlayClip(const CClipBase& logo, int mainIndex, int effectNumber);
  bool AddSampleSource(const std::string& picture, int track, std::int32_t sourceEnd, std::int32_t destinationStart,
                       std::int32_t destinationEnd);
  bool AddSampleTimeline(CClipBase& clip);

 private:
  // Calls one engine method; false without an engine or on a failing HRESULT.
  template <class... P, class... A>
  bool Call(HRESULT (ITimelineEditor::*method)(P...), A&&... args) {
    return m_pEngine && SUCCEEDED((m_pEngine.Get()->*method)(std::forward<A>(args)...));
  }
  bool ClearEngine();
  // ResetForTimeline; false when a call failed.
  bool ResetEngine();
  // Run, Pause and Stop by player mode.
  int Transport(HRESULT (ITimelineEditor::*timeline)(INT*), HRESULT (ITimelineEditor::*file)());
  // Position and duration by player mode.
  std::int32_t Read(HRESULT (ITimelineEditor::*timeline)(LONG*), HRESULT (ITimelineEditor::*file)(LONG*));
  bool AddGlyphora(int effectNumber, int track, const engine_client::CaptionArguments& a);
  engine_client::OutputFrame Frame() const { return {m_nOutputWidth, m_nOutputHeight}; }
  LONG VideoWindowHandle() const;
  // A picture of the program's sample folder, drawn at random (1 to 6).
  std::string SamplePicture(int number) const;
  int DrawSampleNumber();
  // The effect-library entry behind a clip's effect index; false (with one
  // notice per build) when the library has no such entry.
  bool EntryOf(int category, int index, engine_client::EffectEntryValues& entry);

  ComPtr<ITimelineEditor> m_pEngine;
  std::minstd_rand m_random;
  bool m_bMissingEffectNoticed = false;
  bool m_bImageEffectNoticed = false;
};
