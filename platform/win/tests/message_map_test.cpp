// Message maps: rows found in the most derived table first, chained down to
// the default procedure; typed decoders; Default(); declining handlers; and
// notifications reflected to the control before its parent hears them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/message_map.h"
#include "win/ui_testing.h"

using namespace vs::testing;

namespace {

// Each test gets a freshly started window layer. The log below is not reset here, so a test clears
// it itself.
class MapTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessUi(); }
  void TearDown() override { StopHeadlessUi(); }
};

// Shared by all handlers of these classes, so that one list shows the order in which different
// windows and class levels heard a message.
std::vector<std::string> g_log;

class Base : public CWnd {
 public:
  // Virtual, so dispatch starts at the most derived table, while the static Map() lets a derived
  // class name this one as its next.
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Base>& Map() {
    // Built on first use, which also builds the CWnd table it points to and avoids any dependence
    // on the order of static initialisation.
    static const vs::MessageMap<Base> map{{
        vs::OnTimer<&Base::OnTimer>(),
        vs::OnKey<&Base::OnKey>(WM_KEYDOWN),
        vs::OnMessage<&Base::OnUser>(WM_USER + 1),
    }, &CWnd::Map()};
    return map;
  }
  void OnTimer(UINT_PTR id) { g_log.push_back("base timer " + std::to_string(id)); }
  // For a key message with lparam 0x00210003 the low word gives the repeat count 3 and the high
  // word the flags 0x21, logged as 33.
  void OnKey(UINT vk, UINT repeat, UINT flags) {
    g_log.push_back("base key " + std::to_string(vk) + " " + std::to_string(repeat) + " " + std::to_string(flags));
  }
  LRESULT OnUser(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
};

class Derived : public Base {
 public:
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Derived>& Map() {
    // The timer and WM_KEYDOWN rows stand in both tables; this one is searched first, and Base's
    // rows run only when a handler here passes the message on.
    static const vs::MessageMap<Derived> map{{
        vs::OnTimer<&Derived::OnTimer>(),
        vs::OnKey<&Derived::OnKeyMaybe>(WM_KEYDOWN),
        vs::OnMouse<&Derived::OnMouse>(WM_LBUTTONDOWN),
        vs::OnSize<&Derived::OnSize>(),
        vs::OnCommand<&Derived::OnOk>(IDOK),
        vs::OnCommandRange<&Derived::OnRange>(1224, 1324),
        vs::OnControl<&Derived::OnChange>(0x300, 77),
        vs::OnScroll<&Derived::OnScroll>(WM_VSCROLL),
        vs::OnEraseBkgnd<&Derived::OnErase>(),
    }, &Base::Map()};
    return map;
  }
  // Handles the timer, then lets the base class's row run too.
  void OnTimer(UINT_PTR id) {
    g_log.push_back("derived timer " + std::to_string(id));
    // Passes on the message being handled with its own arguments, so the base row logs the same
    // timer id.
    Default();
  }
  // Takes only F1; any other key goes on to the base class's row.
  bool OnKeyMaybe(UINT vk, UINT, UINT) {
    // False counts as not handled and the search continues: 'A' arrives in Base::OnKey as 65.
    if (vk != VK_F1) return false;
    g_log.push_back("derived F1");
    return true;
  }
  void OnMouse(UINT flags, POINT p) {
    g_log.push_back("down " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void OnSize(UINT type, int cx, int cy) { g_log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
  void OnOk() { g_log.push_back("ok"); }
  void OnRange(UINT id) { g_log.push_back("range " + std::to_string(id)); }
  void OnChange() { g_log.push_back("change 77"); }
  void OnScroll(UINT code, UINT pos, HWND bar) { g_log.push_back("scroll " + std::to_string(code) + " " + std::to_string(pos)); }
  // An odd value on purpose: 7 coming back shows that the handler's own result is returned, where
  // 1 could also be a default answer.
  BOOL OnErase(CDC*) { return 7; }
};

TEST_F(MapTest, RowsDecodeTheirArgumentsAndChainToTheBaseTable) {
  Derived w;
  ASSERT_TRUE(w.CreateEx(0, "", "", WS_POPUP, RECT{0, 0, 50, 50}, nullptr, 0));
  // Creation may send messages that have rows here, such as WM_SIZE, so their entries are dropped.
  g_log.clear();
  struct Case {
    UINT message;
    WPARAM w;
    LPARAM l;
    std::vector<std::string> log;
    LRESULT result;
  };
  // For WM_COMMAND the low word is the id and the high word the notification code. The near misses
  // matter as much as the hits: 1325 is just past the range, 78 is the wrong control for code
  // 0x300, and both must leave the log empty. The mouse case uses -3 to show that coordinates are
  // decoded as signed.
  const std::vector<Case> cases = {
      {WM_TIMER, 9, 0, {"derived timer 9", "base timer 9"}, 0},
      {WM_KEYDOWN, VK_F1, 0x00210003, {"derived F1"}, 0},
      {WM_KEYDOWN, 'A', 0x00210003, {"base key 65 3 33"}, 0},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 12), {"down 1 -3,12"}, 0},
      {WM_SIZE, 0, MAKELPARAM(640, 480), {"size 640x480"}, 0},
      {WM_COMMAND, MAKEWPARAM(IDOK, 0), 0, {"ok"}, 0},
      {WM_COMMAND, MAKEWPARAM(IDOK, 5), 0, {}, 0},  // another code is not a plain command
      {WM_COMMAND, MAKEWPARAM(1300, 0), 0, {"range 1300"}, 0},
      {WM_COMMAND, MAKEWPARAM(1325, 0), 0, {}, 0},
      {WM_COMMAND, MAKEWPARAM(77, 0x300), 0, {"change 77"}, 0},
      {WM_COMMAND, MAKEWPARAM(78, 0x300), 0, {}, 0},
      {WM_VSCROLL, MAKEWPARAM(5, 4000), 0, {"scroll 5 4000"}, 0},
      {WM_USER + 1, 40, 2, {}, 42},  // found in the base table, its result returned
      {WM_ERASEBKGND, 0, 0, {}, 7},
  };
  for (const Case& c : cases) {
    g_log.clear();
    LRESULT r = w.SendMessage(c.message, c.w, c.l);
    EXPECT_EQ(g_log, c.log) << "message " << c.message << " wparam " << c.w;
    EXPECT_EQ(r, c.result) << "message " << c.message;
  }
}

// Base has no row for either message, so both must pass through its table to the next one.
TEST_F(MapTest, UnhandledMessagesReachTheDefaultProcedure) {
  Base w;
  ASSERT_TRUE(w.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 20, 20}, nullptr, 0));
  // WM_SETTEXT and WM_CLOSE are rows of CWnd's own table.
  const char* text = "hello";
  EXPECT_EQ(w.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)), TRUE);
  EXPECT_EQ(w.GetWindowText(), "hello");
  w.SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindow(w.m_hWnd));
}

