/*
 * Gives the wizard host this dialog's template and button ids, then requires the template through
 * the context, or the parent's.
 */
#include "ui/upload/pop_upload_site_list.h"

#include "ui/toolkit/dialog_templates.h"

CPopUploadSiteList::CPopUploadSiteList(CWnd* parent, AppContext* context)
    : CUploadWizardHost(kTemplateId, {kClose, kPre, kNext, kCancel, kFrame, "//IDD_POP_UPLOAD_SITE_LIST"},
                        kSiteListPage, parent, context) {
  RequireDialogTemplate(kTemplateId, context ? *context : ContextOf(parent));
}
