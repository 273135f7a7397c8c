/*
 * Takes an effect package from a chosen file to an installed effect. ReadEffectPackage starts a
 * read on another thread, whose posted messages arrive in OnPackageProgress and OnPackageRead; the
 * latter passes the result to ShowPackage, which refuses it or makes it package_. OnDeclare then
 * extracts package_ and registers it with the library. The read and the held package are separate
 * state: an earlier package stays held during a new read, so both decide which buttons can be
 * used.
 */
#include "ui/dialogs/pop_eft_file_declare.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/log.h"

#include "effects/define_effect.h"
#include "files/effect_package_install.h"
#include "ui/panels/clips/clip_drawing.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/dialog_templates.h"
#include "win/dialog_service.h"

namespace {
// Wording for the log only. OnDeclare asks just for failures, so kDone, which drops to the last
// return, does not reach it.
const char* ExtractFailure(PackageExtract result) {
  switch (result) {
    case PackageExtract::kNoPackage: return "no package was read";
    case PackageExtract::kUnknownCategory: return "its category has no effect folders";
    case PackageExtract::kBadName: return "a file name in it is not a plain name";
    case PackageExtract::kExists: return "a file already stands where one of its files would go";
    case PackageExtract::kDamaged: return "it is damaged or its file changed since it was read";
    case PackageExtract::kWriteFailed: return "a folder or file could not be written";
    case PackageExtract::kDone: break;
  }
  return "unknown";
}
}  // namespace

CPopEftFileDeclare::CPopEftFileDeclare(CWnd* parent, AppContext* context) : CBaseDialog(kTemplateId, parent, context) {
  RequireDialogTemplate(kTemplateId, context ? *context : ContextOf(parent));
}

// This closes the held package; a read still under way is dropped afterwards by the destructor of
// reading_.
CPopEftFileDeclare::~CPopEftFileDeclare() { ReleasePackage(); }

const vs::MessageMap<CPopEftFileDeclare>& CPopEftFileDeclare::Map() {
  static const vs::MessageMap<CPopEftFileDeclare> map{
      {
          vs::OnCommand<&CPopEftFileDeclare::OnCloseButton>(kClose),
          vs::OnCommand<&CPopEftFileDeclare::OnCloseButton>(kCancel),
          vs::OnCommand<&CPopEftFileDeclare::OnOpen>(kOpen),
          vs::OnCommand<&CPopEftFileDeclare::OnDeclare>(kDeclare),
          vs::OnMessage<&CPopEftFileDeclare::OnPackageRead>(kPackageRead),
          vs::OnMessage<&CPopEftFileDeclare::OnPackageProgress>(kPackageProgress),
          vs::OnMessage<&CPopEftFileDeclare::OnSetCursor>(WM_SETCURSOR),
      },
      &CBaseDialog::Map()};
  return map;
}

BOOL CPopEftFileDeclare::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  const std::pair<CWnd*, UINT> controls[] = {
      {&m_close, kClose},         {&m_declare, kDeclare},        {&m_cancel, kCancel},
      {&m_open, kOpen},           {&m_name, kName},              {&m_size, kSize},
      {&m_effectName, kEffectName}, {&m_packageGroup, kPackageGroup}, {&m_pictureGroup, kPictureGroup},
      {&m_loadLabel, kLoadLabel}, {&m_nameLabel, kNameLabel},    {&m_sizeLabel, kSizeLabel},
      {&m_effectLabel, kEffectLabel}};
  // Each member takes over the template's control with its id. This must come before m_declare is
  // disabled below, which needs its window.
  for (const auto& [control, id] : controls) control->SubclassDlgItem(id, this);
  frame_.Load(Context().SkinFolder("def") + "def_eft_declare.KUB");
  LoadSkinControls(this, "//IDD_POP_EFT_FILE_DECLARE");
  // Nothing to install until a package is read.
  m_declare.EnableWindow(FALSE);
  return TRUE;
}

void CPopEftFileDeclare::OnCancel() {
  picture_ = vs::Bitmap();
  // A read under way is never waited for: it is asked to stop and left to
  // end on its own thread, its answer dropped.
  if (Reading()) {
    // From here Reading() is false, so OnSetCursor no longer sets the wait cursor.
    reading_.Drop();
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }
  CBaseDialog::OnCancel();
}

