// The skinned push button: four state images (normal, hover, pressed,
// disabled), cut to the opaque pixels of its first image, hover feedback and
// a tool tip. A click is the ordinary button click (BN_CLICKED).
#pragma once
#include <memory>
#include <string>

#include "ctl/button.h"
#include "ui/toolkit/load_sprite.h"
#include "ui/toolkit/skin_tool_tip.h"

class CKubSkinBtn : public CButton {
 public:
  BOOL SetImage(const std::string& path);
  void MoveTo(int x, int y);
  BOOL SetRegionColor(COLORREF key);
  BOOL SetToolTipText(const std::string& text);

  void DrawItem(DRAWITEMSTRUCT* item) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Which image each look uses; owners may change them.
  int m_normalIndex = 0;
  int m_hoverIndex = 1;
  int m_pressedIndex = 2;
  int m_disabledIndex = 3;
  BOOL Down = FALSE;

  int ImageWidth() const { return width_; }
  int ImageHeight() const { return height_; }
  bool IsHover() const { return hover_; }
  CToolTipCtrl* ToolTip() const { return tooltip_.Control(); }
  CLoadSprite& Images() { return images_; }

 protected:
  // The image index DrawItem picks for the item state.
  int StateImageIndex(UINT item_state) const;
  void DrawStateImage(DRAWITEMSTRUCT* item);
  void RefreshToolTip();

 private:
  CLoadSprite images_;
  int width_ = 0, height_ = 0;
  BOOL loaded_ = FALSE;
  bool hover_ = false;
  bool tracking_ = false;
  CSkinToolTip tooltip_;
};

// Shared by the skinned buttons: the region of image 0 without the key
// colour set on the window (0 when no region could be built).
BOOL SetSkinRegion(CWnd* wnd, CLoadSprite& images, COLORREF key);
// Clips dc to the window's region when it has more than one rectangle.
void ClipToWindowRegion(CWnd* wnd, CDC* dc);
