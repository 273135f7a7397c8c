// Skinned scroll bars for a window that has its own (a list with
// WS_VSCROLL / WS_HSCROLL): WrapWithSkinScrollBars puts the window into a
// frame ("SkinScrollBarFrame") under a clipping child ("LIMIT") that cuts
// its own bars away, lays skinned bars where they were, and keeps the two in
// step by three paths: the window's erase messages, the notices the skinned
// bars forward to it, and a 500 ms timer. The frame goes when the window is
// destroyed; the caller only keeps the pointer.
#pragma once
#include "gfx/bitmap.h"
#include "ui/controls/skin_scrollbar.h"
#include "win/message_map.h"

constexpr UINT WM_SKINSCROLL_UPDATE = WM_USER + 100;

class CSkinScrollWnd : public CWnd {
 public:
  static constexpr UINT kHorzBar = 100, kVertBar = 101, kLimit = 200;
  static constexpr UINT_PTR kSyncTimer = 100;
  static constexpr UINT kSyncMs = 500;

  BOOL Wrap(CWnd* target, const vs::Bitmap& skin);
  CSkinscrollbar& VerticalBar() { return vbar_; }
  CSkinscrollbar& HorizontalBar() { return hbar_; }
  CWnd& Limit() { return limit_; }
  HWND Target() const { return target_; }
  int Cell() const { return cell_; }
  int CornerKind() const { return corner_; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSkinScrollWnd>& Map();
  void PostNcDestroy() override;

 private:
  friend BOOL UnwrapSkinScrollBars(CWnd* target);
  friend LRESULT SkinScrollSubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void OnSize(UINT, int cx, int cy);
  void OnScroll(UINT message, UINT code, UINT position, HWND bar);
  void OnVScroll(UINT code, UINT position, HWND bar) { OnScroll(WM_VSCROLL, code, position, bar); }
  void OnHScroll(UINT code, UINT position, HWND bar) { OnScroll(WM_HSCROLL, code, position, bar); }
  void OnTimer(UINT_PTR id);
  void OnPaint(CDC& dc);
  LRESULT OnUpdate(WPARAM has_vertical, LPARAM left);
  // Copies the target's scroll information into a skinned bar when it differs.
  void Sync(int which, CSkinscrollbar& bar, bool always);
  void PlaceBars(const RECT& client);

  HWND target_ = nullptr;
  vs::Bitmap skin_;
  int cell_ = 16;
  bool busy_ = false;
  int corner_ = 0;
  CSkinscrollbar hbar_, vbar_;
  CWnd limit_;
};

CSkinScrollWnd* WrapWithSkinScrollBars(CWnd* target, const vs::Bitmap& skin);
BOOL UnwrapSkinScrollBars(CWnd* target);
LRESULT SkinScrollSubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id, DWORD_PTR data);
