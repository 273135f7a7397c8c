/*
 * Turns each button click on the index page into a message posted to the host.
 */
#include "ui/export/save_sub_index.h"

#include "ui/export/save_wizard_messages.h"
#include "ui/toolkit/skin_layout.h"

const vs::MessageMap<CSaveSubIndex>& CSaveSubIndex::Map() {
  static const vs::MessageMap<CSaveSubIndex> map{{
      vs::OnCommand<&CSaveSubIndex::OnFileSave>(kFileSave),
      vs::OnCommand<&CSaveSubIndex::OnFileUpload>(kFileUpload),
      vs::OnCommand<&CSaveSubIndex::OnProjectSave>(kProjectSave),
      vs::OnCommand<&CSaveSubIndex::OnClipSave>(kClipSave),
  }, &CSubDialog::Map()};
  return map;
}

// Some of these ids equal those of the host's own buttons, such as 1141 for kFileSave here and
// kPre there. They do not clash, because a button sends its command to its own parent window,
// which is this page.
void CSaveSubIndex::InitPage() {
  m_fileSave.SubclassDlgItem(kFileSave, this);
  m_fileUpload.SubclassDlgItem(kFileUpload, this);
  m_projectSave.SubclassDlgItem(kProjectSave, this);
  m_clipSave.SubclassDlgItem(kClipSave, this);
  m_picture.SubclassDlgItem(kPicture, this);
  LoadSkinControls(this, "//IDD_SAVE_SUB_INDEX");
}

void CSaveSubIndex::OnFileSave() { PostToHost(WM_SAVE_INDEX_FILE_SAVE); }
void CSaveSubIndex::OnFileUpload() { PostToHost(WM_SAVE_INDEX_FILE_UPLOAD); }
void CSaveSubIndex::OnProjectSave() { PostToHost(WM_SAVE_INDEX_PROJECT_SAVE); }
void CSaveSubIndex::OnClipSave() { PostToHost(WM_SAVE_INDEX_CLIP_SAVE); }
