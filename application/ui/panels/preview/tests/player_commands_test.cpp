// Each player command as a table: the play state, position and command
// before a cycle -> the engine calls, the state and slot after it, what the
// display shows. Then the worker that runs the cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/panels/preview/preview_player.h"

namespace {

using Calls = std::vector<std::string>;

// An engine that stands where it is sought (and where the test puts it).
class FakeTransport : public PreviewTransport {
 public:
  // Each engine action is logged as text in call order and returns 1, so a case compares one list
  // and sees missing, extra and swapped calls alike.
  int Run() override { return Note("Run"); }
  int Pause() override { return Note("Pause"); }
  int Stop() override { return Note("Stop"); }
  int Close() override { return Note("Close"); }
  // The fake moves at once, so a position read later in the same cycle is the target. Both
  // arguments go into the log, which lets one string check the clamped target and the stop.
  int Seek(std::int32_t p, std::int32_t stop) override {
    position = p;
    return Note("Seek(" + std::to_string(p) + ", " + std::to_string(stop) + ")");
  }
  std::int32_t GetPosition() override { return position; }
  // The tests write the duration straight into the player's m_nDuration instead, and the expected
  // stop of every seek is that value.
  std::int32_t GetDuration() override { return 0; }
  int Note(const std::string& call) {
    calls.push_back(call);
    return 1;
  }
  std::int32_t position = 0;
  Calls calls;
};

class FakeDisplay : public PreviewDisplay {
 public:
  // The duration is dropped; the bool adds 0 or 1, so reported counts the calls that asked for a
  // report.
  void ShowPosition(std::int32_t p, std::int32_t, bool report) override {
    shown.push_back(p);
    reported += report;
  }
  // Each word is appended with a space, so the string keeps order and repeats: a start and a later
  // stop give "pause play ".
  void ShowPauseImage(bool pause) override { images += pause ? "pause " : "play "; }
  void FrameChanged() override { ++frames; }
  void Cleared() override { ++cleared; }
  std::vector<std::int32_t> shown;
  int reported = 0, frames = 0, cleared = 0;
  std::string images;
};

// The player holds references to the members above it, so it must stay the last one: members are
// built in order and destroyed in reverse, and the player then never outlives what it refers to.
struct Player {
  PreviewCommands commands;
  FakeTransport engine;
  FakeDisplay display;
  // With a jump of 10000, previous from 25000 seeks 15000 and previous from 2000 stops at 0.
  std::int32_t kind = PREVIEW_MOVIE, moveUnit = 10000;
  CPreviewPlayer player{commands, engine, display, kind, moveUnit};
};

TEST(PlayerCommands, EachCommandOnce) {
  // One-letter names keep each case of the table short; the same letters serve the state before
  // and after the cycle.
  constexpr int P = PLAYER_STATE_PLAYING, Z = PLAYER_STATE_PAUSED, S = PLAYER_STATE_STOPPED, I = PLAYER_STATE_IDLE;
  struct Case {
    const char* what;
    int command, state;
    // What the engine reports as its position, and what the player holds as the length of the
    // preview.
    std::int32_t position, duration;
    // The step for rewind and fast forward: 400 takes a rewind from 5000 to 4600.
    int scan;
    // Used by the seek commands: 70000 in a preview of 60000 is held 200 before the end, at 59800.
    std::int32_t target;
    // expected
    Calls calls;
    // The slot after the cycle is what the next cycle would execute, so a command that must go on,
    // such as play, is expected to be still there.
    int stateAfter, slotAfter;
    // Empty when the cycle shows no position, as with the seek commands.
    std::vector<std::int32_t> shown;
    const char* images;
    int frames;
  } cases[] = {
      {"play starts and follows", PLAYER_PLAY, S, 1500, 9000, 0, 0, {"Run"}, P, PLAYER_PLAY, {1500}, "pause ", 0},
      {"play while playing only follows", PLAYER_PLAY, P, 2500, 9000, 0, 0, {}, P, PLAYER_PLAY, {2500}, "", 0},
      {"play at the end stops next", PLAYER_PLAY, P, 9000, 9000, 0, 0, {}, P, PLAYER_STOP, {9000}, "", 0},
      {"pause", PLAYER_PAUSE, P, 3000, 9000, 0, 0, {"Pause"}, Z, PLAYER_NONE, {3000}, "play ", 0},
      {"stop while playing", PLAYER_STOP, P, 3000, 9000, 0, 0, {"Seek(0, 9000)", "Pause"}, S, PLAYER_NONE, {0},
       "play ", 0},
      {"stop when stopped only shows", PLAYER_STOP, S, 0, 9000, 0, 0, {}, S, PLAYER_NONE, {0}, "", 0},
      {"previous near the start goes to 0", PLAYER_PREVIOUS, P, 2000, 60000, 0, 0, {"Seek(0, 60000)", "Run"}, P,
       PLAYER_PLAY, {0}, "", 0},
      {"previous paused repeats once", PLAYER_PREVIOUS, Z, 25000, 60000, 0, 0, {"Seek(15000, 60000)", "Pause"}, Z,
       PLAYER_PAUSE, {15000}, "", 0},
      {"previous idle leaves the slot empty", PLAYER_PREVIOUS, I, 25000, 60000, 0, 0, {"Seek(15000, 60000)", "Pause"},
       I, PLAYER_NONE, {15000}, "", 0},
      {"next", PLAYER_NEXT, P, 5000, 60000, 0, 0, {"Seek(15000, 60000)", "Run"}, P, PLAYER_PLAY, {15000}, "", 0},
      {"next near the end wraps to 0, paused", PLAYER_NEXT, P, 55000, 60000, 0, 0, {"Seek(0, 60000)", "Pause"}, Z,
       PLAYER_PLAY, {}, "play ", 0},
      {"rewind", PLAYER_REWIND, P, 5000, 60000, 400, 0, {"Seek(4600, 60000)", "Run"}, P, PLAYER_REWIND, {4600}, "", 0},
      {"rewind reaching 0 stops", PLAYER_REWIND, Z, 300, 60000, 400, 0, {"Seek(0, 60000)", "Pause"}, Z, PLAYER_STOP,
       {0}, "", 0},
      {"fast forward", PLAYER_FAST_FORWARD, P, 5000, 60000, 1400, 0, {"Seek(6400, 60000)", "Run"}, P,
       PLAYER_FAST_FORWARD, {6400}, "", 0},
      {"fast forward past the end", PLAYER_FAST_FORWARD, P, 59000, 60000, 1400, 0, {"Seek(0, 60000)", "Pause"}, Z,
       PLAYER_STOP, {}, "", 0},
      {"resume playing", PLAYER_RESUME, P, 5000, 60000, 0, 0, {"Run"}, P, PLAYER_PLAY, {}, "", 0},
      {"resume paused", PLAYER_RESUME, Z, 5000, 60000, 0, 0, {"Pause"}, Z, PLAYER_PAUSE, {}, "", 0},
      {"step back", PLAYER_STEP_BACK, P, 5000, 60000, 0, 0, {"Seek(4900, 60000)", "Pause"}, Z, PLAYER_NONE, {4900},
       "play ", 0},
      {"step back at 50 ms", PLAYER_STEP_BACK, Z, 50, 60000, 0, 0, {"Seek(0, 60000)", "Pause"}, Z, PLAYER_NONE, {0}, "",
       0},
      {"step forward in the last 100 ms wraps", PLAYER_STEP_FORWARD, Z, 59950, 60000, 0, 0, {"Seek(0, 60000)", "Pause"},
       Z, PLAYER_NONE, {0}, "", 0},
      {"seek paused", PLAYER_SEEK_PAUSED, P, 0, 60000, 0, 30000, {"Seek(30000, 60000)", "Pause"}, P, PLAYER_NONE, {}, "",
       0},
      {"seek paused beyond the end stops 200 ms before", PLAYER_SEEK_PAUSED, Z, 0, 60000, 0, 70000,
       {"Seek(59800, 60000)", "Pause"}, Z, PLAYER_NONE, {}, "", 0},
      {"seek paused before the start", PLAYER_SEEK_PAUSED, Z, 0, 60000, 0, -5, {"Seek(0, 60000)", "Pause"}, Z,
       PLAYER_NONE, {}, "", 0},
      {"seek continues playing", PLAYER_SEEK, P, 0, 60000, 0, 12000, {"Seek(12000, 60000)", "Run"}, P, PLAYER_PLAY, {},
       "", 1},
      {"seek in a preview under 200 ms", PLAYER_SEEK, Z, 0, 150, 0, 100, {"Seek(-50, 150)", "Pause"}, Z, PLAYER_PAUSE,
       {}, "", 1},
      {"unknown values do nothing and stay", 3, P, 5000, 60000, 0, 0, {}, P, 3, {}, "", 0},
  };
  // A new Player for each case keeps the slot, the position and the logs of one case out of the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player p;
    p.commands.SetPlayState(c.state);
    // All commands go through the seek form, so those without a target just carry 0.
    p.commands.WriteSeek(c.command, c.target);
    p.commands.ChangeScanStep(c.scan);
    p.engine.position = c.position;
    p.player.m_nDuration = c.duration;
    p.player.RunCycle();
    EXPECT_EQ(p.engine.calls, c.calls);
    EXPECT_EQ(p.commands.PlayState(), c.stateAfter);
    EXPECT_EQ(p.commands.Pending(), c.slotAfter);
    EXPECT_EQ(p.display.shown, c.shown);
    EXPECT_EQ(p.display.images, c.images);
    EXPECT_EQ(p.display.frames, c.frames);
    // The stored position is compared only where the cycle showed one; the other cases leave it
    // open.
    if (!c.shown.empty()) {
      EXPECT_EQ(p.player.m_nPosition, c.shown.back());
    }
  }
}

