// Dialogs: windows built from a registered template, run modally (a nested
// message loop with the owner disabled) or modelessly. Keyboard handling of
// dialogs (Tab between controls, Enter for OK or the default button, Escape
// for Cancel) runs in the dialog's PreTranslateMessage, so it works in every
// loop that walks the pre-translation tree.
#pragma once
#include "win/dialog_template.h"
#include "win/message_map.h"
#include "win/wnd.h"

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT template_id = 0, CWnd* parent = nullptr);
  ~CDialog() override;

  // Shows the dialog modally; returns the EndDialog result, or -1 when the
  // dialog could not be created.
  virtual INT_PTR DoModal();
  // Creates the dialog modelessly (hidden unless the template says visible).
  // A template with WS_CHILD makes a page inside the parent, at its top-left
  // corner; Escape and Enter in a page go to the dialog around it.
  BOOL Create(UINT template_id, CWnd* parent = nullptr);
  // The same from a template the caller holds (a module's own dialog),
  // known by template_id.
  BOOL CreateIndirect(UINT template_id, const vs::DialogTemplate& dialog_template, CWnd* parent);
  void EndDialog(int result);

  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }

  BOOL PreTranslateMessage(MSG* msg) override;
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CDialog>& Map();

  UINT TemplateId() const { return template_id_; }
  bool IsModalRunning() const { return running_modal_; }
  // True once EndDialog was called (the loop ends when control returns to it).
  bool EndRequested() const { return ended_; }

 protected:
  UINT template_id_;
  CWnd* parent_;

 private:
  // A top-level owned by `owner`, or a child of `child_of` when given.
  BOOL CreateFromTemplate(const vs::DialogTemplate& t, CWnd* owner, CWnd* child_of);
  BOOL FillFromTemplate(const vs::DialogTemplate& t);
  // The registered template of template_id_ (logged when there is none).
  std::optional<vs::DialogTemplate> FindTemplate() const;
  BOOL HandleInitDialog() { return OnInitDialog(); }
  void HandleClose() { OnCancel(); }
  bool IsDialogKey(MSG* msg);
  bool running_modal_ = false;
  bool ended_ = false;
  int result_ = 0;
};

BOOL IsDialogMessage(HWND dialog, MSG* msg);
// Gives the focus to the first of the dialog's controls that Tab stops at
// (shown, enabled, in the template's order); FALSE when there is none.
BOOL FocusFirstTabStop(CWnd* dialog);
