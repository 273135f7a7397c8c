/*
 * Creates wizard pages on first show, passes their messages to the host and paints them through a
 * buffer.
 */
#include "ui/export/sub_dialog.h"

#include "ui/toolkit/mem_dc.h"

const vs::MessageMap<CSubDialog>& CSubDialog::Map() {
  static const vs::MessageMap<CSubDialog> map{{
      vs::OnEraseBkgnd<&CSubDialog::OnErase>(),
      vs::OnPaint<&CSubDialog::OnPaint>(),
  }, &CDialog::Map()};
  return map;
}

BOOL CSubDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  InitPage();
  return TRUE;
}

BOOL CSubDialog::ShowInRect(CWnd* host, int x, int y, int width, int height) {
  if (PageDialogId == 0) return FALSE;
  if (!m_hWnd && !Create(PageDialogId, host)) return FALSE;
  MoveWindow(x, y, width, height, TRUE);
  ShowWindow(SW_SHOW);
  return TRUE;
}

void CSubDialog::PostToHost(UINT message, WPARAM wparam, LPARAM lparam) {
  // Posting lets the page's handler return before the host acts on the message.
  if (CWnd* host = GetParent()) host->PostMessage(message, wparam, lparam);
}

void CSubDialog::OnPaint(CDC& dc) {
  const RECT buffer{0, 0, PageWidth, PageHeight};
  CMemDC memory(&dc, buffer);
  memory.FillSolidRect(buffer, BackColor);
  DrawPage(memory);
  // The buffer is flushed last, so the background and the page's extras reach the screen together.
  memory.Flush();
}
