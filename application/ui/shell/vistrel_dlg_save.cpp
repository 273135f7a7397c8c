// The main window's save button: the save wizard, and what it hands back
// once closed (a project save, closing the program, switching off); the
// upload wizard of the upload hot key.
#include "ui/export/save_main_dlg.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/shell/power_off.h"
#include "ui/shell/vistrel_dlg.h"
#include "ui/upload/pop_upload_site_list.h"

void CVistrelDlg::OnSaveButton() {
  PausePlayingPreview();
  int project_save = 0, finish = FINISH_NONE;
  {
    CSaveMainDlg wizard(this);
    wizard.DoModal();
    project_save = wizard.ProjectSaveRequested;
    finish = wizard.FinishRequest;
  }
  Invalidate(FALSE);
  UpdateWindow();
  if (project_save == 1) OnEditTabProjectSave(0, 0);
  FollowFinishRequest(finish);
}

void CVistrelDlg::OpenUploadPopup() {
  PausePlayingPreview();
  int finish = FINISH_NONE;
  {
    CPopUploadSiteList popup(this);
    popup.DoModal();
    finish = popup.FinishRequest;
  }
  Invalidate(FALSE);
  UpdateWindow();
  FollowFinishRequest(finish);
}

void CVistrelDlg::FollowFinishRequest(int finish) {
  // Closing after an export goes the usual way, so a changed project is
  // offered for saving first; the computer is switched off only once the
  // program really closes, and only after the user confirmed it.
  if (finish == FINISH_CLOSE_PROGRAM) {
    OnCancel();
  } else if (finish == FINISH_POWER_OFF &&
             CCommDefDlg(Context().LangText("main_msg", "power_off"), CCommDefDlg::kOkAndCancel, this).DoModal() == IDOK) {
    OnCancel();
    if (EndRequested()) RequestPowerOff();
  }
}
