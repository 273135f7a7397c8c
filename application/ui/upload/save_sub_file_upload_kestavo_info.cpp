/*
 * Collects what an upload needs from the user and writes it into the portal's client, which the
 * encode and the upload then read. InitPage binds the controls and proposes a file; each showing
 * rebuilds the category list from the client and the viewer levels from the selected category;
 * CanGoNext checks the form and stores it. The file's path is the exception: ShowFileName passes
 * it on as soon as it changes. Rows of the category list stand for entries of the client's
 * Categories by position, so both must keep the same order.
 */
#include "ui/upload/save_sub_file_upload_kestavo_info.h"

#include <cstddef>
#include <filesystem>
#include <system_error>
#include <vector>

#include "ui/export/output_file_chooser.h"
#include "ui/export/output_file_name.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/upload/upload_clients.h"
#include "upload/define_save.h"
#include "upload/kestavo_upload.h"

namespace {
constexpr PopMessageIndex kNoTitle = 11, kNoDescription = 12, kNoCategory = 26;

// Null when the page has no holder or the holder has no such client; callers test for it.
CKestavoUpload* Client(const CWnd* page) {
  CDefineSave* holder = UploadClientsOf(page);
  return holder ? holder->Kestavo() : nullptr;
}

// The category under the selection, or null for none of the portal's.
const KestavoCategory* SelectedCategory(const CKubComboBox& box) {
  const CKestavoUpload* client = Client(&box);
  const int index = box.GetCurSel();
  // With 8 categories, index 7 is accepted, while 8 and the -1 of an empty selection give null.
  // The returned pointer leads into the client's own vector, so don't keep it past a change of
  // Categories.
  if (!client || index < 0 || static_cast<std::size_t>(index) >= client->Categories.size()) return nullptr;
  return &client->Categories[static_cast<std::size_t>(index)];
}

// Reads the leading number: "19" gives 19. Text without one, or with one too large for an int,
// makes stoi throw and gives -1.
int LevelCode(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (...) {
    return -1;  // no level: the category offers none
  }
}
}  // namespace

const vs::MessageMap<CSaveSubFileUploadKestavoInfo>& CSaveSubFileUploadKestavoInfo::Map() {
  static const vs::MessageMap<CSaveSubFileUploadKestavoInfo> map{
      {
          vs::OnCommand<&CSaveSubFileUploadKestavoInfo::OnFileFind>(kFileFind),
          vs::OnControl<&CSaveSubFileUploadKestavoInfo::OnCategoryChange>(CBN_SELCHANGE, kCategory),
          vs::OnFlag<&CSaveSubFileUploadKestavoInfo::OnShowWindow>(WM_SHOWWINDOW),
      },
      &CSubDialog::Map()};
  return map;
}

void CSaveSubFileUploadKestavoInfo::InitPage() {
  m_normal.SubclassDlgItem(kNormal, this);
  m_hd.SubclassDlgItem(kHd, this);
  // The order of adding sets the index in the group: NORMAL is 0 and HD is 1, which CanGoNext
  // relies on.
  SizeGroup.Add(&m_normal);
  SizeGroup.Add(&m_hd);
  m_file.SubclassDlgItem(kFile, this);
  m_fileFind.SubclassDlgItem(kFileFind, this);
  m_title.SubclassDlgItem(kTitle, this);
  m_description.SubclassDlgItem(kDescription, this);
  m_category.SubclassDlgItem(kCategory, this);
  m_viewerLevel.SubclassDlgItem(kViewerLevel, this);
  m_adult.SubclassDlgItem(kAdult, this);
  m_scrap.SubclassDlgItem(kScrap, this);
  LoadSkinControls(this, "//IDD_SAVE_SUB_FILE_UPLOAD_KESTAVO_INFO");
  labels_.Load(ContextOf(this).SkinFolder("txt") + "pop_save_sub_text_upload_kestavo_info.KUB");
  m_title.SetLimitText(kTitleLimit);
  m_description.SetLimitText(kDescriptionLimit);
  // Comes after the controls are bound, because it writes the name into m_file.
  UploadPath = MakeUploadFileName();
}

std::string CSaveSubFileUploadKestavoInfo::MakeUploadFileName() {
  const std::string path = FirstFreeFileName(UserDesktopFolder(), "kestavo-upload", "mp4");
  ShowFileName(path);
  return path;
}