TEST(PlayerCommands, ResetClosesAndForgetsWhatWasShown) {
  // Only a playing engine has to be stopped before it is closed, so the two states differ in their
  // calls and images but must end in the same empty state.
  for (int state : {PLAYER_STATE_PLAYING, PLAYER_STATE_STOPPED}) {
    SCOPED_TRACE(state);
    Player p;
    int clip = 0;
    // The address of an int serves as a non-null marker. No clip is there, so a reset may only
    // clear these pointers, never follow them.
    p.player.m_pClip = p.player.m_pGroupClip = reinterpret_cast<CClipBase*>(&clip);
    p.player.m_nDuration = 9000, p.player.m_nPosition = 4000;
    p.commands.SetPlayState(state);
    // The target 700, like the duration and position above, is non-zero so that the zeros expected
    // below prove a reset.
    p.commands.WriteSeek(PLAYER_RESET, 700);
    p.player.RunCycle();
    EXPECT_EQ(p.engine.calls, state == PLAYER_STATE_PLAYING ? (Calls{"Stop", "Close"}) : (Calls{"Close"}));
    EXPECT_EQ(p.display.images, state == PLAYER_STATE_PLAYING ? "play " : "");
    // The player writes the kind through its reference, so the change from PREVIEW_MOVIE shows up
    // in the fixture's own variable.
    EXPECT_EQ(p.kind, PREVIEW_NONE);
    EXPECT_EQ(p.player.m_pClip, nullptr);
    EXPECT_EQ(p.player.m_pGroupClip, nullptr);
    EXPECT_EQ(p.player.m_nDuration, 0);
    EXPECT_EQ(p.player.m_nPosition, 0);
    EXPECT_EQ(p.commands.PlayState(), PLAYER_STATE_IDLE);
    EXPECT_EQ(p.commands.Pending(), PLAYER_NONE);
    EXPECT_EQ(p.commands.SeekTarget(), 0);
    EXPECT_EQ(p.display.cleared, 1);
  }
}

