// The preview's player: one pending command (preview_commands.h) executed
// per cycle through the preview's engine client, and the worker thread that
// runs a cycle every 100 ms. While the preview plays, the play command stays
// pending, so the worker follows the position ten times a second.
//
// Every cycle runs under the preview lock, as does every write of the
// command slot, so only the last command written before a cycle runs. The
// worker touches no window: what it shows goes to a PreviewDisplay, whose
// window-side implementation hands it to the user-interface thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "clips/clip_base.h"
#include "config/preview_kind.h"
#include "ui/panels/preview/preview_commands.h"

// The engine calls of the player (the preview's CTimelineEditor).
class PreviewTransport {
 public:
  virtual ~PreviewTransport() = default;
  virtual int Run() = 0;
  virtual int Pause() = 0;
  virtual int Stop() = 0;
  virtual int Seek(std::int32_t position, std::int32_t stop) = 0;
  virtual std::int32_t GetPosition() = 0;
  virtual std::int32_t GetDuration() = 0;
  virtual int Close() = 0;
};

// What the player shows; called on the thread that runs the cycle.
class PreviewDisplay {
 public:
  virtual ~PreviewDisplay() = default;
  // The time display and the trim slider at a position; report: the whole
  // project is shown, so the main window hears the position too.
  virtual void ShowPosition(std::int32_t position, std::int32_t duration, bool report) = 0;
  // The play button shows the pause image (true) or the play image.
  virtual void ShowPauseImage(bool pause) = 0;
  // A seek moved the picture (the position editors copy it again).
  virtual void FrameChanged() = 0;
  // A reset closed the preview: empty trim slider, cut button off, repaint.
  virtual void Cleared() = 0;
};

class CPreviewPlayer {
 public:
  // kind: the configuration's preview kind (the player keeps it current on
  // a reset and reads it to report positions); moveUnit: the jump of the
  // previous and next commands in ms.
  CPreviewPlayer(PreviewCommands& commands, PreviewTransport& transport, PreviewDisplay& display,
                 std::int32_t& kind, const std::int32_t& moveUnit);
  ~CPreviewPlayer();
  CPreviewPlayer(const CPreviewPlayer&) = delete;
  CPreviewPlayer& operator=(const CPreviewPlayer&) = delete;

  // Executes the pending command (one cycle of the worker).
  void RunCycle();

  // The worker: a cycle every period. Start is false when the thread cannot
  // be made (the commands then stay unexecuted); Stop waits for its end.
  bool StartWorker(int periodMs = 100);
  void StopWorker();
  bool WorkerRunning() const { return m_thread.joinable(); }

  // Fields under the preview lock (PreviewCommands::g_csPreview).
  std::int32_t m_nPosition = 0;
  std::int32_t m_nDuration = 0;
  std::int32_t m_nEndMargin = 200;
  // What is shown: the list item's clip and its group's (file row's) clip;
  // null for the project or nothing. The player owns neither.
  CClipBase* m_pClip = nullptr;
  CClipBase* m_pGroupClip = nullptr;

 private:
  void Execute(int command);
  // Shows the engine's position, or a computed one.
  void ShowEnginePosition();
  void ShowAt(std::int32_t t);
  // Run when playing, else pause.
  void RunOrPause();
  std::int32_t ClampSeek(std::int32_t t) const;
  void Reset();

  PreviewCommands& m_commands;
  PreviewTransport& m_transport;
  PreviewDisplay& m_display;
  std::int32_t& m_nKind;
  const std::int32_t& m_nMoveUnit;
  std::thread m_thread;
  std::atomic<bool> m_bRun{false};
};