// The edit gets the bare name while the holder gets the full path as well, so the path can't be
// read back from the edit; UploadPath keeps it. Without a client only the edit changes.
void CSaveSubFileUploadKestavoInfo::ShowFileName(const std::string& path) {
  m_file.SetWindowText(std::filesystem::path(path).filename().string());
  CDefineSave* holder = UploadClientsOf(this);
  if (!holder || !holder->Kestavo()) return;
  holder->SetKestavoUploadFilePath(path);
  holder->SetKestavoUploadFileName(std::filesystem::path(path).filename().string());
}

void CSaveSubFileUploadKestavoInfo::OnShowWindow(BOOL show) {
  // The default handling runs for hiding too; the refill below is for showing only.
  Default();
  CKestavoUpload* client = Client(this);
  if (!show || !client) return;
  // A name proposed here and since written by an earlier upload of this
  // run gives way to the next free one: a new upload never overwrites it.
  std::error_code ec;
  // A file the user picked is kept even if it exists. The error code keeps exists() from throwing:
  // a failed check counts as not existing, and the name stays.
  if (UploadPath.empty() || (!user_chose_file_ && std::filesystem::exists(UploadPath, ec)))
    UploadPath = MakeUploadFileName();
  else
    ShowFileName(UploadPath);
  // Emptied first, or every return to the page would add the categories again.
  m_category.ResetContent();
  for (const KestavoCategory& category : client->Categories) m_category.AddString(category.DisplayName);
  m_category.SetCurSel(0);
  FillViewerLevels();
}

// Clears the old levels before the checks, so without a valid category the list stays empty and
// CanGoNext refuses the page.
void CSaveSubFileUploadKestavoInfo::FillViewerLevels() {
  m_viewerLevel.ResetContent();
  const KestavoCategory* category = SelectedCategory(m_category);
  const CKestavoUpload* client = Client(this);
  if (!category || !client) return;
  std::vector<std::string> names;
  client->FillViewerLevels(&names, LevelCode(category->MinViewerLevel));
  for (const std::string& name : names) m_viewerLevel.AddString(name);
  m_viewerLevel.SetCurSel(0);
}

void CSaveSubFileUploadKestavoInfo::OnCategoryChange() { FillViewerLevels(); }

void CSaveSubFileUploadKestavoInfo::OnFileFind() {
  const std::string chosen = ChooseOutputFile(m_hWnd, m_file.GetWindowText(), "mp4");
  // An empty answer leaves the path and the flag as they were.
  if (chosen.empty()) return;
  UploadPath = chosen;
  // Nothing resets this, so later showings keep the user's file instead of proposing a free name.
  user_chose_file_ = true;
  ShowFileName(UploadPath);
}

void CSaveSubFileUploadKestavoInfo::DrawPage(CDC& dc) { labels_.DrawImagesAt(dc, kLabelPlaces); }

// Sets the focus once the modal message has closed, and returns FALSE so that a check in CanGoNext
// can refuse in one statement.
BOOL CSaveSubFileUploadKestavoInfo::Refuse(unsigned message, CWnd& field) {
  CCommDefDlg(message, CCommDefDlg::kOkOnly).DoModal();
  field.SetFocus();
  return FALSE;
}

// Every check on the fields comes before the first store, so a refused page leaves the client's
// earlier title, category and flags untouched.
BOOL CSaveSubFileUploadKestavoInfo::CanGoNext() {
  CDefineSave* holder = UploadClientsOf(this);
  if (!holder || !holder->Kestavo()) return FALSE;
  const std::string title = m_title.GetWindowText(), description = m_description.GetWindowText();
  if (title.empty()) return Refuse(kNoTitle, m_title);
  if (description.empty()) return Refuse(kNoDescription, m_description);
  // The category and its viewer level must be the portal's: a level the
  // category does not list would be sent as "everyone".
  const KestavoCategory* category = SelectedCategory(m_category);
  const int level = m_viewerLevel.GetCurSel();
  if (!category || level < 0) return Refuse(kNoCategory, m_category);
  holder->SetKestavoTitle(title);
  holder->SetKestavoDescription(description);
  holder->SetKestavoCategoryFirstCode(category->FirstCode);
  holder->SetKestavoCategorySecondCode(category->SecondCode);
  // The level goes over as its displayed text, the category as its two codes.
  holder->SetKestavoViewerLevel(m_viewerLevel.GetLBText(level));
  CKestavoUpload& client = *holder->Kestavo();
  client.ScrapFlag = m_scrap.Checked ? "1" : "0";
  client.AdultFlag = m_adult.Checked ? "y" : "n";
  // Only index 1 means HD; any other result counts as NORMAL. The progress page picks its preset
  // from this value.
  client.HdImage = SizeGroup.GetCheckedIndex() == 1 ? 1 : 0;
  return CSubDialog::CanGoNext();
}
