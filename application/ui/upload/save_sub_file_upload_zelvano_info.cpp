/*
 * Gathers the title, texts and choices for an upload to the first portal. Each showing rebuilds
 * the form from the lists held by the client, and CanGoNext checks the choices against those lists
 * before it stores anything but the file path, which the holder gets at once. The category box
 * depends on the group box and is refilled whenever the group changes. AdultLock links the
 * category to the "19" box: it records that the category, not the user, set the tick.
 */
#include "ui/upload/save_sub_file_upload_zelvano_info.h"

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ui/export/output_file_chooser.h"
#include "ui/export/output_file_name.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/upload/upload_clients.h"
#include "upload/define_save.h"

namespace {
constexpr PopMessageIndex kNoTitle = 11, kNoDescription = 12, kNoCategory = 26;

// For a size of 3, the indexes 0 to 2 pass while -1 and 3 fail; a size of 0 refuses every index.
// The sign is tested before the cast, which would turn -1 into a huge number.
bool InList(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }
}  // namespace

const vs::MessageMap<CSaveSubFileUploadZelvanoInfo>& CSaveSubFileUploadZelvanoInfo::Map() {
  static const vs::MessageMap<CSaveSubFileUploadZelvanoInfo> map{
      {
          vs::OnCommand<&CSaveSubFileUploadZelvanoInfo::OnFileFind>(kFileFind),
          vs::OnControl<&CSaveSubFileUploadZelvanoInfo::OnGroupChange>(CBN_SELCHANGE, kGroup),
          vs::OnControl<&CSaveSubFileUploadZelvanoInfo::OnCategoryChange>(CBN_SELCHANGE, kCategory),
          vs::OnFlag<&CSaveSubFileUploadZelvanoInfo::OnShowWindow>(WM_SHOWWINDOW),
      },
      &CSubDialog::Map()};
  return map;
}

void CSaveSubFileUploadZelvanoInfo::InitPage() {
  m_file.SubclassDlgItem(kFile, this);
  m_fileFind.SubclassDlgItem(kFileFind, this);
  m_title.SubclassDlgItem(kTitle, this);
  m_content.SubclassDlgItem(kContent, this);
  m_tags.SubclassDlgItem(kTags, this);
  m_group.SubclassDlgItem(kGroup, this);
  m_category.SubclassDlgItem(kCategory, this);
  m_folder.SubclassDlgItem(kFolder, this);
  m_scope.SubclassDlgItem(kScope, this);
  m_adult.SubclassDlgItem(kAdult, this);
  m_scrap.SubclassDlgItem(kScrap, this);
  m_link.SubclassDlgItem(kLink, this);
  LoadSkinControls(this, "//IDD_SAVE_SUB_FILE_UPLOAD_ZELVANO_INFO");
  // The labels are no controls: they are loaded once here and painted by DrawPage.
  labels_.Load(ContextOf(this).SkinFolder("txt") + "pop_save_sub_text_upload_zelvano_info.KUB");
  m_title.SetLimitText(kTitleLimit);
  m_content.SetLimitText(kContentLimit);
  m_tags.SetLimitText(kTagsLimit);
}

// Returns the full path although the edit shows only the file name. Storing the path in UploadPath
// and in the holder is left to the caller.
std::string CSaveSubFileUploadZelvanoInfo::MakeUploadFileName() {
  const std::string path = FirstFreeFileName(UserDesktopFolder(), "zelvano-upload", "mp4");
  m_file.SetWindowText(std::filesystem::path(path).filename().string());
  return path;
}

void CSaveSubFileUploadZelvanoInfo::OnShowWindow(BOOL show) {
  Default();
  CDefineSave* holder = UploadClientsOf(this);
  if (!show || !holder) return;
  // The lock is cleared together with the tick and the disabled state below; the three must agree,
  // or a lock from the last showing would outlive the category that set it.
  AdultLock = 0;
  UploadPath = MakeUploadFileName();
  holder->SetZelvanoUploadFilePath(UploadPath);
  for (CZRColorEdit* edit : {&m_title, &m_content, &m_tags}) edit->SetWindowText("");
  m_adult.Checked = 0;
  m_adult.EnableWindow(TRUE);
  m_scrap.Checked = 1;
  m_link.Checked = 1;
  // Checked is a plain field, so the boxes must be repainted after it is set.
  for (CZRCheckButton* box : {&m_adult, &m_scrap, &m_link}) box->Invalidate(FALSE);
  const CZelvanoUpload& client = holder->Zelvano();
  m_folder.ResetContent();
  for (const std::string& name : client.FolderNames) m_folder.AddString(name);
  m_folder.SetCurSel(0);
  m_group.ResetContent();
  for (const ZelvanoCategoryGroup& group : client.CategoryGroups) m_group.AddString(group.Name);
  m_group.SetCurSel(0);
  // Must follow the selection of a group, because it reads the group box to know which categories
  // to list.
  FillCategories();
  m_scope.ResetContent();
  for (const std::string& name : client.ScopeNames) m_scope.AddString(name);
  m_scope.SetCurSel(0);
}

