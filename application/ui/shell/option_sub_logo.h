// The options' logo page: the picture that preview and export lay over the
// video (the default logo, a file of the user's, or none), where it sits
// (in 1/10000 of the frame) and how transparent it is (0 opaque to 100
// hidden). The page works only while the configuration allows logo editing;
// otherwise it shows its description alone. The position picker shows the
// logo over a miniature of the frame, where the user moves and sizes it.
#pragma once
#include <string>

#include "clips/clip_codes.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_check_button.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_img_posi_ctrl.h"
#include "ui/controls/zr_slider.h"
#include "ui/controls/zr_static.h"
#include "win/dialog.h"

class COptionSubLogo : public CDialog {
 public:
  static constexpr UINT kTemplateId = 534;
  enum : UINT { kDefaultLogo = 1138, kOpen = 1139, kDelete = 1140, kNaturalSize = 1141, kOpacity = 552,
                kLabel = 1337, kLabel2 = 1338, kDescription = 1339, kGroup = 1340 };
  static constexpr RECT kPickerRect{60, 14, 340, 224};
  static constexpr RECT kOpacityRect{172, 268, 322, 276};

  BOOL OnInitDialog() override;
  void LoadValues();
  void SaveValues();
  void OnOK() override {}
  void OnCancel() override {}

  // Handlers (also called by tests as the buttons do).
  void OnDefaultLogo();
  void OnFileOpen();
  void OnDelete();
  void OnNaturalSize();

  const std::string& CurrentPath() const { return m_currentPath; }
  // The rectangle a save would store, in 1/10000 of the frame.
  ClipRect LogoRect() const;
  int PreviewOpacity() const { return m_picker.m_nTransparency; }

  CZRCheckButton m_defaultLogo;
  CKubSkinBtn m_open, m_delete, m_naturalSize;
  CZRSlider m_opacity;
  CZRStatic m_label, m_label2, m_description;
  CZRGroupBox m_group;
  CZRImgPosiCtrl m_picker;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<COptionSubLogo>& Map();

 private:
  BOOL OnErase(CDC*) { return TRUE; }
  void OnPaint(CDC& dc);
  LRESULT OnSliderPosChanging(WPARAM id, LPARAM position);
  void OnDefaultLogoClicked();
  // The picture at the path is the logo now, in the place the logo had
  // unless it had none (the natural-size button follows whether there is a
  // picture); an empty path drops it.
  void ShowPicture(const std::string& path);

  std::string m_currentPath, m_userPath, m_defaultPath;
  // The configured rectangle and the picker's pixels for it: the picker's
  // whole pixels cannot give the units back exactly, so an untouched logo
  // keeps the units it had (a save must not move it).
  ClipRect m_loadedRect{};
  RECT m_loadedPixels{};
};
