// CCaptionPropertyDialog: what the basic caption, title caption, opening and
// ending title dialogs share. Each edits the clip's effect within its
// category, font face, size step, box transparency, bold / italic /
// underline, font, shadow and box colours, line 0 of the text, its place and
// its play length; a dialog is a row of ids (CaptionDialogIds) and a kind of
// place:
//  - kAnchor: a position preview over the main preview's picture whose
//    anchor the user drags (basic caption);
//  - kTitleAnchor: the same preview on the fill colour (titles);
//  - kLocation: top / centre / bottom buttons (title caption);
//  - kNoPlace: none (news caption).
// A control whose id is 0 is absent: the dialog neither shows nor saves it.
// The preview follows every change of the controls at once. The position
// is written back only when the user moved the anchor, so a save never
// drifts a position the preview cannot show exactly.
#pragma once
#include <array>
#include <vector>

#include "ui/controls/color_btn.h"
#include "ui/controls/hover_button.h"
#include "ui/controls/kub_combo_box.h"
#include "ui/controls/zr_check_button.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/controls/zr_text_posi_ctrl.h"
#include "ui/dialogs/property_dialog.h"

class PickListChoosers;

// The text height of a size step ("10%" = 0 .. "100%" = 9) in a picture of
// `frameHeight` pixels: a twentieth to a fifth of the height.
int CaptionFontHeight(int frameHeight, int sizeIndex);
inline constexpr int kCaptionSizeSteps = 10;

struct CaptionDialogIds {
  enum Place { kAnchor, kTitleAnchor, kLocation, kNoPlace };
  UINT templateId;
  const char* skinKey;
  CPropertyDialog::Buttons buttons;
  UINT effect, font, size, text;
  UINT bold, italic, underline;
  UINT fontColour, shadowColour, fillColour;
  UINT firstLabel;
  int labelCount;
  UINT firstGroup;
  int groupCount;
  UINT duration, trackTime, slider;
  POINT durationAt, trackTimeAt;
  RECT sliderRect;
  int category;  // the effect category the effect list shows
  int clipType;  // whose shortest and longest play length apply
  Place place;
  bool trackTimeEditable;  // from the timeline; titles never
  bool liveOpacity;        // whether the preview follows the slider
  int sliderMax;           // 255 (box transparency) or 100 (percent)
  bool fillNoneAllowed;    // whether the fill colour may be none
  std::array<UINT, 3> location{};  // kLocation: top, centre, bottom
};

class CCaptionPropertyDialog : public CPropertyDialog {
 public:
  static constexpr RECT kPreviewRect{58, 332, 302, 516};

  CCaptionPropertyDialog(const CaptionDialogIds& ids, CClipBase* clip, int fromTimeline, AppContext* context);

  // The pop-ups the colour buttons open (the shell installs its palette;
  // tests a stand-in). None: the colour buttons do nothing.
  static void SetChoosers(PickListChoosers* choosers);
  const CaptionDialogIds& Ids() const { return ids_; }

  CKubComboBox m_effect, m_font, m_size;
  CZRColorEdit m_text;
  CZRCheckButton m_bold, m_italic, m_underline;
  CColorBtn m_fontColour, m_shadowColour, m_fillColour;
  CTimeEditCtrl m_duration, m_trackTime;
  CZRSlider m_slider;
  CZRTextPosiCtrl m_preview;
  std::array<CZRHoverButton, 3> m_location;
  CZRGroupHoverButton m_locationGroup;
  std::vector<CZRStaticEx> m_labels;
  std::vector<CZRGroupBox> m_groups;

  // The anchor the preview was opened with (client pixels).
  POINT OpenedAnchor() const { return opened_anchor_; }
  // Brings the preview up to the controls' settings and repaints it.
  virtual void ShowInPreview();

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CCaptionPropertyDialog>& Map();

 protected:
  const char* SkinKey() const override { return ids_.skinKey; }
  void CreateControls() override;
  void FillLists() override;
  SaveResult Save() override;
  void AfterCopyBack() override;

  // What a dialog edits beyond the shared fields: read into the working
  // copy on save, and whether the working copy still equals the clip there.
  virtual void ReadMore() {}
  virtual bool MoreUnchanged() const { return true; }
  static PickListChoosers* Choosers();
  // Keeps a caption line's edit to what a project file holds; reaching the
  // limit tells the user.
  void LimitLine(CEdit& edit);
  // The text height the size list's step gives in a preview of `height`.
  int PreviewFontHeight(int height) const;

 private:
  bool HasPreview() const { return m_preview.m_hWnd != nullptr; }
  void CreatePreview();
  // The live handlers; false lets the frame handle the message too.
  bool OnControlCommand(WPARAM w, LPARAM l);
  bool OnSliderMoving(WPARAM id, LPARAM value);
  bool ChooseColour(CColorBtn& button);
  // Whether `a` (the working copy or a form of it) equals the clip.
  bool Unchanged(const CClipBase& a, bool startChanged) const;
  bool OnlyShownValuesDiffer(bool startChanged) const;
  // What the shared controls show. A value the dialog only brought into
  // range to show it is no change: a field whose control still shows what
  // it showed at opening keeps the clip's own value.
  struct Shown {
    int effect = -1, font = -1, size = -1, opacity = -1, location = -1;
    int bold = 0, italic = 0, underline = 0;
    COLORREF fontColour = 0, shadowColour = 0, fillColour = 0;
    bool operator==(const Shown&) const = default;
  };
  Shown ShownNow() const;
  void KeepUntouched(CClipBase& copy) const;

  CaptionDialogIds ids_;
  POINT opened_anchor_{};
  std::vector<UINT> line_ids_;  // the limited caption lines' edits
  Shown opened_;                // what the controls showed at opening
};

