// The base of every skinned button (push, colour, hover, check and tab
// buttons): a SkinFace with the class's looks, the button state tracker of
// CButton with the class's check rule, hover and leave notices, a window
// region cut from the key colour of image 0, and a tool tip made once.
// A derived class only says which look its state shows (CurrentLook) and
// how the pointer's hover is taken (on each move, or on the hover notice).
#pragma once
#include <string>
#include <vector>

#include "ctl/button.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/toolkit/skin_face.h"
#include "ui/toolkit/skin_tool_tip.h"

class CSkinButton : public CButton, public SkinLayoutTarget {
 public:
  // Loads the image list; the button becomes owner-drawn and sized from
  // image 0 by MoveTo. A list that does not load leaves the plain face
  // (see SkinFace) and returns FALSE.
  BOOL SetImage(const std::string& path);
  // Moves to (x, y) with the size of image 0; nothing without images.
  void MoveTo(int x, int y);
  // Cuts the key colour of image 0 out of the window.
  BOOL SetRegionColor(COLORREF key);
  // Makes the tool tip on the first call; later calls answer FALSE.
  BOOL SetToolTipText(const std::string& text);

  int ImageWidth() const { return face_.ImageSize().cx; }
  int ImageHeight() const { return face_.ImageSize().cy; }
  bool IsHover() const { return State().Hover(); }
  CToolTipCtrl* ToolTip() const { return tooltip_.Control(); }
  SkinFace& Face() { return face_; }
  const SkinFace& Face() const { return face_; }
  // The look drawn for an owner-draw item state (ODS_*).
  virtual int CurrentLook(UINT item_state) const = 0;

  void DrawItem(DRAWITEMSTRUCT* item) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSkinButton>& Map();

 protected:
  enum class HoverFrom { kMove, kNotice };
  CSkinButton(std::vector<int> looks, ButtonStateTracker::CheckRule rule, HoverFrom hover);
  // The state the plain face shows (an unloaded face).
  virtual FaceLook Look(UINT item_state) const;
  // Layout steps the button types share: the image list and the place; the
  // tool tip and the key-colour region (RgnClr, 0xFF00FF when empty).
  void ApplyImageAndPlace(const SkinAttrs& attrs);
  void ApplyToolTipAndRegion(const SkinAttrs& attrs);
  void RefreshToolTip() { tooltip_.Refresh(this); }

 private:
  void OnMouseMove(UINT flags, POINT point);
  void OnMouseHover(UINT flags, POINT point);
  void OnMouseLeave();
  void OnDestroy();
  SkinFace face_;
  HoverFrom hover_from_;
  bool tracking_ = false;
  CSkinToolTip tooltip_;
};

// Clips dc to the window's region when it has more than one rectangle.
void ClipToWindowRegion(CWnd* wnd, CDC* dc);
