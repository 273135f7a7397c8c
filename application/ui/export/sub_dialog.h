// CSubDialog: a page of the save wizard, a child window of its host shown in
// the host's page rectangle. The host follows PrevPage / NextPage on its pre
// and next buttons after asking CanGoPrev / CanGoNext; the page paints into
// a buffer of PageWidth x PageHeight filled with BackColor, with DrawPage
// adding its own extras. A page never closes itself.
#pragma once
#include "win/dialog.h"

class CSubDialog : public CDialog {
 public:
  explicit CSubDialog(UINT template_id) : CDialog(template_id, nullptr) {}

  virtual BOOL CanGoPrev() { return PrevPage != nullptr; }
  virtual BOOL CanGoNext() { return NextPage != nullptr; }
  // Once, when the page window is made: skin layout and controls.
  virtual void InitPage() {}
  // The page's extras, drawn into the buffer.
  virtual void DrawPage(CDC& dc) {}

  // FALSE when PageDialogId is 0 or the window cannot be made; otherwise the
  // page (made on first use as a child of `host`) is moved to the rectangle
  // and shown.
  BOOL ShowInRect(CWnd* host, int x, int y, int width, int height);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  CSubDialog* PrevPage = nullptr;
  CSubDialog* NextPage = nullptr;
  int PageWidth = 402;
  int PageHeight = 382;
  COLORREF BackColor = RGB(221, 221, 221);
  UINT PageDialogId = 0;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSubDialog>& Map();

 protected:
  // Posts a wizard message to the host.
  void PostToHost(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

 private:
  BOOL OnErase(CDC*) { return TRUE; }
  void OnPaint(CDC& dc);
};
