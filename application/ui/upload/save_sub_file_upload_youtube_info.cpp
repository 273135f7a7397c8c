/*
 * Gathers what the video site needs to publish a clip. InitPage binds the controls once, each
 * showing refills them, and CanGoNext checks them all before it stores the texts and choices. The
 * output path is the exception: it goes to the upload holder as soon as it is proposed or picked.
 * The handlers look the holder up again whenever they run, so a missing holder or client is dealt
 * with where it is met.
 */
#include "ui/upload/save_sub_file_upload_youtube_info.h"

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "ui/export/output_file_chooser.h"
#include "ui/export/output_file_name.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/upload/portal_pages.h"
#include "ui/upload/upload_clients.h"
#include "upload/define_save.h"
#include "upload/youtube_upload.h"

namespace {
constexpr PopMessageIndex kNoTitle = 11, kNoDescription = 12, kNoTags = 13, kNoCategory = 26, kNoAgreement = 39;
}  // namespace

const vs::MessageMap<CSaveSubFileUploadYoutubeInfo>& CSaveSubFileUploadYoutubeInfo::Map() {
  // Built on the first call and kept from then on; messages not listed here go on to CSubDialog's
  // map.
  static const vs::MessageMap<CSaveSubFileUploadYoutubeInfo> map{
      {
          vs::OnCommand<&CSaveSubFileUploadYoutubeInfo::OnFileFind>(kFileFind),
          vs::OnFlag<&CSaveSubFileUploadYoutubeInfo::OnShowWindow>(WM_SHOWWINDOW),
      },
      &CSubDialog::Map()};
  return map;
}

void CSaveSubFileUploadYoutubeInfo::InitPage() {
  m_file.SubclassDlgItem(kFile, this);
  m_fileFind.SubclassDlgItem(kFileFind, this);
  m_title.SubclassDlgItem(kTitle, this);
  m_description.SubclassDlgItem(kDescription, this);
  m_tags.SubclassDlgItem(kTags, this);
  m_category.SubclassDlgItem(kCategory, this);
  m_public.SubclassDlgItem(kPublic, this);
  m_private.SubclassDlgItem(kPrivate, this);
  // The order of adding gives the index: m_public is 0 and m_private is 1. PrivateChoice tests for
  // 1, so swapping these lines would reverse the stored flag.
  PublicGroup.Add(&m_public);
  PublicGroup.Add(&m_private);
  m_agree.SubclassDlgItem(kAgree, this);
  m_terms.SubclassDlgItem(kTermsLink, this);
  m_heading.SubclassDlgItem(kHeading, this);
  m_agreeLabel.SubclassDlgItem(kAgreeLabel, this);
  m_note[0].SubclassDlgItem(kPublicNote, this);
  m_note[1].SubclassDlgItem(kPrivateNote, this);
  // The ids run from 1257 to 1262; 1263 is already kPublicNote, so a seventh label could not
  // simply follow on.
  for (int i = 0; i < kLabels; ++i) m_label[i].SubclassDlgItem(kLabelFirst + i, this);
  LoadSkinControls(this, "//IDD_SAVE_SUB_FILE_UPLOAD_YOUTUBE_INFO");
  m_title.SetLimitText(kTitleLimit);
  m_description.SetLimitText(kDescriptionLimit);
  m_tags.SetLimitText(kTagsLimit);
  // The terms are a page of the site itself; any other address is no link.
  const PortalPages pages = LoadYoutubePages();
  const std::string terms = pages.Link(m_terms.Page());
  // A refused address becomes an empty string, while the visible text stays because the control
  // gets its own text back.
  const std::string page = pages.IsPortalAddress(terms) ? terms : std::string();
  m_terms.SetLinkText(m_terms.GetWindowText(), &page);
}

void CSaveSubFileUploadYoutubeInfo::OnShowWindow(BOOL show) {
  Default();
  CDefineSave* holder = UploadClientsOf(this);
  if (!show || !holder || !holder->Youtube()) return;
  UploadPath = FirstFreeFileName(UserDesktopFolder(), "youtube-upload", "mp4");
  m_file.SetWindowText(std::filesystem::path(UploadPath).filename().string());
  holder->SetYoutubeUploadFilePath(UploadPath);
  for (CZRColorEdit* edit : {&m_title, &m_description, &m_tags}) edit->SetWindowText("");
  // Emptied first, or each showing would add the list again. The box must keep the order of
  // Categories, because CanGoNext stores the box's index as the index into that list.
  m_category.ResetContent();
  for (const std::string& name : holder->Youtube()->Categories) m_category.AddString(name);
  m_category.SetCurSel(0);
  m_public.SetState(CZRHoverButton::kChecked);
  // Checked is a plain field, so the box has to be told to repaint.
  m_agree.Checked = 0;
  m_agree.Invalidate(FALSE);
}

void CSaveSubFileUploadYoutubeInfo::OnFileFind() {
  CDefineSave* holder = UploadClientsOf(this);
  const std::string chosen = ChooseOutputFile(m_hWnd, m_file.GetWindowText(), "mp4");
  // An empty answer keeps the earlier path, both here and in the holder.
  if (chosen.empty()) return;
  UploadPath = chosen;
  m_file.SetWindowText(std::filesystem::path(UploadPath).filename().string());
  if (holder) holder->SetYoutubeUploadFilePath(UploadPath);
}

BOOL CSaveSubFileUploadYoutubeInfo::Refuse(unsigned message, CWnd& field) {
  CCommDefDlg(message, CCommDefDlg::kOkOnly).DoModal();
  field.SetFocus();
  return FALSE;
}

BOOL CSaveSubFileUploadYoutubeInfo::CanGoNext() {
  CDefineSave* holder = UploadClientsOf(this);
  CYoutubeUpload* client = holder ? holder->Youtube() : nullptr;
  if (!client) return FALSE;
  const std::string title = m_title.GetWindowText(), description = m_description.GetWindowText(),
                    tags = m_tags.GetWindowText();
  if (title.empty()) return Refuse(kNoTitle, m_title);
  if (description.empty()) return Refuse(kNoDescription, m_description);
  if (tags.empty()) return Refuse(kNoTags, m_tags);
  if (!m_agree.Checked) return Refuse(kNoAgreement, m_agree);
  // An index outside the site's list would name a category it never sent.
  const int category = m_category.GetCurSel();
  // With three categories, 0 to 2 pass and 3 is refused. No selection gives a negative index, and
  // an empty list refuses every index.
  if (category < 0 || static_cast<std::size_t>(category) >= client->Categories.size())
    return Refuse(kNoCategory, m_category);
  // Nothing is stored until all the checks have passed, so a refusal leaves the client's earlier
  // values whole.
  holder->SetYoutubeTitle(title);
  holder->SetYoutubeDescription(description);
  holder->SetYoutubeTags(tags);
  client->CategoryIndex = category;
  client->PrivateFlag = PrivateChoice();
  return CSubDialog::CanGoNext();
}