TEST(PlayerCommands, PositionsAreReportedOnlyForTheWholeProject) {
  Player p;
  p.player.m_nDuration = 9000;
  // Written once for both cycles: play stays in the slot, so the second RunCycle follows the
  // position again without a new write.
  p.commands.Write(PLAYER_PLAY);
  p.player.RunCycle();
  EXPECT_EQ(p.display.reported, 0);
  p.kind = PREVIEW_PROJECT;
  p.player.RunCycle();
  EXPECT_EQ(p.display.reported, 1);
}

TEST(PlayerCommands, PlayingToTheEndStopsAtTheStart) {
  Player p;
  p.player.m_nDuration = 1000;
  p.commands.Write(PLAYER_PLAY);
  // The engine plays 400 ms a cycle.
  for (int cycle = 0; cycle < 5; ++cycle) {
    // The cycle runs before the engine advances, so the first position shown is 0. The step from
    // 800 is cut to 1000, where the fourth cycle leaves a stop in the slot; the fifth executes it
    // and shows 0.
    p.player.RunCycle();
    p.engine.position = std::min(p.engine.position + 400, 1000);
  }
  EXPECT_EQ(p.display.shown, (std::vector<std::int32_t>{0, 400, 800, 1000, 0}));
  EXPECT_EQ(p.commands.PlayState(), PLAYER_STATE_STOPPED);
  EXPECT_EQ(p.commands.Pending(), PLAYER_NONE);
  // Each image appears once, as the cycles in between must not set it again.
  EXPECT_EQ(p.display.images, "pause play ");
}

TEST(PlayerCommands, TheWorkerRunsOnlyTheLastCommandWrittenBeforeACycle) {
  Player p;
  p.player.m_nDuration = 60000;
  p.engine.position = 20000;
  {
    // Written while a cycle would wait for the lock: only the last counts.
    std::lock_guard lock(PreviewCommands::g_csPreview);
    // The worker starts while this thread holds the lock its cycle needs, so no cycle can fall
    // between the two writes.
    ASSERT_TRUE(p.player.StartWorker(20));
    p.commands.Write(PLAYER_NEXT);
    p.commands.Write(PLAYER_STEP_BACK);
  }
  // A no-hang bound: the worker's cycle comes within seconds even on a
  // loaded machine.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    {
      // The worker appends to calls during a cycle, under this lock; reading the vector without it
      // would be a data race.
      std::lock_guard lock(PreviewCommands::g_csPreview);
      if (!p.engine.calls.empty()) break;
    }
    // The sleep lies outside the locked block, so the worker can get in.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Stopping waits for the thread's end, which is why calls can be read without the lock from here
  // on.
  p.player.StopWorker();
  EXPECT_FALSE(p.player.WorkerRunning());
  // Step back goes from 20000 to 19900; an executed next would have logged a seek to 30000. Step
  // back leaves the slot empty, so further cycles add nothing and the list can be compared
  // exactly.
  EXPECT_EQ(p.engine.calls, (Calls{"Seek(19900, 60000)", "Pause"}));
}

}  // namespace
