// What the five caption pages share (basic, title, news, balloon, action):
// a strip of CClipText templates above a style panel whose controls come
// from the page's dialog template (font list, size list, caption text,
// bold / italic / underline, font, shadow and third colour, an opacity
// slider), and the part of the stamp every caption page writes from it.
//
// A caption page plugs in on top of the frame (effect_pick_page.h):
//  - hands the constructor its PickPageInfo and CaptionPanelLayout (which
//    controls its template has and where the page puts them);
//  - CreatePreview: its position preview, made before the slider (none on
//    the title and news pages);
//  - ShowStyle: brings its preview up to the panel's settings; called
//    after every change of a panel control (the live handlers);
//  - StampCaption: what it writes beyond StampStyle (the shared fields:
//    face, size, toggles, font and shadow colours, line 0 text, length and
//    out point);
//  - ActivationStampsDuration: whether a double click first sets the
//    default text duration (news and balloon pages).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "clips/clip_text.h"
#include "ui/controls/caption_drawing.h"
#include "ui/controls/color_btn.h"
#include "ui/controls/kub_combo_box.h"
#include "ui/controls/zr_check_button.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/controls/zr_slider.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/panels/picklists/pick_list_choosers.h"
#include "ui/panels/picklists/effect_spin_page.h"

// A page's panel: its controls' ids in its dialog template (0 where the
// page has none) and what the page sets before the skin layout.
struct CaptionPanelLayout {
  UINT font_list, size_list, text;
  UINT bold, italic, underline;
  UINT font_colour, shadow_colour, third_colour;  // box or balloon colour
  POINT font_list_at;
  int font_list_width;
  POINT size_list_at;
  int size_list_width;
  int style_y, bold_x, font_colour_x;  // toggles at bold_x + 22 k, colours from font_colour_x
  RECT slider;
  int slider_max, slider_start;
  // The labels: ids first_label onward, which the skin layout words and places.
  UINT first_label = 0;
  int label_count = 0;
};

// The panel's settings at one moment, as a pick stamps them and a preview
// shows them.
struct CaptionStyle {
  std::string face = "Arial";
  int size_index = 4;  // "10%" .. "100%"
  int bold = 0, italic = 0, underline = 0;
  COLORREF font_colour = 0x000000;
  COLORREF shadow_colour = 0xFF00FF;  // none
  COLORREF third_colour = 0xE3E0BB;
  std::string text;
  int opacity = 0;  // the slider's value
};

class CCaptionPickPage : public CEffectSpinPage {
 public:
  static constexpr UINT kSliderId = 1111112;
  static constexpr const char* kDefaultText = "Vistrel";

  CCaptionPickPage(const PickPageInfo& info, const CaptionPanelLayout& layout);
  // The pop-ups the colour (and tail) buttons open; none: the buttons do
  // nothing.
  void SetChoosers(PickListChoosers* choosers) { choosers_ = choosers; }
  const CaptionPanelLayout& Layout() const { return layout_; }
  // The panel's current settings.
  CaptionStyle PanelStyle() const;
  // Text height of a size index in a frame (or preview) height.
  static int FontHeight(int frame_height, int size_index) { return frame_height * (1500 + 500 * size_index) / 30000; }
  // The caption's font in a preview of this client height.
  static CaptionFont PreviewFont(const CaptionStyle& style, int preview_height) {
    return CaptionFont{style.face, FontHeight(preview_height, style.size_index), style.bold != 0, style.italic != 0,
                       style.underline != 0};
  }

  CKubComboBox m_fontList, m_sizeList;
  CZRColorEdit m_text;
  CZRCheckButton m_bold, m_italic, m_underline;
  CColorBtn m_fontColor, m_shadowColor, m_thirdColor;
  CZRSlider m_slider;
  std::array<CZRStaticEx, 5> m_labels;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CCaptionPickPage>& Map();

 protected:
  CClipBase* NewTemplate() const override { return new CClipText(); }
  void BeforeList() override;
  void SetupControls() override;
  void Stamp(CClipBase& clip) override;
  void BeforeActivation(CClipBase& clip) override;

  virtual void CreatePreview() {}
  virtual void ShowStyle(const CaptionStyle&) {}
  virtual void StampCaption(CClipText&, const CaptionStyle&) {}
  virtual bool ActivationStampsDuration() const { return false; }
  // The shared stamp of the panel's settings.
  void StampStyle(CClipText& clip, const CaptionStyle& style) const;
  // Binds a template's style toggle (style 0 bold, 1 italic, 2 underline)
  // and dresses it at x on the style row, released; false when the
  // template has no such control.
  bool BindToggle(CZRCheckButton& toggle, UINT id, int style, int x);
  // Binds a template's colour button, dresses it at x on the style row and
  // gives it its colour.
  bool BindColour(CColorBtn& button, UINT id, const char* image, int x, COLORREF colour, BOOL none_allowed);
  // Tells the page's preview about a change of the panel.
  void PanelChanged() { ShowStyle(PanelStyle()); }
  PickListChoosers* Choosers() const { return choosers_; }
  // The colour choice of a colour button: the popup right of the button;
  // true when the button's colour changed (swatch repainted, preview told).
  bool ChooseColour(CColorBtn& button);
  // Keeps a caption line's edit to what a project file holds; reaching the
  // limit tells the user.
  void LimitLine(CEdit& edit);

 private:
  void OnPaint(CDC& dc);
  // Commands of the panel's controls, told apart by the layout's ids.
  LRESULT OnPanelCommand(WPARAM w, LPARAM l);
  LRESULT OnSliderChanging(WPARAM, LPARAM value);

  CaptionPanelLayout layout_;
  PickListChoosers* choosers_ = nullptr;
  std::vector<UINT> line_ids_;  // the limited caption lines' edits
};
