// The shapes page of the image group: a strip of the installed shapes above
// a panel where the user prepares the next shape clip: its place, size and
// rotation on a preview over the current frame (Shift snaps the rotation to
// 15 degrees), its colour, opacity, animation speed and six options. A pick
// writes all of them onto the picked shape's template (shape_stamp.h).
#pragma once
#include <array>

#include "ui/controls/color_btn.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_check_box.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_image_tracker.h"
#include "ui/controls/zr_slider.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/panels/picklists/effect_spin_page.h"
#include "ui/panels/picklists/pick_list_choosers.h"
#include "ui/panels/picklists/shape_stamp.h"

class CListCtrlImageShape : public CEffectSpinPage {
 public:
  static constexpr PickPageInfo kInfo{163, 10300, 3, 11111, "//IDD_MAIN_LIST_IMAGE_SHAPE"};
  static constexpr UINT kOpacityLabel = 1491, kSpeedLabel = 1492, kReset = 1494, kColour = 1495, kGroup = 1496,
                        kPreview = 1497, kFirstOption = 1498;
  static constexpr UINT kOpacitySlider = 568, kSpeedSlider = 569;
  static constexpr RECT kPreviewRect{281, 99, 481, 249};
  static constexpr RECT kOpacityRect{148, 110, 263, 118}, kSpeedRect{134, 229, 249, 237};
  static constexpr int kSpeedStart = 10;
  // The data folder of the shapes below the library's program folder.
  static constexpr const char* kDataFolder = "effect_data/image_data/image_shape_data/";

  CListCtrlImageShape() : CEffectSpinPage(kInfo) {}
  BOOL OnInitDialog() override;
  // The colour popup the swatch opens; none: the swatch does nothing.
  void SetChoosers(PickListChoosers* choosers) { choosers_ = choosers; }

  // The panel's current settings, as a pick stamps them.
  ShapePanel Panel() const;
  int OptionFlags() const;
  bool HasPreview() const { return m_preview.m_hWnd != nullptr; }
  void CaptureBackground() override;
  // The panel back to its start: boxes unchecked, preview fitted and
  // unrotated, opacity 0, speed 10.
  void ResetPanel();

  CZRImageTracker m_preview;
  CKubSkinBtn m_reset;
  CColorBtn m_colour;
  CZRStaticEx m_opacityLabel, m_speedLabel;
  CZRGroupBox m_group;
  std::array<CZRCheckBox, 6> m_options;
  CZRSlider m_opacity, m_speed;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CListCtrlImageShape>& Map();

 protected:
  bool CreateList() override;
  CClipBase* NewTemplate() const override;
  void BeforeList() override;
  void SetupControls() override;
  void Stamp(CClipBase& clip) override { StampShape(clip, Panel()); }
  void BeforeActivation(CClipBase& clip) override { StampShapeDuration(clip); }

 private:
  // The preview shows entry index's picture; false when there is none.
  bool ShowShape(int index);
  void ChooseColour();
  void OnPaint(CDC& dc);
  LRESULT OnCommand(WPARAM w, LPARAM l);
  LRESULT OnSpinSelChange(WPARAM index, LPARAM);
  LRESULT OnSliderChanging(WPARAM id, LPARAM value);
  LRESULT OnShowWindow(WPARAM show, LPARAM status);

  PickListChoosers* choosers_ = nullptr;
};
