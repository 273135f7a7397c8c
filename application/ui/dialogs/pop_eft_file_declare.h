// The effect package install dialog of the main window's install button:
// the user opens a package file (.eft) through the desktop's chooser, sees
// its name, size and picture, and installs it. The chosen package is read
// off the window's thread (its data pictures are checked, which a large
// package makes long); meanwhile the dialog shows the wait cursor and, in
// place of the package's details, that it is reading (picture k of n);
// Open and Install cannot be used and the dialog may be closed, which
// leaves the read to end on its own. Installing writes the package's clip
// file and data files into the effect folders of the library's program
// folder, whole or not at all, and appends the new effect to the effect
// library. After IDOK the caller reads m_nCategoryCode and lists the
// category's last entry, which is the new effect.
#pragma once
#include <memory>
#include <string>

#include "files/effect_package.h"
#include "gfx/bitmap.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/dialogs/package_reading.h"
#include "ui/toolkit/base_dialog.h"
#include "ui/toolkit/skin_face.h"

class CPopEftFileDeclare : public CBaseDialog {
 public:
  static constexpr UINT kTemplateId = 551;
  enum : UINT {
    kClose = 1199, kName = 1200, kSize = 1201, kEffectName = 1202, kDeclare = 1204, kCancel = 1205, kOpen = 1206,
    kPackageGroup = 1341, kPictureGroup = 1342, kLoadLabel = 1343, kNameLabel = 1344, kSizeLabel = 1345,
    kEffectLabel = 1346
  };
  // The frame picture's place and the package picture's inside it.
  static constexpr POINT kFramePoint{34, 213}, kPicturePoint{39, 218};
  // The common message box's numbers of the dialog's failures.
  static constexpr unsigned kLoadError = 34, kAlreadyInstalled = 35, kFileMakeError = 36;
  // Posted to the dialog by a package read: it has ended, it has progressed.
  static constexpr UINT kPackageRead = WM_APP, kPackageProgress = WM_APP + 1;

  explicit CPopEftFileDeclare(CWnd* parent = nullptr, AppContext* context = nullptr);
  ~CPopEftFileDeclare() override;

  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter does nothing
  void OnCancel() override;
  void OnDrawExtra(CDC* dc) override;

  // The chooser, then the chosen file read; nothing changes on cancel.
  void OnOpen();
  // Starts reading the package at path; once read, it is shown. A package
  // that cannot be read, or whose effect is installed already, is refused
  // with a message and the package shown before shows again. False when no
  // read started (one is under way, or none could start: refused at once).
  bool ReadEffectPackage(const std::string& path);
  // A package is being read.
  bool Reading() const { return reading_.Running(); }
  // Installs the package shown and ends the dialog: IDOK when the effect is
  // in the library, IDCANCEL (with a message, nothing left written) when not.
  void OnDeclare();

  bool HasPackage() const { return package_ != nullptr; }
  const vs::Bitmap& Picture() const { return picture_; }

  // The category code of the package shown (-1 before one is read).
  int m_nCategoryCode = -1;
  // How a package is read, off the window's thread (tests read their own).
  PackageReading::Read read_package = [](CEffectPackageReader& reader, const std::string& path,
                                         const std::atomic<bool>& stop, const PackageReadProgress& progress) {
    return OpenEffectPackage(reader, path, &stop, progress);
  };

  CKubSkinBtn m_close, m_declare, m_cancel, m_open;
  CZRColorEdit m_name, m_size, m_effectName;
  CZRGroupBox m_packageGroup, m_pictureGroup;
  CZRStaticEx m_loadLabel, m_nameLabel, m_sizeLabel, m_effectLabel;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPopEftFileDeclare>& Map();

 private:
  void OnCloseButton() { OnCancel(); }
  LRESULT OnPackageRead(WPARAM serial, LPARAM);
  LRESULT OnPackageProgress(WPARAM serial, LPARAM);
  bool OnSetCursor(WPARAM, LPARAM);
  // Shows the package read, or refuses it.
  void ShowPackage(PackageReading::Result read);
  // While reading: the wait cursor, Open and Install not usable, the
  // details blank but for the reading's progress. Else the package held.
  void ShowReading(bool reading);
  // The package held's details, or blanks when none is.
  void ShowDetails();
  void ShowMessage(unsigned number);
  void ReleasePackage();

  PackageReading reading_;
  std::unique_ptr<CEffectPackageReader> package_;
  vs::Bitmap picture_;
  SkinFace frame_;
};
