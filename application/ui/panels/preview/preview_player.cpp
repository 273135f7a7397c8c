/*
 * Drives the preview from a worker thread that wakes once per period and executes the pending
 * command under the preview lock. The command is read without being taken, so Execute decides what
 * stays in the slot: play, rewind and fast forward remain and repeat each cycle, while one-time
 * commands write a successor or none. Several write the play state back as that successor, which
 * works because playing, paused and stopped have the same numbers as play, pause and stop.
 */
#include "ui/panels/preview/preview_player.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "com/creation.h"

CPreviewPlayer::CPreviewPlayer(PreviewCommands& commands, PreviewTransport& transport, PreviewDisplay& display,
                               std::int32_t& kind, const std::int32_t& moveUnit)
    : m_commands(commands), m_transport(transport), m_display(display), m_nKind(kind), m_nMoveUnit(moveUnit) {}

CPreviewPlayer::~CPreviewPlayer() { StopWorker(); }

// A second call while the thread exists returns true and keeps the first period. The run flag is
// set before the thread starts, since its loop would otherwise end at once.
bool CPreviewPlayer::StartWorker(int periodMs) {
  if (m_thread.joinable()) return true;
  m_bRun = true;
  try {
    m_thread = std::thread([this, periodMs] {
      CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      while (m_bRun) {
        // Slept in slices, so the panel's end never waits a whole period.
        for (int slept = 0; slept < periodMs && m_bRun; slept += 10)
          std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, periodMs - slept)));
        if (m_bRun) RunCycle();
      }
      CoUninitialize();
    });
  } catch (const std::system_error&) {
    m_bRun = false;
    return false;
  }
  return true;
}

// Waits for a cycle in progress to finish. The caller must not hold the preview lock, because
// RunCycle needs it and the join would then never return.
void CPreviewPlayer::StopWorker() {
  m_bRun = false;
  if (m_thread.joinable()) m_thread.join();
}

void CPreviewPlayer::RunCycle() {
  // Held for the whole command, so no other thread can write a command between the steps of
  // Execute. The lock is recursive, which lets the calls on m_commands take it again.
  std::lock_guard lock(PreviewCommands::g_csPreview);
  Execute(m_commands.Pending());
}

void CPreviewPlayer::ShowAt(std::int32_t t) {
  m_nPosition = t;
  m_display.ShowPosition(t, m_nDuration, m_nKind == PREVIEW_PROJECT);
}

void CPreviewPlayer::ShowEnginePosition() { ShowAt(m_transport.GetPosition()); }

void CPreviewPlayer::RunOrPause() {
  if (m_commands.PlayState() == PLAYER_STATE_PLAYING)
    m_transport.Run();
  else
    m_transport.Pause();
}

// With a duration of 10000 and an end margin of 100, a target of 12000 becomes 9900 and one of -5
// becomes 0.
std::int32_t CPreviewPlayer::ClampSeek(std::int32_t t) const {
  if (t < 0) t = 0;
  if (t >= m_nDuration - m_nEndMargin) t = m_nDuration - m_nEndMargin;
  return t;
}

