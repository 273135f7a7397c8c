// The preview's one pending player command, its play state, the seek
// target and the scan step of the fast-forward and rewind keys, under the
// process-wide preview lock. The panel, the hot keys and the main window
// write commands here; the preview's worker executes one per wake-up
// (preview_player.h). Play states: 0 idle, 4 playing, 5 paused, 6 stopped.
#pragma once
#include <cstdint>
#include <mutex>

enum PlayerCommand : int {
  PLAYER_NONE = 0, PLAYER_PLAY = 4, PLAYER_PAUSE = 5, PLAYER_STOP = 6, PLAYER_PREVIOUS = 7, PLAYER_NEXT = 8,
  PLAYER_REWIND = 9, PLAYER_FAST_FORWARD = 10, PLAYER_RESUME = 11, PLAYER_STEP_BACK = 12, PLAYER_STEP_FORWARD = 13,
  PLAYER_SEEK_PAUSED = 14, PLAYER_SEEK = 15, PLAYER_RESET = 16,
};
enum PlayerState : int {
  PLAYER_STATE_IDLE = 0, PLAYER_STATE_PLAYING = 4, PLAYER_STATE_PAUSED = 5, PLAYER_STATE_STOPPED = 6,
};

class PreviewCommands {
 public:
  // Writes the pending command (a newer one replaces one not yet taken).
  void Write(int command) {
    std::lock_guard lock(g_csPreview);
    pending_ = command;
  }
  // Writes a seek command with its target.
  void WriteSeek(int command, std::int32_t target) {
    std::lock_guard lock(g_csPreview);
    pending_ = command;
    seek_target_ = target;
  }
  std::int32_t SeekTarget() const {
    std::lock_guard lock(g_csPreview);
    return seek_target_;
  }
  // Idle, nothing pending, no target (a project rebuild, a reset).
  void Clear() {
    std::lock_guard lock(g_csPreview);
    pending_ = PLAYER_NONE;
    state_ = PLAYER_STATE_IDLE;
    seek_target_ = 0;
  }
  // Takes the pending command (PLAYER_NONE when there is none).
  int Take() {
    std::lock_guard lock(g_csPreview);
    int c = pending_;
    pending_ = PLAYER_NONE;
    return c;
  }
  int Pending() const {
    std::lock_guard lock(g_csPreview);
    return pending_;
  }
  int PlayState() const {
    std::lock_guard lock(g_csPreview);
    return state_;
  }
  void SetPlayState(int state) {
    std::lock_guard lock(g_csPreview);
    state_ = state;
  }
  // The scan step in ms, kept within 0 to 1400.
  int ScanStep() const {
    std::lock_guard lock(g_csPreview);
    return scan_step_;
  }
  int ChangeScanStep(int by) {
    std::lock_guard lock(g_csPreview);
    scan_step_ = by == 0 ? 0 : scan_step_ + by;
    if (scan_step_ >= 1400) scan_step_ = 1400;
    if (scan_step_ <= 0) scan_step_ = 0;
    return scan_step_;
  }
  void ResetScanStep() { ChangeScanStep(0); }

  // The preview lock (recursive: the panel takes it around calls that take it again).
  static inline std::recursive_mutex g_csPreview;

 private:
  int pending_ = PLAYER_NONE;
  int state_ = PLAYER_STATE_IDLE;
  int scan_step_ = 0;
  std::int32_t seek_target_ = 0;
};
