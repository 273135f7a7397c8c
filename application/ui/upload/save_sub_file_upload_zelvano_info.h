// The first portal's information page: the output file (the first free
// "zelvano-upload" name on the desktop, or one the user picks), title (20
// characters), description (50) and tags (20), counted in UTF-16 units as
// the portal counts them, the category group, category, folder and viewing
// scope from the lists the portal sent at the login, and the "19", "scrap"
// and "link" boxes. The category named "성인" forces "19" on. Its labels are
// pictures of the skin, drawn at their places. Every showing starts afresh.
// Next stores the choices in the client, refusing an empty title or
// description and a choice outside the portal's lists.
#pragma once
#include <string>

#include "ui/controls/kub_combo_box.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_check_button.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/export/sub_dialog.h"
#include "ui/toolkit/skin_face.h"

class CSaveSubFileUploadZelvanoInfo : public CSubDialog {
 public:
  static constexpr UINT kTemplateId = 557;
  enum : UINT {
    kFile = 1220,
    kFileFind = 1221,
    kTitle = 1222,
    kGroup = 1223,
    kContent = 1224,
    kScope = 1225,
    kAdult = 1226,
    kScrap = 1227,
    kFolder = 1228,
    kTags = 1229,
    kLink = 1230,
    kCategory = 1231
  };
  static constexpr int kTitleLimit = 20, kContentLimit = 50, kTagsLimit = 20;
  // Where picture i of the labels' list stands: the page's intro, then the
  // names of the file, title, description, tags, category, folder and
  // viewing scope, and of the three boxes.
  static constexpr POINT kLabelPlaces[11] = {{13, 10},  {14, 49},  {14, 82},  {14, 109},  {14, 218}, {14, 251},
                                             {14, 284}, {14, 317}, {66, 345}, {191, 345}, {285, 345}};
  // The category whose videos only adults may see.
  static constexpr const char* kAdultCategory = "성인";

  CSaveSubFileUploadZelvanoInfo() : CSubDialog(kTemplateId) {}
  void InitPage() override;
  BOOL CanGoNext() override;
  void DrawPage(CDC& dc) override;

  // The first free upload name on the desktop; the edit shows its name.
  std::string MakeUploadFileName();
  void OnFileFind();
  void OnGroupChange();
  void OnCategoryChange();

  int AdultLock = 0;
  std::string UploadPath;
  CZRColorEdit m_file, m_title, m_content, m_tags;
  CKubSkinBtn m_fileFind;
  CKubComboBox m_group, m_category, m_folder, m_scope;
  CZRCheckButton m_adult, m_scrap, m_link;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveSubFileUploadZelvanoInfo>& Map();

 private:
  void OnShowWindow(BOOL show);
  void FillCategories();
  void SetAdult(bool locked);
  // Message `message` with the focus on `field`; FALSE.
  BOOL Refuse(unsigned message, CWnd& field);

  SkinFace labels_;
};
