// The skinned dialog base: background (one image, or top/middle/bottom),
// title image, window outline and size from a region file, a caption area
// that drags the window, double-buffered painting with a hook for derived
// dialogs, and the hot-key focus word switched off while the object lives.
#pragma once
#include <string>

#include "ui/toolkit/load_sprite.h"
#include "win/dialog.h"

class CBaseDialog : public CDialog {
 public:
  CBaseDialog(UINT template_id, CWnd* parent);
  ~CBaseDialog() override;

  BOOL OnInitDialog() override;
  BOOL LoadRegionFile(const std::string& path);
  void SetCaptionArea(int mode);
  BOOL SetTitleImage(const std::string& path, int x, int y);
  virtual void OnDrawExtra(CDC* mem_dc) {}
  void DrawSkin(CDC* dc);

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Read by derived dialogs and tests.
  CLoadSprite m_background;
  CLoadSprite m_title;
  int m_width = 0;
  int m_height = 0;
  int m_titleX = 0;
  int m_titleY = 0;
  RECT m_dragRect{};
  BOOL m_dragEnabled = FALSE;
  BOOL m_titleShown = FALSE;
  int m_backgroundKind = 3;

 protected:
  void OnPaint();
  void OnLButtonDown(UINT flags, POINT point);

 private:
  std::int32_t saved_focus_word_;
};
