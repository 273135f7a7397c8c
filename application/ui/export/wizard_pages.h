// How both wizard hosts move between their pages: one page shows at a
// time in the page rectangle (made on its first show), and the pre and next
// buttons are enabled exactly when the shown page links somewhere.
#pragma once
#include "ui/export/sub_dialog.h"

struct WizardPages {
  CWnd& host;
  CWnd& pre;
  CWnd& next;
  RECT rect;
  // The host's own pointer to the shown page.
  CSubDialog*& current;

  // Hides the shown page and shows `page`; nothing for null.
  void Show(CSubDialog* page);
  // The pre and next buttons: the shown page's link, when the page lets go.
  void Back();
  void Forward();
};
