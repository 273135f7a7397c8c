/*
 * Builds and paints the strip of four eye buttons and turns a click on one into a track being
 * hidden or shown. The kEyes table drives the code: one index gives a button's id, place, tool tip
 * and list kind, and also its entry in m_eyes. The buttons are attached to their controls before
 * InitSkin dresses them, since it passes over a button without a window. A click then goes from
 * the message map to OnEyeButton, which writes the configuration's flag, restates the track's
 * clips and posts a message to the parent window.
 */
#include "ui/panels/timeline/edit_detail_menu.h"

#include "clips/general_manager.h"
#include "config/app_config.h"
#include "ui/panels/panel_messages.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/mem_dc.h"
#include "win/dialog_template.h"

void RegisterEditDetailMenuTemplate() {
  static bool done = false;
  if (done) return;
  done = true;
  vs::DialogTemplate t;
  t.size = SIZE{102, 163};
  t.style = WS_CHILD | WS_CLIPCHILDREN;
  // Matched to kEyes by index: a new eye needs a text here too, or the loop reads past the end.
  static constexpr const char* kTexts[] = {"eye_trans", "eye_effect", "eye_text", "eye_bgm"};
  for (std::size_t i = 0; i < CEditDetailMenu::kEyes.size(); ++i) {
    const CEditDetailMenu::Eye& e = CEditDetailMenu::kEyes[i];
    t.items.push_back({e.id, "BUTTON", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{e.x, e.y, e.x + 20, e.y + 20}, kTexts[i]});
  }
  vs::RegisterDialogTemplate(CEditDetailMenu::kTemplateId, std::move(t));
}

CEditDetailMenu::CEditDetailMenu() : CDialog(kTemplateId) { RegisterEditDetailMenuTemplate(); }

CEditDetailMenu::~CEditDetailMenu() {
  if (m_hWnd) DestroyWindow();
}

// The command range runs from the first eye's id to the last, so kEyes must stay in ascending id
// order.
const vs::MessageMap<CEditDetailMenu>& CEditDetailMenu::Map() {
  static const vs::MessageMap<CEditDetailMenu> map{{
      vs::OnPaint<&CEditDetailMenu::OnPaint>(),
      vs::OnEraseBkgnd<&CEditDetailMenu::OnEraseBkgnd>(),
      vs::OnCommandRange<&CEditDetailMenu::OnEyeButton>(kEyes.front().id, kEyes.back().id),
  }, &CDialog::Map()};
  return map;
}

BOOL CEditDetailMenu::OnInitDialog() {
  CDialog::OnInitDialog();
  for (std::size_t i = 0; i < kEyes.size(); ++i) m_eyes[i].SubclassDlgItem(kEyes[i].id, this);
  InitSkin();
  GetClientRect(&m_rcClient);
  return TRUE;
}

void CEditDetailMenu::InitSkin() {
  const AppContext& context = ContextOf(this);
  m_background.Load(context.SkinFolder("bg") + "edit_detail_bg_menu.kub");
  const std::string eye = context.SkinFolder("btn") + "edit_detail_cbtn_eye.kub";
  for (std::size_t i = 0; i < kEyes.size(); ++i) {
    CZRCheckButton& button = m_eyes[i];
    if (!button.m_hWnd) continue;
    button.SetImage(eye);
    button.MoveTo(kEyes[i].x, kEyes[i].y);
    button.SetRegionColor(0xFF00FF);
    button.SetToolTipText(context.ButtonTooltip(kEyes[i].tooltip));
  }
}

std::int32_t* CEditDetailMenu::IncludeFlag(CAppConfig& config, int listKind) {
  switch (listKind) {
    case CLIP_LIST_TRANS: return &config.m_bBuildTrans;
    case CLIP_LIST_IMAGE: return &config.m_bBuildImage;
    case CLIP_LIST_TEXT: return &config.m_bBuildText;
    case CLIP_LIST_BGM: return &config.m_bBuildBgm;
    default: return nullptr;
  }
}

void CEditDetailMenu::OnPaint(CDC& dc) {
  CMemDC mem(&dc, m_rcClient);
  m_background.DrawImage(mem, 0, 0, 0, false);
  mem.Flush();
}

void CEditDetailMenu::OnEyeButton(UINT id) {
  const Eye* eye = nullptr;
  std::size_t index = 0;
  for (; index < kEyes.size(); ++index)
    if (kEyes[index].id == id) {
      eye = &kEyes[index];
      break;
    }
  if (!eye) return;
  const bool hidden = m_eyes[index].Checked != 0;
  const AppContext& context = ContextOf(this);
  if (CAppConfig* config = context.Config())
    if (std::int32_t* flag = IncludeFlag(*config, eye->listKind)) *flag = hidden ? 0 : 1;
  // The timeline's press handling leaves CLIP_STATE_MARKED alone, so a click there does not turn a
  // hidden clip back to normal.
  const int state = hidden ? CLIP_STATE_MARKED : CLIP_STATE_NORMAL;
  const CClipGeneralManager* clips = context.Clips();
  const int track = TrackOfList(eye->listKind);
  // Without a clip manager the count is 0, which skips both the loop and the message.
  const int n = clips ? clips->GetCount(track, eye->listKind) : 0;
  for (int i = 0; i < n; ++i)
    if (CClipBase* clip = clips->GetAt(track, eye->listKind, i)) clip->m_nClipState = state;
  // Posted, so this handler does not wait for the parent to react; an empty track posts nothing.
  if (n > 0)
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_TRACK_VISIBILITY_CHANGED, static_cast<WPARAM>(eye->listKind), 0);
}
