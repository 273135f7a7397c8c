/*
 * Runs the life of a clip property dialog around the hooks a derived class fills in. The
 * constructor clones the clip, OnInitDialog() binds and fills the controls, and OnSaveProperty()
 * turns the answer of Save() into staying open, a cancel or a copy back into the clip. The
 * remaining methods are tools for those hooks: they create fields and sliders, parse and format
 * times, test lengths against track neighbours and report refusals. Edits stay in m_pDataClip
 * until Save() answers kChanged, which is what lets a refusal or cancel leave OrgClip as it was.
 */
#include "ui/dialogs/property_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "clips/general_manager.h"
#include "ui/controls/preview_capture.h"
#include "ui/controls/slider_messages.h"
#include "ui/dialogs/property_neighbours.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/dialog_templates.h"
#include "ui/toolkit/skin_layout.h"

namespace {
constexpr COLORREF kSliderBackground = 0xDDDDDD;
// The one text every dialog shows for a clip it cannot work on.
constexpr const char* kNoClip = "CPropertyMovie OrgClip NULL";
constexpr const char* kNoCopy = "CPropertyMovie m_pDataClip NULL";
// Highest value of each time field: hours, minutes, seconds, hundredths.
constexpr int kFieldMax[4] = {59, 59, 59, 99};

// The time a field shows for `ms`: truncated to 10 ms.
long long Shown(long long ms) { return ms < 0 ? 0 : ms / 10 * 10; }
}  // namespace

CPropertyDialog::CPropertyDialog(UINT templateId, CClipBase* clip, int fromTimeline, Buttons buttons, bool keepLink,
                                 AppContext* context)
    : CBaseDialog(templateId, nullptr, context), OrgClip(clip), m_bFromTimeline(fromTimeline), buttons_(buttons) {
  RequireDialogTemplate(templateId, context ? *context : ProgramContext());
  // Without a clip the copy stays null, and Failed() and DoModal() rely on that.
  if (clip) m_pDataClip.reset(clip->Clone(false, keepLink));
}

CPropertyDialog::~CPropertyDialog() = default;

const vs::MessageMap<CPropertyDialog>& CPropertyDialog::Map() {
  // The map is shared by every instance while button ids differ per dialog, so the range takes in
  // 1 to 0xFFFF and OnFrameButton() picks out its own three at run time.
  static const vs::MessageMap<CPropertyDialog> map{{
      vs::OnCommandRange<&CPropertyDialog::OnFrameButton>(1, 0xFFFF),
      vs::OnMessage<&CPropertyDialog::OnSliderChanging>(WM_SLIDER_POS_CHANGING),
  }, &CBaseDialog::Map()};
  return map;
}

INT_PTR CPropertyDialog::DoModal() {
  if (!OrgClip || !m_pDataClip) {
    // Nothing to edit: say so and end as a cancel, never editing a missing copy.
    CCommDefDlg(OrgClip ? kNoCopy : kNoClip, CCommDefDlg::kOkOnly, nullptr).DoModal();
    return IDCANCEL;
  }
  return CBaseDialog::DoModal();
}

BOOL CPropertyDialog::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_save.SubclassDlgItem(buttons_.save, this);
  m_close.SubclassDlgItem(buttons_.close, this);
  m_cancel.SubclassDlgItem(buttons_.cancel, this);
  CreateControls();
  LoadSkinControls(this, SkinKey());
  FillLists();
  return TRUE;
}

bool CPropertyDialog::OnFrameButton(UINT id) {
  if (id == buttons_.save) {
    OnSaveProperty();
    return true;
  }
  if (id == buttons_.close || id == buttons_.cancel) {
    OnPropertyClose();
    return true;
  }
  return false;
}

void CPropertyDialog::OnSliderChanging(WPARAM id, LPARAM value) {
  // The cast gives null for a missing control or one that is not a slider, and the message is then
  // ignored.
  if (auto* slider = dynamic_cast<CZRSlider*>(GetDlgItem(static_cast<int>(id)))) slider->SetPos(static_cast<int>(value));
}

void CPropertyDialog::OnSaveProperty() {
  // Once an end has been requested, a second Enter or click must not save again.
  if (Failed() || EndRequested()) return;
  switch (Save()) {
    case SaveResult::kRefused:
      return;
    case SaveResult::kUnchanged:
      CDialog::OnCancel();
      return;
    case SaveResult::kChanged:
      // The clip keeps its own picture, transition link and the look the
      // views gave it.
      const std::int32_t state = OrgClip->m_nClipState;
      m_pDataClip->CopyTo(OrgClip, false, false);
      OrgClip->m_nClipState = state;
      // Follow-up writes come after the copy, which could overwrite them, and before OnOK(), so
      // the caller finds the clip complete.
      AfterCopyBack();
      CDialog::OnOK();
      return;
  }
}

BOOL CPropertyDialog::CreateTimeField(CTimeEditCtrl& field, UINT id, POINT at, BOOL displayOnly, long long ms) {
  if (!field.Create(RECT{at.x, at.y, at.x + 1, at.y + 1}, this, id, displayOnly)) return FALSE;
  field.SetTime(ms);
  return TRUE;
}

