/*
 * Shows and stores seven numeric options, each row an edit with a spin control and a label.
 * Loading turns the configuration's milliseconds into seconds and sets them on the spins; saving
 * reads the edits and converts back. The graduation is the exception, a plain number on both
 * sides.
 */
#include "ui/shell/option_sub_function.h"

#include <algorithm>
#include <cmath>

#include "clips/clip_codes.h"
#include "config/app_config.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"

namespace {
// The clip type of each duration row.
constexpr int kDurationTypes[] = {CLIP_TYPE_PHOTO, CLIP_TYPE_TEXT, CLIP_TYPE_IMAGE, CLIP_TYPE_TRANS, CLIP_TYPE_TITLE};
}  // namespace

const vs::MessageMap<COptionSubFunction>& COptionSubFunction::Map() {
  static const vs::MessageMap<COptionSubFunction> map{{
      vs::OnEraseBkgnd<&COptionSubFunction::OnErase>(),
      vs::OnPaint<&COptionSubFunction::OnPaint>(),
  }, &CDialog::Map()};
  return map;
}

BOOL COptionSubFunction::OnInitDialog() {
  for (int i = 0; i < kRows; ++i) {
    m_edit[i].SubclassDlgItem(kIds[i].edit, this);
    m_spin[i].SubclassDlgItem(kIds[i].spin, this);
    m_label[i].SubclassDlgItem(kIds[i].label, this);
  }
  LoadValues();
  return TRUE;
}

void COptionSubFunction::LoadValues() {
  const CAppConfig* config = ContextOf(this).Config();
  // The buddies come first, since the values below are set on the spins but read back from the
  // edits.
  for (int i = 0; i < kRows; ++i) m_spin[i].SetBuddy(&m_edit[i]);
  if (config) {
    for (int i = kPhoto; i <= kTitle; ++i) {
      const int type = kDurationTypes[i];
      m_edit[i].SetWindowText("0");
      // Milliseconds become seconds: limits of 500 and 60000 would give 0.5 and 60.
      m_spin[i].SetRange(static_cast<float>(config->MinOf(type)) / 1000.0f, static_cast<float>(config->MaxOf(type)) / 1000.0f);
      m_spin[i].SetValue(static_cast<float>(config->DefaultOf(type)) / 1000.0f);
      m_edit[i].m_step = 0.25f;
    }
    // The graduation goes in as stored, the move unit in seconds: 10000 shows as 10.
    const float whole[] = {static_cast<float>(config->m_nZoom), static_cast<float>(config->m_nMoveUnit) / 1000.0f};
    for (int i = kGraduation; i <= kMoveUnit; ++i) {
      m_spin[i].SetRange32(0, 1000);
      m_edit[i].m_min = 5.0f;
      m_edit[i].m_max = 20.0f;
      m_spin[i].SetValue(whole[i - kGraduation]);
      m_edit[i].m_step = 5.0f;
    }
  }
  LoadSkinControls(this, "//IDD_OPTION_SUB_FUNCTION");
}

void COptionSubFunction::SaveValues() {
  CAppConfig* config = ContextOf(this).Config();
  if (!config) return;
  // Whole milliseconds, truncated; the small lift keeps a typed 3.1 (held as
  // 3.0999...) at 3100.
  for (int i = kPhoto; i <= kTitle; ++i)
    config->m_nDefaultDuration[kDurationTypes[i]] =
        static_cast<std::int32_t>(std::floor(static_cast<double>(m_edit[i].GetValue()) * 1000.0 + 1e-3));
  // The zoom steps by 5 from the graduation: a typed 7 would leave it off
  // the steps the timeline lays out, so it snaps down to a multiple of 5.
  const int graduation = static_cast<int>(m_edit[kGraduation].GetValue());
  // 7 becomes 5 and 19 becomes 15; 3 first drops to 0 and is then raised to 5.
  config->m_nZoom = std::clamp(graduation - graduation % 5, 5, 20);
  // The fraction is dropped before the multiplication, so 12.5 is stored as 12000.
  config->m_nMoveUnit = static_cast<std::int32_t>(m_edit[kMoveUnit].GetValue()) * 1000;
}

void COptionSubFunction::OnPaint(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  // The erase handler only reports success, so the whole client area has to be filled here.
  dc.FillSolidRect(client, kOptionPageColour);
}
