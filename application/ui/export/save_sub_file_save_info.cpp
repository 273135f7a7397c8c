/*
 * Fills the export settings page and carries its choices to the configuration. InitPage loads the
 * combos from the option tables and works out a default output path; a format change or the file
 * chooser then replaces SavePath. Nothing reaches the configuration until CanGoNext calls
 * CommitSaveSettings.
 */
#include "ui/export/save_sub_file_save_info.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>

#include "config/app_config.h"
#include "ui/export/export_options.h"
#include "ui/export/output_file_chooser.h"
#include "ui/export/output_file_name.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"

const vs::MessageMap<CSaveSubFileSaveInfo>& CSaveSubFileSaveInfo::Map() {
  static const vs::MessageMap<CSaveSubFileSaveInfo> map{{
      vs::OnCommand<&CSaveSubFileSaveInfo::OnFileFind>(kFileFind),
      vs::OnControl<&CSaveSubFileSaveInfo::OnFormatChange>(CBN_SELCHANGE, kFormat),
  }, &CSubDialog::Map()};
  return map;
}

void CSaveSubFileSaveInfo::InitPage() {
  for (int i = 0; i < kCombos; ++i) m_combo[i].SubclassDlgItem(kFormat + i, this);
  m_fileName.SubclassDlgItem(kFileName, this);
  m_fileFind.SubclassDlgItem(kFileFind, this);
  m_group.SubclassDlgItem(kGroup, this);
  for (std::size_t i = 0; i < m_groupEx.size(); ++i) m_groupEx[i].SubclassDlgItem(kGroup + 1 + static_cast<UINT>(i), this);
  for (std::size_t i = 0; i < m_label.size(); ++i) m_label[i].SubclassDlgItem(kLabel + static_cast<UINT>(i), this);
  LoadSkinControls(this, "//IDD_SAVE_SUB_FILE_SAVE_INFO");
  // The selections carry over from the last export of this run; the path
  // does not: every wizard starts from a fresh default name.
  const CAppConfig* config = ContextOf(this).Config();
  const auto& options = ExportOptions();
  for (int i = 0; i < kCombos; ++i) {
    for (std::string_view text : options[i].names()) m_combo[i].AddString(std::string(text));
    m_combo[i].SetCurSel(config ? config->*options[i].index : 0);
  }
  // This comes last because the default name takes its extension from the format combo, which must
  // be filled and selected by now.
  SavePath = MakeOutputFileName();
}

std::string CSaveSubFileSaveInfo::FormatText() const {
  // With no selection the index is negative, and the first format in the table is used instead.
  const int format = m_combo[0].GetCurSel();
  const ExportNames names = GetExportFormatNames();
  return std::string(format >= 0 && format < static_cast<int>(names.size()) ? names[format] : names.front());
}

void CSaveSubFileSaveInfo::ShowPath(const std::string& path) {
  // The edit shows only the last path component, so a path ending in Desktop/Output.MP4 appears as
  // Output.MP4. SavePath keeps the full path, and that is what gets committed, not the edit's
  // text.
  m_fileName.SetWindowText(std::filesystem::path(path).filename().string());
}

std::string CSaveSubFileSaveInfo::MakeOutputFileName() {
  const std::string path = ::MakeOutputFileName(UserDesktopFolder(), FormatText());
  ShowPath(path);
  return path;
}

// This also replaces a path the user picked with the chooser.
void CSaveSubFileSaveInfo::OnFormatChange() { SavePath = MakeOutputFileName(); }

void CSaveSubFileSaveInfo::OnFileFind() {
  const std::string format = FormatText();
  const std::string chosen = ChooseOutputFile(m_hWnd, "Output." + format, format);
  // An empty result leaves both the path and the edit as they were.
  if (chosen.empty()) return;
  SavePath = chosen;
  ShowPath(SavePath);
}

void CSaveSubFileSaveInfo::CommitSaveSettings() {
  CAppConfig* config = ContextOf(this).Config();
  if (!config) return;
  config->m_strExportPath = SavePath;
  const auto& options = ExportOptions();
  for (int i = 0; i < kCombos; ++i) config->*options[i].index = m_combo[i].GetCurSel();
}

BOOL CSaveSubFileSaveInfo::CanGoNext() {
  // Committing first means the progress page finds the new choices when it reads the
  // configuration.
  CommitSaveSettings();
  return CSubDialog::CanGoNext();
}