void CPopEftFileDeclare::OnDrawExtra(CDC* dc) {
  // The frame goes first because the picture lies on it, 5 pixels in from its corner both ways (39
  // - 34 and 218 - 213); the other order would cover the picture.
  frame_.DrawImage(*dc, 0, kFramePoint.x, kFramePoint.y, true);
  if (!picture_.IsNull())
    dc->BitBlt(kPicturePoint.x, kPicturePoint.y, picture_.Width(), picture_.Height(), picture_, 0, 0);
}

void CPopEftFileDeclare::OnOpen() {
  if (Reading()) return;
  vs::FileDialogRequest request;
  request.filters = {{Context().LangText("str_txt", "eft_file") + "( eft )", {"*.eft"}}};
  request.owner = m_hWnd;
  // The chooser must not leave the process in another working folder.
  std::error_code error;
  // The error_code forms do not throw on a file system error. If the folder cannot be had, the
  // path is empty and nothing is restored.
  const std::filesystem::path folder = std::filesystem::current_path(error);
  const vs::FileDialogResult answer = vs::RunFileDialog(request);
  if (!folder.empty()) std::filesystem::current_path(folder, error);
  if (!answer.ok || answer.paths.empty()) return;
  ReadEffectPackage(answer.paths.front());
}

bool CPopEftFileDeclare::ReadEffectPackage(const std::string& path) {
  if (Reading()) return false;
  // Start also refuses while a read is held, but the check above rules that out, so false here
  // means that no thread could be had.
  if (!reading_.Start(read_package, path, m_hWnd, {kPackageProgress, kPackageRead})) {
    vs::LogError("effect install", "%s could not be read: no thread to read it on", path.c_str());
    ShowMessage(kLoadError);
    return false;
  }
  // The read's messages are posted, so they are handled only once control is back in the message
  // loop. Even a read that ends at once cannot have its result blanked by this call.
  ShowReading(true);
  return true;
}

LRESULT CPopEftFileDeclare::OnPackageRead(WPARAM serial, LPARAM) {
  // A read dropped before, or one that ended after the dialog did, is no
  // answer to show.
  if (!reading_.Current(serial) || !reading_.Finished() || EndRequested()) return 0;
  // Take lets the read go, so Reading() is already false when ShowReading enables Open again.
  PackageReading::Result read = reading_.Take();
  ShowReading(false);
  ShowPackage(std::move(read));
  return 0;
}

LRESULT CPopEftFileDeclare::OnPackageProgress(WPARAM serial, LPARAM) {
  if (!reading_.Current(serial) || EndRequested()) return 0;
  // Fetching the progress also allows the read to post its next message; without this call the
  // count would stand still.
  const PackageReading::Progress progress = reading_.LatestProgress();
  // "Reading picture %d of %d"
  std::string text = Context().LangText("pop_eft_declare", "reading_picture");
  // Each pass fills the first mark left: for picture 3 of 12 the first %d becomes 3, then the
  // other becomes 12. A text with fewer marks just leaves numbers out.
  for (const std::uint32_t number : {progress.picture, progress.pictures})
    if (const std::size_t mark = text.find("%d"); mark != std::string::npos)
      text.replace(mark, 2, std::to_string(number));
  m_name.SetWindowText(text);
  return 0;
}

void CPopEftFileDeclare::ShowPackage(PackageReading::Result read) {
  if (read.code != EFFECT_FILE_OK) {
    const std::string why = read.package ? PackageRefusal(*read.package) : "";
    vs::LogError("effect install", "%s cannot be read as an effect package (%d)%s%s", read.path.c_str(), read.code,
                 why.empty() ? "" : ": ", why.c_str());
    ShowMessage(kLoadError);
    return;
  }
  const int code = PackageCategoryCode(*read.package);
  const CClipFile& clip = *read.package->m_pBody->m_pClipReader->m_pBody;
  const CDefineEffect* library = Context().EffectLibrary();
  // Without a library this test is passed over and the package is shown; OnDeclare then reports
  // the failure.
  if (library && library->IsEffectInstalled(code, clip.m_llEffectId)) {
    ShowMessage(kAlreadyInstalled);
    return;
  }
  // The earlier package is let go only after the new one has passed both checks, so a refusal
  // leaves it ready to install. The category code changes together with the package it belongs to.
  ReleasePackage();
  package_ = std::move(read.package);
  m_nCategoryCode = code;
  ShowDetails();
}

