/*
 * Switches a wizard between linked pages: Back and Forward pass the shown page's neighbour to
 * Show, which swaps the windows and updates the buttons.
 */
#include "ui/export/wizard_pages.h"

void WizardPages::Show(CSubDialog* page) {
  if (!page) return;
  if (current && current->m_hWnd) current->ShowWindow(SW_HIDE);
  current = page;
  if (!page->m_hWnd) {
    if (!page->ShowInRect(&host, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top)) return;
  } else {
    page->ShowWindow(SW_SHOW);
  }
  pre.EnableWindow(page->PrevPage != nullptr);
  next.EnableWindow(page->NextPage != nullptr);
  // The keyboard goes to the page shown, never stays in the one hidden.
  FocusFirstTabStop(page);
}

void WizardPages::Back() {
  // The window test comes first, so only a page with a window is asked.
  if (current && current->m_hWnd && current->CanGoPrev()) Show(current->PrevPage);
}

void WizardPages::Forward() {
  if (current && current->m_hWnd && current->CanGoNext()) Show(current->NextPage);
}
