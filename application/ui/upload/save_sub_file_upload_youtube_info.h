// The video site's information page: the output file (the first free
// "youtube-upload" name on the desktop, or one the user picks), title,
// description and tags, the category from the site's list (translated for
// display), public or private, and the agreement to the site's terms of use
// with a link to them. The edits hold no more than the library's buffers
// take whatever the characters (at most 3 bytes per UTF-16 unit). Every
// showing starts a fresh form: empty texts, the first category, PUBLIC, the
// agreement cleared. Next refuses an empty text (messages 11 to 13), a
// missing agreement (39) or no category (26), in that order, and stores the
// rest in the client.
#pragma once
#include <array>
#include <string>

#include "ui/controls/hover_button.h"
#include "ui/controls/kub_combo_box.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_check_button.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/controls/zr_static.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/controls/zr_static_link.h"
#include "ui/export/sub_dialog.h"

class CSaveSubFileUploadYoutubeInfo : public CSubDialog {
 public:
  static constexpr UINT kTemplateId = 160;
  enum : UINT {
    kHeading = 1256,
    kLabelFirst = 1257,  // file, title, description, tags, category, public setting
    kPublicNote = 1263,
    kPrivateNote = 1264,
    kFile = 1265,
    kTitle = 1266,
    kDescription = 1267,
    kTags = 1268,
    kCategory = 1269,
    kFileFind = 1270,
    kPublic = 1271,
    kPrivate = 1272,
    kAgree = 1286,
    kTermsLink = 1287,
    kAgreeLabel = 1288
  };
  // In UTF-16 units: 85 units are at most 255 bytes, 341 at most 1023.
  static constexpr int kTitleLimit = 85, kDescriptionLimit = 341, kTagsLimit = 85;
  static constexpr int kLabels = 6;

  CSaveSubFileUploadYoutubeInfo() : CSubDialog(kTemplateId) {}
  void InitPage() override;
  BOOL CanGoNext() override;

  void OnFileFind();
  // 1 when NONE PUBLIC is chosen.
  int PrivateChoice() const { return PublicGroup.GetCheckedIndex() == 1 ? 1 : 0; }

  std::string UploadPath;
  CZRColorEdit m_file, m_title, m_description, m_tags;
  CKubSkinBtn m_fileFind;
  CKubComboBox m_category;
  CZRHoverButton m_public, m_private;
  CZRGroupHoverButton PublicGroup;
  CZRCheckButton m_agree;
  CZRStaticLink m_terms;
  CZRStatic m_heading, m_agreeLabel;
  std::array<CZRStatic, 2> m_note;
  std::array<CZRStaticEx, kLabels> m_label;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveSubFileUploadYoutubeInfo>& Map();

 private:
  void OnShowWindow(BOOL show);
  // Message `message` with the focus on `field`; FALSE.
  BOOL Refuse(unsigned message, CWnd& field);
};
