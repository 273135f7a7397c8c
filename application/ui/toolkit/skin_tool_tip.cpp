/*
 * Makes the tip once, keeping it only after both the control and its tool were created.
 */
#include "ui/toolkit/skin_tool_tip.h"

BOOL CSkinToolTip::SetText(CWnd* owner, const std::string& text) {
  if (created_ || !owner || !owner->m_hWnd) return FALSE;
  text_ = text;
  auto made = std::make_unique<CToolTipCtrl>();
  created_ = made->Create(owner) && made->AddTool(owner, text);
  if (created_) tip_ = std::move(made);
  return created_;
}