// A control that hears its own notices first.
class Notifier : public CWnd {
 public:
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Notifier>& Map() {
    static const vs::MessageMap<Notifier> map{{
        vs::OnReflectCommand<&Notifier::OnOwnClick>(BN_CLICKED),
        vs::OnReflectNotify<&Notifier::OnOwnNotice>(100),
    }, &CWnd::Map()};
    return map;
  }
  void OnOwnClick() { g_log.push_back("control hears click"); }
  // The returned bool says whether the control's answer stands. The result is written in both
  // cases, so the declining case also proves that a written 5 is dropped.
  bool OnOwnNotice(NMHDR* header, LRESULT* result) {
    g_log.push_back("control hears notice");
    *result = 5;
    return answer_own;
  }
  bool answer_own = true;
};

class Parent : public CWnd {
 public:
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Parent>& Map() {
    static const vs::MessageMap<Parent> map{{
        vs::OnCommand<&Parent::OnChildClick>(31),
        vs::OnNotify<&Parent::OnChildNotice>(100, 31),
    }, &CWnd::Map()};
    return map;
  }
  void OnChildClick() { g_log.push_back("parent hears click"); }
  // Returns nothing and so can't decline: its 9 is the parent's answer whenever the row matches.
  void OnChildNotice(NMHDR*, LRESULT* result) {
    g_log.push_back("parent hears notice");
    *result = 9;
  }
};

TEST_F(MapTest, NotificationsAreReflectedToTheControlBeforeTheParent) {
  Parent parent;
  ASSERT_TRUE(parent.CreateEx(0, "", "", WS_POPUP, RECT{0, 0, 50, 50}, nullptr, 0));
  Notifier control;
  // The id 31 is what the parent's two rows match on.
  ASSERT_TRUE(control.CreateEx(0, "", "", WS_CHILD, RECT{0, 0, 10, 10}, &parent, 31));
  g_log.clear();
  vs::NotifyParentCommand(&control, BN_CLICKED);
  EXPECT_EQ(g_log, (std::vector<std::string>{"control hears click", "parent hears click"}));
  // Holds the sender, its id and the code; the code 100 selects the row in both tables, and the
  // parent's row also requires the id 31.
  NMHDR header{control.m_hWnd, 31, 100};
  g_log.clear();
  EXPECT_EQ(vs::NotifyParent(&control, WM_NOTIFY, 31, reinterpret_cast<LPARAM>(&header)), 5)
      << "the control's own answer wins";
  // The parent is told even though the control has answered; its 9 just doesn't replace the
  // control's 5.
  EXPECT_EQ(g_log, (std::vector<std::string>{"control hears notice", "parent hears notice"}));
  // The same notice again with only the bool changed, so the different result can come from
  // nothing else.
  control.answer_own = false;
  g_log.clear();
  EXPECT_EQ(vs::NotifyParent(&control, WM_NOTIFY, 31, reinterpret_cast<LPARAM>(&header)), 9)
      << "a control that declines leaves the parent's answer";
}

}  // namespace
