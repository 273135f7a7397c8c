/*
 * Ties each standard window class name to a factory for its control object; InitUserInterface
 * brings up the window layer first, then registers the classes, then calls UseGtkDialogs.
 */
#include "ctl/controls.h"

#include "ctl/button.h"
#include "ctl/combo_box.h"
#include "ctl/list_box.h"
#include "ctl/spin_button.h"
#include "gtk/gtk_dialog_service.h"
#include "ctl/edit.h"
#include "ctl/scroll_bar.h"
#include "ctl/static_text.h"
#include "ctl/tooltip.h"
#include "win/video_window.h"

namespace vs {

void RegisterStandardControls() {
  RegisterWindowClass("BUTTON", [] { return new CButton; });
  RegisterWindowClass("STATIC", [] { return new CStatic; });
  // CS_DBLCLKS makes the second of two quick presses arrive as a double click message, which the
  // combo box and edit field handle in their message maps.
  RegisterWindowClass("LISTBOX", [] { return new CListBox; }, CS_DBLCLKS);
  RegisterWindowClass("COMBOBOX", [] { return new CComboBox; }, CS_DBLCLKS);
  RegisterWindowClass("msctls_updown32", [] { return new CSpinButtonCtrl; }, CS_DBLCLKS);
  // The class cursor is the I-beam used over text.
  RegisterWindowClass("EDIT", [] { return new CEdit; }, CS_DBLCLKS, LoadCursor(nullptr, IDC_IBEAM));
  RegisterWindowClass("SCROLLBAR", [] { return new CScrollBar; }, CS_DBLCLKS);
  RegisterWindowClass("tooltips_class32", [] { return new CToolTipCtrl; });
  RegisterWindowClass("VistrelVideo", [] { return new CVideoWindow; });
}

void InitUserInterface(std::unique_ptr<Backend> backend) {
  InitWindowLayer(std::move(backend));
  RegisterStandardControls();
  UseGtkDialogs();
}

}  // namespace vs