void CPreviewPlayer::Execute(int command) {
  PreviewCommands& c = m_commands;
  const int state = c.PlayState();
  const std::int32_t d = m_nDuration;
  switch (command) {
    case PLAYER_PLAY: {
      // Play stays in the slot, so later cycles skip this start and only refresh the position.
      if (state != PLAYER_STATE_PLAYING) {
        m_display.ShowPauseImage(true);
        m_transport.Run();
        c.SetPlayState(PLAYER_STATE_PLAYING);
      }
      const std::int32_t p = m_transport.GetPosition();
      // At the end the next cycle stops.
      if (p >= d) c.Write(PLAYER_STOP);
      ShowAt(p);
      break;
    }
    case PLAYER_PAUSE:
      c.Write(PLAYER_NONE);
      m_display.ShowPauseImage(false);
      m_transport.Pause();
      c.SetPlayState(PLAYER_STATE_PAUSED);
      ShowEnginePosition();
      break;
    case PLAYER_STOP:
      c.Write(PLAYER_NONE);
      if (state != PLAYER_STATE_STOPPED) {
        if (state == PLAYER_STATE_PLAYING) m_display.ShowPauseImage(false);
        m_transport.Seek(0, d);
        m_transport.Pause();
        c.SetPlayState(PLAYER_STATE_STOPPED);
      }
      ShowEnginePosition();
      break;
    case PLAYER_PREVIOUS: {
      // The state goes back in as the next command: a paused preview (5) gets a pause next cycle,
      // a playing one (4) goes on playing.
      c.Write(state);
      std::int32_t t = m_transport.GetPosition() - m_nMoveUnit;
      if (t <= 0) t = 0;
      m_transport.Seek(t, d);
      RunOrPause();
      ShowAt(t);
      break;
    }
    case PLAYER_NEXT: {
      c.Write(state);
      const std::int32_t t = m_transport.GetPosition() + m_nMoveUnit;
      if (t >= d) {
        // Past the end: back to the start, paused; a playing preview plays
        // again from there in the next cycle (the slot still holds play).
        m_transport.Seek(0, d);
        m_transport.Pause();
        if (state == PLAYER_STATE_PLAYING) m_display.ShowPauseImage(false);
        c.SetPlayState(PLAYER_STATE_PAUSED);
        break;
      }
      m_transport.Seek(t, d);
      RunOrPause();
      ShowAt(t);
      break;
    }
    case PLAYER_REWIND: {
      std::int32_t t = m_transport.GetPosition() - c.ScanStep();
      // Rewind repeats until it reaches the start: from 300 with a step of 500 it lands on 0 and
      // hands over to stop.
      if (t <= 0) {
        t = 0;
        c.Write(PLAYER_STOP);
      }
      m_transport.Seek(t, d);
      RunOrPause();
      ShowAt(t);
      break;
    }
    case PLAYER_FAST_FORWARD: {
      const std::int32_t t = m_transport.GetPosition() + c.ScanStep();
      if (t >= d) {
        m_transport.Seek(0, d);
        m_transport.Pause();
        c.SetPlayState(PLAYER_STATE_PAUSED);
        c.Write(PLAYER_STOP);
        break;
      }
      m_transport.Seek(t, d);
      RunOrPause();
      ShowAt(t);
      break;
    }
    case PLAYER_RESUME:
      c.Write(state == PLAYER_STATE_PLAYING ? PLAYER_PLAY : PLAYER_PAUSE);
      RunOrPause();
      break;
    case PLAYER_STEP_BACK:
    case PLAYER_STEP_FORWARD: {
      if (state != PLAYER_STATE_PAUSED) m_display.ShowPauseImage(false);
      c.SetPlayState(PLAYER_STATE_PAUSED);
      c.Write(PLAYER_NONE);
      std::int32_t t = m_transport.GetPosition();
      if (command == PLAYER_STEP_BACK) {
        t -= 100;
        if (t <= 0) t = 0;
      } else {
        t += 100;
        // A step forward wraps where a step back halts: with a duration of 5000, 4950 goes to 0.
        if (t >= d) t = 0;
      }
      m_transport.Seek(t, d);
      m_transport.Pause();
      ShowAt(t);
      break;
    }
    case PLAYER_SEEK_PAUSED:
      c.Write(PLAYER_NONE);
      // The writer already showed the target.
      m_transport.Seek(ClampSeek(c.SeekTarget()), d);
      m_transport.Pause();
      break;
    case PLAYER_SEEK:
      m_transport.Seek(ClampSeek(c.SeekTarget()), d);
      RunOrPause();
      c.Write(state);
      m_display.FrameChanged();
      break;
    case PLAYER_RESET:
      Reset();
      break;
    default:
      // Values outside the table stay in the slot and do nothing.
      break;
  }
}

void CPreviewPlayer::Reset() {
  // Read before Clear below, which sets the state to idle. Clear also empties the slot; otherwise
  // the reset would run again every cycle.
  const int state = m_commands.PlayState();
  m_nKind = PREVIEW_NONE;
  if (state != PLAYER_STATE_STOPPED) {
    if (state == PLAYER_STATE_PLAYING) m_display.ShowPauseImage(false);
    m_transport.Stop();
  }
  m_pClip = m_pGroupClip = nullptr;
  m_commands.Clear();
  m_nDuration = m_nPosition = 0;
  m_transport.Close();
  m_display.Cleared();
}
