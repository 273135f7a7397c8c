// A dialog with one control of every kind the toolkit offers, laid out by
// the generated template and skin-control section IDD_TOOLKIT_DEMO: the
// place where the controls are seen together (tests, the display check,
// the benchmark).
#pragma once
#include <functional>
#include <string>

#include "ctl/list_box.h"
#include "ui/controls/kub_combo_box.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/skin_scroll_wnd.h"
#include "ui/controls/time_edit_ctrl.h"
#include "ui/controls/zr_check_box.h"
#include "ui/controls/zr_check_button.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_pic_static.h"
#include "ui/controls/zr_spin_edit.h"
#include "ui/controls/zr_static.h"
#include "ui/controls/zr_static_link.h"
#include "ui/toolkit/base_dialog.h"

class CToolkitDemoDlg : public CBaseDialog {
 public:
  static constexpr UINT kTemplateId = 9900;
  enum : UINT {
    kClose = 1168, kCaptionLabel = 1200, kCaption = 1201, kDurationLabel = 1202, kDuration = 1203, kDurationSpin = 1204,
    kFontLabel = 1205, kFont = 1206, kBold = 1207, kShadow = 1208, kEye = 1209, kGroup = 1210, kPicture = 1211,
    kList = 1212, kLink = 1213, kOpen = 1214, kPath = 1215, kTime = 1216
  };
  explicit CToolkitDemoDlg(AppContext* context = nullptr);
  // Registers the templates of the program folder (dialogs.xml); false and
  // a log line when they cannot be read.
  static bool LoadTemplates(const AppContext& context);

  BOOL OnInitDialog() override;
  const std::string& ChosenFile() const { return chosen_; }
  // Told each file the chooser returned (the display check waits for it).
  std::function<void(const std::string&)> on_chosen;

  CKubSkinBtn close, open, ok, cancel;
  CZRStatic caption_label, duration_label, font_label, path;
  CZRColorEdit caption;
  CZRSpinEdit duration;
  CZRSpinCtrl duration_spin;
  CKubComboBox font;
  CZRCheckBox bold, shadow;
  CZRCheckButton eye;
  CZRGroupBoxEx group;
  CZRPicStatic picture;
  CListBox list;
  CZRStaticLink link;
  CTimeEditCtrl time;
  CSkinScrollWnd* list_frame = nullptr;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CToolkitDemoDlg>& Map();

 private:
  void OnOpen();
  void OnClose() { OnCancel(); }
  std::string chosen_;
};