void CPopEftFileDeclare::ShowReading(bool reading) {
  m_open.EnableWindow(!reading);
  ::SetCursor(LoadCursor(nullptr, reading ? IDC_WAIT : IDC_ARROW));
  // The package shown before is held: it shows again once the read ends,
  // whatever its answer, to be installed as before.
  if (!reading) {
    // Runs before ShowPackage judges the new result, so a refusal there has nothing to restore.
    ShowDetails();
    return;
  }
  m_declare.EnableWindow(FALSE);
  picture_ = vs::Bitmap();
  m_name.SetWindowText(Context().LangText("pop_eft_declare", "reading"));
  m_size.SetWindowText("");
  m_effectName.SetWindowText("");
  Invalidate(FALSE);
}

void CPopEftFileDeclare::ShowDetails() {
  // A null body stands for no package: every field below turns blank and Install is disabled.
  const CMoneyFile* body = package_ ? package_->m_pBody.get() : nullptr;
  picture_ = body && body->m_hThumbnail ? BitmapOf(*body->m_hThumbnail) : vs::Bitmap();
  m_name.SetWindowText(body ? body->m_strEffectName : "");
  m_size.SetWindowText(body ? std::to_string(GetPackageTotalSize(*package_)) + " bytes" : "");
  m_effectName.SetWindowText(body ? body->m_pClipReader->m_pBody->m_strTexts[0] : "");
  m_declare.EnableWindow(body != nullptr);
  Invalidate(FALSE);
}

bool CPopEftFileDeclare::OnSetCursor(WPARAM, LPARAM) {
  // Over the dialog and its controls (whose own shape asks the dialog
  // first).
  if (!Reading()) return false;
  ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // True ends the handling here; otherwise the default handling would put the usual cursor back at
  // the next mouse move.
  return true;
}

void CPopEftFileDeclare::OnDeclare() {
  // A package can be held while another is read, so testing package_ alone is not enough.
  if (!package_ || Reading()) return;
  CDefineEffect* library = Context().InstallableEffectLibrary();
  std::string clip_name;
  ExtractedFiles written;
  // A missing library is turned into kWriteFailed, so once the check below is passed, library is
  // not null.
  const PackageExtract extracted =
      library ? ExtractEffectPackage(*package_, library->ProgramFolder(), m_nCategoryCode, &clip_name, &written)
              : PackageExtract::kWriteFailed;
  if (extracted != PackageExtract::kDone) {
    vs::LogError("effect install", "the package was not installed: %s", ExtractFailure(extracted));
    // A package found damaged only now (its file changed since it was read)
    // is told apart from a file that cannot be made.
    ShowMessage(extracted == PackageExtract::kDamaged ? kLoadError : kFileMakeError);
    EndDialog(IDCANCEL);
    return;
  }
  // Extraction supplied clip_name, and written lists what has to be removed again if the library
  // refuses.
  if (library->InstallEffect(m_nCategoryCode, clip_name) != 1) {
    // Files the library refuses would only fail again at the next start.
    // The refusal has no message of its own: the dialog ends cancelled.
    vs::LogError("effect install", "the effect library refused the installed clip file %s", clip_name.c_str());
    RemoveExtractedFiles(written);
    EndDialog(IDCANCEL);
    return;
  }
  EndDialog(IDOK);
}

void CPopEftFileDeclare::ShowMessage(unsigned number) {
  // DoModal runs a message loop of its own, so other messages may be handled before it returns.
  // Callers settle the state first: OnPackageRead has taken the result before a refusal appears.
  CCommDefDlg(std::string(), number, CCommDefDlg::kOkOnly, this).DoModal();
}

void CPopEftFileDeclare::ReleasePackage() {
  picture_ = vs::Bitmap();
  // Closed while the reader still exists, then freed. With no package held this does nothing, so
  // it can be called repeatedly. m_nCategoryCode is left alone.
  if (package_) CloseEffectPackage(*package_);
  package_.reset();
}
