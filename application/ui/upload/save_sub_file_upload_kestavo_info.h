// The second portal's information page: the picture size (NORMAL or HD),
// the output file (the first free "kestavo-upload" name on the desktop, or
// one the user picks), title (20 characters) and description (50), the
// category from the portal's list, the viewer levels the category allows,
// and the "19" and "scrap" boxes. Its labels are pictures of the skin,
// drawn at their places. Every showing refills the two lists and keeps the
// rest. Next stores the choices in the client, refusing an empty title or
// description and a category outside the portal's list.
#pragma once
#include <string>

#include "ui/controls/hover_button.h"
#include "ui/controls/kub_combo_box.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_check_button.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/export/sub_dialog.h"
#include "ui/toolkit/skin_face.h"

class CSaveSubFileUploadKestavoInfo : public CSubDialog {
 public:
  static constexpr UINT kTemplateId = 554;
  enum : UINT {
    kTitle = 1206,
    kCategory = 1207,
    kAdult = 1208,
    kScrap = 1210,
    kDescription = 1211,
    kViewerLevel = 1212,
    kFile = 1215,
    kFileFind = 1218,
    kNormal = 1219,
    kHd = 1220
  };
  static constexpr int kTitleLimit = 20, kDescriptionLimit = 50;
  // Where picture i of the labels' list stands: the page's intro, then the
  // names of the picture size and its two choices, of the file, title,
  // category, description and viewer level, and of the two boxes.
  static constexpr POINT kLabelPlaces[11] = {{13, 11},  {14, 43},  {125, 43}, {217, 43},  {14, 74},  {14, 102},
                                             {14, 130}, {14, 158}, {14, 316}, {123, 347}, {248, 347}};

  CSaveSubFileUploadKestavoInfo() : CSubDialog(kTemplateId) {}
  void InitPage() override;
  BOOL CanGoNext() override;
  void DrawPage(CDC& dc) override;

  // The first free upload name on the desktop; the edit shows its name.
  std::string MakeUploadFileName();
  void OnFileFind();
  void OnCategoryChange();

  std::string UploadPath;
  CZRHoverButton m_normal, m_hd;
  CZRGroupHoverButton SizeGroup;
  CZRColorEdit m_file, m_title, m_description;
  CKubSkinBtn m_fileFind;
  CKubComboBox m_category, m_viewerLevel;
  CZRCheckButton m_adult, m_scrap;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveSubFileUploadKestavoInfo>& Map();

 private:
  void OnShowWindow(BOOL show);
  void FillViewerLevels();
  void ShowFileName(const std::string& path);
  // Message `message` with the focus on `field`; FALSE.
  BOOL Refuse(unsigned message, CWnd& field);

  bool user_chose_file_ = false;
  SkinFace labels_;
};
