// The skinned dialog base: background (one image, or top/middle/bottom),
// title image, window outline and size from a region file, a caption area
// that drags the window, double-buffered painting with a hook for derived
// dialogs, and the hot-key focus word switched off while the object lives
// (nested by the order dialogs are made, whatever the order they end in).
// It carries the application context its windows use (the one it was given,
// else its parent's, else the program's), and shows template texts written
// "lang:section/key" in the language file's words.
#pragma once
#include <optional>
#include <string>

#include "ui/toolkit/app_context.h"
#include "ui/toolkit/focus_word_hold.h"
#include "ui/toolkit/skin_face.h"
#include "ui/toolkit/skin_layout.h"
#include "win/dialog.h"

class CBaseDialog : public CDialog, public ContextCarrier, public SkinLayoutTarget {
 public:
  CBaseDialog(UINT template_id, CWnd* parent, AppContext* context = nullptr);
  ~CBaseDialog() override;

  AppContext& Context() const { return ContextOf(this); }
  BOOL OnInitDialog() override;
  BOOL LoadRegionFile(const std::string& path);
  void SetCaptionArea(int mode);
  BOOL SetTitleImage(const std::string& path, int x, int y);
  virtual void OnDrawExtra(CDC* mem_dc) {}
  void DrawSkin(CDC* dc);
  // BASE_DIALOG entries: background, region, title picture, drag area.
  bool AcceptsSkinType(std::string_view type) const override { return type == "BASE_DIALOG"; }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CBaseDialog>& Map();

  // Read by derived dialogs and tests.
  SkinFace m_background;
  SkinFace m_title;
  int m_width = 0;
  int m_height = 0;
  int m_titleX = 0;
  int m_titleY = 0;
  RECT m_dragRect{};
  BOOL m_dragEnabled = FALSE;
  BOOL m_titleShown = FALSE;
  int m_backgroundKind = 3;

 protected:
  // The window the hot keys serve (the main window) gives the word back once
  // it is built, as the last of the skinned dialogs it outlives would have.
  void EndFocusHold() { focus_hold_.reset(); }
  void OnPaint(CDC& dc);
  void OnLButtonDown(UINT flags, POINT point);

 private:
  BOOL OnErase(CDC*) { return TRUE; }  // the skin covers the whole window
  // Given back before the window goes, as the focus notices of its
  // destruction may set the word again.
  std::optional<FocusWordHold> focus_hold_;
};
