// Tool tips: a small top-most window that shows a tool's text when the
// pointer rests on the tool for the initial delay, and hides on a click, on
// leaving the tool, or after the auto-pop time. Tools see pointer messages
// through RelayEvent (the owner's PreTranslateMessage passes them on).
#pragma once
#include <vector>

#include "win/message_map.h"
#include "win/wnd.h"

class CToolTipCtrl : public CWnd {
 public:
  static constexpr UINT kInitialDelayMs = 500;
  static constexpr UINT kAutoPopMs = 5000;

  // A tool tip for the tools of parent's top-level window.
  BOOL Create(CWnd* parent, DWORD style = 0);
  // The whole client area of wnd is the tool.
  BOOL AddTool(CWnd* wnd, const std::string& text);
  void UpdateTipText(const std::string& text, CWnd* wnd);
  void RelayEvent(const MSG* msg);
  void SetDelayTime(UINT which, int ms);
  void Pop();

  bool IsShown() const { return IsWindowVisible(); }
  std::string ShownText() const { return IsShown() ? GetWindowText() : std::string(); }
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CToolTipCtrl>& Map();

 private:
  void OnTimer(UINT_PTR id);
  BOOL OnErase(CDC*) { return TRUE; }
  void OnPaint(CDC& dc);
  void OnRelay(WPARAM, LPARAM msg) { RelayEvent(reinterpret_cast<const MSG*>(msg)); }
  void OnPop(WPARAM, LPARAM) { Pop(); }
  struct Tool {
    HWND hwnd;
    std::string text;
  };
  Tool* FindTool(HWND hwnd);
  void Show(Tool& tool);
  std::vector<Tool> tools_;
  HWND waiting_for_ = nullptr;
  UINT initial_ms_ = kInitialDelayMs;
  UINT autopop_ms_ = kAutoPopMs;
  static constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2;
};