BOOL CPropertyDialog::CreateSlider(CZRSlider& slider, UINT id, const RECT& rect, int min, int max, int pos) {
  if (!slider.Create(rect, this, id)) return FALSE;
  const std::string folder = Context().SkinFolder("slider");
  slider.SetChannelImage(folder + "slider_cut_bg.Kub");
  slider.SetThumbImage(folder + "slider_cut_thumb.Kub");
  slider.m_background = kSliderBackground;
  slider.m_nMin = min;
  slider.m_nMax = max;
  // A stored value outside the range lands on its nearest end: 130 on a 0 to 100 slider shows as
  // 100. std::clamp needs min to be no greater than max.
  slider.SetPos(std::clamp(pos, min, max));
  slider.ShowWindow(SW_SHOW);
  return TRUE;
}

// Adds up the four parts in milliseconds: 00:01:05.25 gives 60000 + 5000 + 250 = 65250. The sum is
// then compared with what the original would show, so an original of 2047 displayed as 2040 comes
// back as 2047. On a refusal *ms is not written.
bool CPropertyDialog::ReadTime(const CTimeEditCtrl& field, long long original, long long* ms, const char* fieldKey) {
  long long total = 0;
  static constexpr long long kUnit[4] = {3600000, 60000, 1000, 10};
  for (int i = 0; i < 4; ++i) {
    // The field's text, not its last accepted value: Enter saves while a
    // field still has the focus.
    const std::string text = field.Field(i).Text();
    // all_of is true for empty text, so an empty part passes and counts as 0.
    const bool digits = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    // The limit of three characters keeps std::stoi from overflowing on a long run of digits;
    // "007" still reads as 7.
    const int value = digits && !text.empty() && text.size() <= 3 ? std::stoi(text) : 0;
    if (!digits || text.size() > 3 || value > kFieldMax[i]) {
      Refuse("time_invalid", PropertyText(fieldKey));
      return false;
    }
    total += value * kUnit[i];
  }
  *ms = total == Shown(original) ? original : total;
  return true;
}

vs::Bitmap CPropertyDialog::FrameWithoutClip() const {
  const AppContext::FrameWithout& frame = Context().ProjectFrame();
  // An empty bitmap tells PutFrameBehind() to capture the preview instead.
  if (!frame || !OrgClip) return {};
  return frame(*OrgClip, SIZE{RectWidth(kPreviewVideoArea), RectHeight(kPreviewVideoArea)});
}

long long CPropertyDialog::TrackTime() const {
  return m_bFromTimeline == 1 && OrgClip ? OrgClip->m_tmStart.m_nTime : 0;
}

// Without a clip or a clip manager there is nothing to test against, so the length passes.
bool CPropertyDialog::MainLengthFits(long long length) const {
  CClipGeneralManager* clips = Context().Clips();
  if (!OrgClip || !clips) return true;
  CClipBase *previous = nullptr, *next = nullptr;
  clips->m_Premier.GetNeighbours(OrgClip, &previous, &next);
  // The leading :: is needed: inside this class the plain name would find the one-argument member
  // instead of the free function.
  return ::MainLengthFits(*OrgClip, previous, next, length);
}

bool CPropertyDialog::TransitionLengthFits(long long length) const {
  CClipGeneralManager* clips = Context().Clips();
  // The transition's linked clip is the owner in the length rule, while the neighbours looked up
  // below are those of the transition itself. An unlinked transition passes.
  const CClipBase* owner = OrgClip ? OrgClip->GetLinkedClip() : nullptr;
  if (!owner || !clips) return true;
  CClipBase *previous = nullptr, *next = nullptr;
  clips->m_Premier.GetNeighbours(OrgClip, &previous, &next);
  return ::TransitionLengthFits(*owner, previous, next, length);
}

bool CPropertyDialog::SourcePresent() {
  std::error_code error;
  // The error_code overload does not throw; a path that cannot be queried gives false and is
  // refused like a missing file.
  if (OrgClip && std::filesystem::exists(OrgClip->m_strPath, error)) return true;
  Refuse("source_missing", OrgClip ? OrgClip->m_strPath : std::string());
  return false;
}

// 3723450 ms gives 01:02:03.45. Milliseconds below 10 are cut off, not rounded, as in the fields,
// and hours are not wrapped at 24.
std::string CPropertyDialog::TimeText(long long ms) {
  if (ms < 0) ms = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%02lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                ms / 10 % 100);
  return text;
}

std::string CPropertyDialog::PropertyText(const char* key) const { return Context().LangText("property_msg", key); }

void CPropertyDialog::Refuse(const char* key, const std::string& detail) {
  // The text is stored before the modal box opens, so it can already be read while the box is up.
  last_refusal_ = PropertyText(key);
  if (!detail.empty()) last_refusal_ += "@@@" + detail;
  CCommDefDlg(last_refusal_, CCommDefDlg::kOkOnly, this).DoModal();
}
