// What the upload wizard's tests under Xvfb share: the wizard's places
// (440 x 500, its page at (26, 52)) and the message box's, and a user's
// steps in them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/editor_session.h"
#include "app/tests/media_clip.h"
#include "app/tests/shell_command.h"
#include "app/tests/xdotool_user_actions.h"
#include "clips/clip_movie.h"
#include "clips/general_manager.h"
#include "files/project_file.h"
#include "ui/toolkit/tests/x_screen.h"

namespace upload_xvfb {

using xvfb_user::Geometry;

constexpr int kPageX = 26, kPageY = 52;
// The save wizard's upload choice, on its index page.
constexpr int kUploadChoice[2] = {kPageX + 44 + 150, kPageY + 180 + 24};
constexpr int kPre[2] = {88 + 42, 456 + 14};
constexpr int kNext[2] = {178 + 42, 456 + 14};
constexpr int kCancel[2] = {268 + 42, 456 + 14};
// The message box (360 x 190): its OK alone, and its OK beside Cancel.
constexpr int kOkAlone[2] = {138 + 42, 140 + 14};
constexpr int kOkOfTwo[2] = {94 + 42, 140 + 14};

inline std::string Popup() { return xvfb_user::VisibleWindow("Vistrel", 440, 500); }

// Types as a user does, the keyboard given the characters it lacks. The X
// server hands the keys over before any later click or key, so nothing
// waits for them here; a shot waits for the page to settle.
inline void Type(const std::string& text) {
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    xvfb_user::MapSpareKeys(text);
    // The program takes the new keymap from the server's notice, which
    // shows nowhere on the screen: a pause, the one thing left to wait on.
    xvfb_user::Sleep(300);
  }
  xvfb_user::Xdotool({"type", "--delay", "40", text});
}

// Clicks a place of a window at `w`.
inline void ClickIn(const Geometry& w, const int (&at)[2]) { xvfb_user::ClickAt(w.x + at[0], w.y + at[1]); }

// Waits until a rectangle of the screen shows the same on two looks and
// more than one colour (painted whole, not a bare background).
inline bool AreaPainted(int x, int y, int width, int height, int seconds = 30) {
  return xvfb_user::WaitFor(
      [&] {
        const std::vector<COLORREF> look = xvfb_user::ScreenArea(x, y, width, height);
        if (look.empty() || std::all_of(look.begin(), look.end(), [&](COLORREF c) { return c == look.front(); }))
          return false;
        xvfb_user::Sleep(150);
        return xvfb_user::ScreenArea(x, y, width, height) == look;
      },
      seconds);
}

// Answers the message box with the button at `at`; its shot first.
inline bool AnswerBox(xvfb_user::EditorSession& s, const int (&at)[2], const std::string& step, int seconds = 120) {
  std::string box;
  if (!xvfb_user::WaitFor([&] { return !(box = xvfb_user::EditorSession::MessageBox()).empty(); }, seconds))
    return false;
  const Geometry g = xvfb_user::GeometryOf(box);
  if (!AreaPainted(g.x, g.y, g.width, g.height)) return false;
  s.Shot(step);
  ClickIn(g, at);
  return xvfb_user::WaitFor([] { return xvfb_user::EditorSession::MessageBox().empty(); }, 10);
}

// The wizard's page area (its page is 388 x 382) as the screen shows it now.
inline std::vector<COLORREF> PageLook(const Geometry& w) {
  return xvfb_user::ScreenArea(w.x + kPageX, w.y + kPageY, 388, 382);
}

// Whether the page area shows the same on two looks (painted whole); the
// look in *look.
inline bool PageSettled(const Geometry& w, std::vector<COLORREF>* look) {
  *look = PageLook(w);
  xvfb_user::Sleep(150);
  return PageLook(w) == *look;
}

// Waits until the page area is painted whole.
inline bool PagePainted(const Geometry& w, int seconds = 30) {
  return AreaPainted(w.x + kPageX, w.y + kPageY, 388, 382, seconds);
}

// Whether the page shown is a login page: its upper etched line runs black
// from 29 to 357.
inline bool LoginPageShown(const Geometry& w) {
  const std::vector<COLORREF> line = xvfb_user::ScreenArea(w.x + kPageX + 29, w.y + kPageY + 46, 329, 1);
  return std::all_of(line.begin(), line.end(), [](COLORREF c) { return c == RGB(0, 0, 0); });
}

// Waits until `shown` holds with the page painted whole, or a message box
// shows.
inline bool WaitForPage(const Geometry& w, const std::function<bool()>& shown, int seconds = 60) {
  std::vector<COLORREF> look;
  return xvfb_user::WaitFor(
      [&] { return !xvfb_user::EditorSession::MessageBox().empty() || (shown() && PageSettled(w, &look)); }, seconds);
}

// Picks the entry below the one a drop-down list shows: the list opened,
// Down and Return, the list gone.
inline bool PickNext(const Geometry& w, const int (&combo)[2]) {
  const std::string list = xvfb_user::ClickForNewWindow(w.x + combo[0], w.y + combo[1]);
  if (list.empty()) return false;
  xvfb_user::Keys({"Down", "Return"});
  return xvfb_user::WaitFor([&] { return !xvfb_user::Shown(list); }, 10);
}

