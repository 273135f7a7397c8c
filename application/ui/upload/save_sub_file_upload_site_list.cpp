/*
 * Turns a click on one of the site buttons into a message posted to the host. The page stores no
 * choice; what follows is up to the host.
 */
#include "ui/upload/save_sub_file_upload_site_list.h"

#include "ui/export/save_wizard_messages.h"
#include "ui/toolkit/skin_layout.h"

// Messages without an entry here go on to the map of CSubDialog.
const vs::MessageMap<CSaveSubFileUploadSiteList>& CSaveSubFileUploadSiteList::Map() {
  static const vs::MessageMap<CSaveSubFileUploadSiteList> map{
      {
          vs::OnCommand<&CSaveSubFileUploadSiteList::OnYoutube>(kYoutube),
          vs::OnCommand<&CSaveSubFileUploadSiteList::OnKestavo>(kKestavo),
          vs::OnCommand<&CSaveSubFileUploadSiteList::OnZelvano>(kZelvano),
      },
      &CSubDialog::Map()};
  return map;
}

void CSaveSubFileUploadSiteList::InitPage() {
  m_youtube.SubclassDlgItem(kYoutube, this);
  m_kestavo.SubclassDlgItem(kKestavo, this);
  m_zelvano.SubclassDlgItem(kZelvano, this);
  m_picture.SubclassDlgItem(kPicture, this);
  LoadSkinControls(this, "//IDD_SAVE_SUB_FILE_UPLOAD_SITE_LIST");
}

// A further site needs its own button id, binding in InitPage, map entry and message.
void CSaveSubFileUploadSiteList::OnYoutube() { PostToHost(WM_UPLOAD_SITE_YOUTUBE); }
void CSaveSubFileUploadSiteList::OnKestavo() { PostToHost(WM_UPLOAD_SITE_KESTAVO); }
void CSaveSubFileUploadSiteList::OnZelvano() { PostToHost(WM_UPLOAD_SITE_ZELVANO); }
