// A portal's progress page as its wizard host sees it: the host stops a
// running job with Cancel when the user closes the wizard, and asks it where
// the finished upload can be seen.
#pragma once
#include <string>

#include "ui/export/sub_dialog.h"

class CUploadProgressPage : public CSubDialog {
 public:
  using CSubDialog::CSubDialog;
  // True while the page encodes or uploads (Cancel has something to stop).
  virtual bool Busy() const = 0;
  // Stops the encode or the upload; returns once nothing runs any more.
  virtual void Cancel() = 0;
  // The message number the host shows when the job finished well (14, 15 or
  // 16), and whether it asks OK / Cancel before opening the portal's page.
  virtual int CompletionMessage() const = 0;
  // The portal's page of the logged-in user, opened after the completion
  // message's OK; empty when there is none.
  virtual std::string FinishedPageAddress() const = 0;
  // Opens that page through the desktop; false when it is not the portal's.
  virtual bool OpenFinishedPage() const = 0;
  // The message of a failed upload with code `code` (the text the user reads).
  virtual std::string FailureText(int code) const = 0;
};
