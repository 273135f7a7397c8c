// The editor's own skinned message box: a numbered message from the language
// file (or a ready text), OK alone, OK and Cancel, or Save, Don't save and
// Cancel, always modal. A text taller than the box scrolls.
#pragma once
#include <string>

#include "ctl/edit.h"
#include "ui/shell/pop_message.h"
#include "ui/toolkit/base_dialog.h"
#include "ui/controls/kub_skin_btn.h"

class CCommDefDlg : public CBaseDialog {
 public:
  static constexpr UINT kTemplateId = 152;
  static constexpr UINT kCloseId = 1154, kOkId = 1155, kCancelId = 1156, kTextId = 1157,
                         kDiscardId = 1158;
  static constexpr UINT kOkAndCancel = 4, kOkOnly = 0;
  // A question about unsaved work: Save ends with IDOK, Don't save with IDNO,
  // Cancel, Escape and the close button with IDCANCEL (nothing is lost).
  static constexpr UINT kSaveDiscardCancel = 8;
  static constexpr RECT kTextRect{26, 46, 26 + 308, 46 + 84};

  CCommDefDlg(PopMessageIndex index, UINT buttons);
  CCommDefDlg(const std::string& suffix, PopMessageIndex index, UINT buttons, CWnd* parent);
  CCommDefDlg(const std::string& text, UINT buttons, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnDrawExtra(CDC* mem_dc) override;
  void OnOK() override {}  // Enter does not close the box
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CCommDefDlg>& Map();

  const std::string& Text() const { return m_text; }
  // A text too tall for the box scrolls in this edit (no window otherwise).
  const CEdit& ScrolledText() const { return m_scrolled; }
  CKubSkinBtn m_close, m_ok, m_cancel, m_discard;

 private:
  void OnOkButton() { EndDialog(IDOK); }
  void OnCancelButton() { OnCancel(); }
  void OnDiscardButton() { EndDialog(IDNO); }
  PopMessageIndex m_index = 0;
  UINT m_buttons = 0;
  std::string m_text;
  std::string m_suffix;
  CEdit m_scrolled;
};

// Registers the box's dialog template (done by the constructors as well).
void RegisterCommDefTemplate();
