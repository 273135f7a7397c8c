// The export settings page: format, frame size, frame rate, key-frame
// interval and the two bit rates from the export option tables, and the
// output file (the first free "Output" name on the desktop, or one the user
// picks). Next commits the choices to the configuration; back commits
// nothing. A new format gives a new default name.
#pragma once
#include <array>
#include <string>

#include "ui/controls/kub_combo_box.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/export/sub_dialog.h"

class CSaveSubFileSaveInfo : public CSubDialog {
 public:
  static constexpr UINT kTemplateId = 537;
  enum : UINT { kFormat = 1142, kFileName = 1148, kFileFind = 1149, kGroup = 1290, kLabel = 1293 };
  static constexpr int kCombos = 6;

  CSaveSubFileSaveInfo() : CSubDialog(kTemplateId) {}
  void InitPage() override;
  BOOL CanGoNext() override;

  // The default output path for the selected format; the edit shows its name.
  std::string MakeOutputFileName();
  void CommitSaveSettings();
  void OnFileFind();
  void OnFormatChange();

  std::string SavePath;
  // Combos 1142 to 1147 in the order of the option tables.
  std::array<CKubComboBox, kCombos> m_combo;
  CZRColorEdit m_fileName;
  CKubSkinBtn m_fileFind;
  CZRGroupBox m_group;
  std::array<CZRGroupBoxEx, 2> m_groupEx;
  std::array<CZRStaticEx, 7> m_label;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveSubFileSaveInfo>& Map();

 private:
  std::string FormatText() const;
  void ShowPath(const std::string& path);
};