void CSaveSubFileUploadZelvanoInfo::FillCategories() {
  m_category.ResetContent();
  CDefineSave* holder = UploadClientsOf(this);
  const int group = m_group.GetCurSel();
  // Without a valid group the category box stays empty, and CanGoNext then refuses with message
  // 26.
  if (!holder || !InList(group, holder->Zelvano().CategoryGroups.size())) return;
  for (const std::string& name : holder->Zelvano().CategoryGroups[group].ItemNames) m_category.AddString(name);
  m_category.SetCurSel(0);
}

// Keeps tick, enabled state and AdultLock in step. Locking ticks the box and disables it;
// unlocking clears the tick and lets the user choose again.
void CSaveSubFileUploadZelvanoInfo::SetAdult(bool locked) {
  m_adult.Checked = locked ? 1 : 0;
  m_adult.EnableWindow(!locked);
  m_adult.Invalidate(FALSE);
  AdultLock = locked ? 1 : 0;
}

void CSaveSubFileUploadZelvanoInfo::OnGroupChange() {
  FillCategories();
  // The category that set the lock has just left the list, so the lock goes with it. A tick the
  // user made has AdultLock 0 and stays.
  if (AdultLock == 1) SetAdult(false);
}

void CSaveSubFileUploadZelvanoInfo::OnCategoryChange() {
  const int index = m_category.GetCurSel();
  const std::string name = index >= 0 ? m_category.GetLBText(index) : std::string();
  // The match is on the displayed name, so it must equal kAdultCategory exactly. Choosing that
  // category sets tick and lock to 1, and the next ordinary one sets both back to 0. Between two
  // ordinary categories the lock is 0 and the user's own tick is left alone. No selection gives an
  // empty name and counts as ordinary.
  if (name == kAdultCategory) {
    SetAdult(true);
  } else if (AdultLock == 1) {
    SetAdult(false);
  }
}

void CSaveSubFileUploadZelvanoInfo::OnFileFind() {
  CDefineSave* holder = UploadClientsOf(this);
  const std::string chosen = ChooseOutputFile(m_hWnd, m_file.GetWindowText(), "mp4");
  // An empty answer keeps the earlier path.
  if (chosen.empty()) return;
  UploadPath = chosen;
  m_file.SetWindowText(UploadPath);
  if (holder) holder->SetZelvanoUploadFilePath(UploadPath);
}

// Picture 0 is drawn at (13, 10), picture 1 at (14, 49) and so on, so the order in the skin's list
// must match kLabelPlaces.
void CSaveSubFileUploadZelvanoInfo::DrawPage(CDC& dc) { labels_.DrawImagesAt(dc, kLabelPlaces); }

BOOL CSaveSubFileUploadZelvanoInfo::Refuse(unsigned message, CWnd& field) {
  CCommDefDlg(message, CCommDefDlg::kOkOnly).DoModal();
  field.SetFocus();
  return FALSE;
}

BOOL CSaveSubFileUploadZelvanoInfo::CanGoNext() {
  CDefineSave* holder = UploadClientsOf(this);
  if (!holder) return FALSE;
  const std::string title = m_title.GetWindowText(), content = m_content.GetWindowText();
  if (title.empty()) return Refuse(kNoTitle, m_title);
  if (content.empty()) return Refuse(kNoDescription, m_content);
  CZelvanoUpload& client = holder->Zelvano();
  // Every choice must name an entry of the portal's lists: an index outside
  // them would post a value the portal never sent.
  const int folder = m_folder.GetCurSel(), group = m_group.GetCurSel(), category = m_category.GetCurSel(),
            scope = m_scope.GetCurSel();
  // The boxes were filled from the names but are checked against the values, so a name without a
  // value is refused as well.
  if (!InList(folder, client.FolderValues.size())) return Refuse(kNoCategory, m_folder);
  // The group is tested first because it is then used as an index. A bad group also puts the focus
  // on the category box.
  if (!InList(group, client.CategoryGroups.size()) || !InList(category, client.CategoryGroups[group].ItemValues.size()))
    return Refuse(kNoCategory, m_category);
  if (!InList(scope, client.ScopePermissions.size())) return Refuse(kNoCategory, m_scope);
  // Storing starts only after the last check, so a refusal changes nothing in the client. The tags
  // are not checked and may be empty.
  holder->SetZelvanoTitle(title);
  holder->SetZelvanoContent(content);
  holder->SetZelvanoTags(m_tags.GetWindowText());
  client.FolderIndex = folder;
  client.CategoryGroupIndex = group;
  client.CategoryIndex = category;
  client.ScopeIndex = scope;
  // A locked box is disabled but still has Checked set, so the adult category is stored as 1.
  client.AdultOnly = m_adult.Checked ? 1 : 0;
  client.ScrapAllowed = m_scrap.Checked ? 1 : 0;
  client.OuterLinkAllowed = m_link.Checked ? 1 : 0;
  return CSubDialog::CanGoNext();
}