// Clicks a place of the page and waits until the page shows something
// else, painted whole (a box ticked, a choice made).
inline bool ClickUntilChanged(const Geometry& w, const int (&at)[2], int seconds = 10) {
  std::vector<COLORREF> before, now;
  if (!xvfb_user::WaitFor([&] { return PageSettled(w, &before); }, seconds)) return false;
  ClickIn(w, at);
  return xvfb_user::WaitFor([&] { return PageSettled(w, &now) && now != before; }, seconds);
}

// Clicks a place of the wizard's page and waits until the page shows
// something else, painted whole (the same on two looks), or a message box
// shows. The pointer rests off the page before and after, so that no hover
// light is taken for the new page.
inline bool ClickForNextPage(const Geometry& w, const int (&at)[2], int seconds = 60) {
  const auto rest = [&] { xvfb_user::MoveTo(w.x + 10, w.y + 490); };
  rest();
  std::vector<COLORREF> before, now;
  if (!xvfb_user::WaitFor([&] { return PageSettled(w, &before); }, seconds)) return false;
  ClickIn(w, at);
  rest();
  return xvfb_user::WaitFor(
      [&] { return !xvfb_user::EditorSession::MessageBox().empty() || (PageSettled(w, &now) && now != before); },
      seconds);
}

// The progress page's bar: one row of its fill, and the fill's colour.
constexpr int kBarX = kPageX + 54, kBarY = kPageY + 352, kBarWidth = 280;
// The phase's mark and name above the bar (what the page is doing:
// encoding, uploading).
constexpr int kPhase[4] = {kPageX + 39, kPageY + 320, 135, 20};
constexpr COLORREF kBarFill = RGB(46, 92, 158);

// How many pixels of the bar's row show the fill on the screen now.
inline int ProgressBarFill(const Geometry& w) {
  int filled = 0;
  for (COLORREF pixel : xvfb_user::ScreenArea(w.x + kBarX, w.y + kBarY, kBarWidth, 1))
    filled += pixel == kBarFill ? 1 : 0;
  return filled;
}

// The session's project: one movie of `seconds` made by ffmpeg from the
// lavfi `video` source (a tone beside it) as media/kite.mp4, saved as
// kite.vpj in the session's folder.
inline bool SaveMovieProject(const xvfb_user::EditorSession& s, const std::string& video, int seconds) {
  const std::string movie = (s.media / "kite.mp4").string();
  if (!xvfb_user::RunCommand("ffmpeg -loglevel error -y -f lavfi -i '" + video + "' -f lavfi -i sine=frequency=440 -t " +
                             std::to_string(seconds) + " -pix_fmt yuv420p -c:v libx264 -c:a aac -shortest '" + movie +
                             "'"))
    return false;
  CClipGeneralManager clips;
  AddMediaClip(clips, new CClipMovie, movie, seconds * 1000);
  clips.m_Premier.RelayoutMainTrack();
  return CProjectHandler("Vistrel(EN)").SaveProject((s.out / "kite.vpj").string(), clips) == 1;
}

// The same with a slowly turning colour at 160x120, 25 frames a second.
inline bool SaveMovieProject(const xvfb_user::EditorSession& s, int seconds) {
  return SaveMovieProject(s, "color=c=0x2070A0:size=160x120:rate=25,hue=H=t*2", seconds);
}

// A site's place in the F17 popup's site list and its login page's boxes.
struct LoginPlaces {
  const int (&site)[2];
  const int (&id)[2];
  const int (&password)[2];
};

// Twice: F17's popup, the site, a login, and the popup closed while the
// login waits (the first at the portal once `at_portal` says so, the second
// waiting for its turn behind it); then quits. True when the program ended
// by itself; `took` is how long the quit took.
inline bool QuitWithTwoLoginsLeft(xvfb_user::EditorSession& s, const LoginPlaces& places,
                                  const std::function<bool()>& at_portal, std::chrono::steady_clock::duration* took) {
  using namespace xvfb_user;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    s.Click({480, 18});
    Xdotool({"windowfocus", "--sync", s.window});
    Keys({"F17"});
    std::string popup;
    if (!WaitFor([&] { return !(popup = Popup()).empty(); }, 20)) {
      ADD_FAILURE() << "F17 opened nothing";
      return false;
    }
    const Geometry w = GeometryOf(popup);
    if (!PagePainted(w)) {
      ADD_FAILURE() << "the site list was never painted";
      return false;
    }
    ClickIn(w, places.site);
    if (!WaitForPage(w, [&] { return LoginPageShown(w); })) {
      ADD_FAILURE() << "no login page";
      return false;
    }
    ClickIn(w, places.id);
    Type("mina");
    ClickIn(w, places.password);
    Type("secret");
    Keys({"Return"});
    if (round == 1 && !WaitFor(at_portal, 30)) {
      ADD_FAILURE() << "the login never reached the portal";
      return false;
    }
    s.Shot("login-left-waiting-" + std::to_string(round));
    ClickIn(w, kCancel);
    if (!WaitFor([] { return Popup().empty(); }, 10)) {
      ADD_FAILURE() << "closing the wizard waited for the login";
      return false;
    }
  }
  const auto quitting = std::chrono::steady_clock::now();
  const bool ended = s.Quit();
  *took = std::chrono::steady_clock::now() - quitting;
  return ended;
}

}  // namespace upload_xvfb
