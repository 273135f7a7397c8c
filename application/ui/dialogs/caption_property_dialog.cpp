/*
 * Carries the common part of the caption property dialogs, steered by a table of control ids in
 * which 0 means that a dialog lacks the control. CreateControls binds the controls, FillLists
 * loads them from the working copy m_pDataClip and notes in opened_ what they show, and
 * ShowInPreview passes them on to the preview after each edit. Save writes the controls into the
 * working copy and compares it with OrgClip to report whether anything changed. CreateControls
 * must come before FillLists, because later steps skip a control without a window.
 */
#include "ui/dialogs/caption_property_dialog.h"

#include <algorithm>
#include <memory>

#include "clips/clip_durations.h"
#include "effects/define_effect.h"
#include "ui/controls/position_units.h"
#include "ui/controls/slider_messages.h"
#include "ui/panels/picklists/caption_font_list.h"
#include "ui/panels/picklists/caption_text.h"
#include "ui/panels/picklists/pick_list_choosers.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/app_context.h"

namespace {
// One set of choosers serves all dialogs of this class. It is not owned here, and while it is null
// ChooseColour does nothing.
PickListChoosers* g_choosers = nullptr;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

void Bind(CWnd& control, UINT id, CWnd* parent) {
  // A control left unbound keeps a null m_hWnd, which the rest of the class tests before using it.
  if (id) control.SubclassDlgItem(id, parent);
}
}  // namespace

// Index 0 is a twentieth of the frame height and each step adds a sixtieth: at 1080, index 0 gives
// 54 and index 4 gives 1080 * 3500 / 30000 = 126. The division comes last, so that only the result
// is rounded down.
int CaptionFontHeight(int frameHeight, int sizeIndex) { return frameHeight * (1500 + 500 * sizeIndex) / 30000; }

void CCaptionPropertyDialog::SetChoosers(PickListChoosers* choosers) { g_choosers = choosers; }
PickListChoosers* CCaptionPropertyDialog::Choosers() { return g_choosers; }

int CCaptionPropertyDialog::PreviewFontHeight(int height) const {
  // With no size list or no selection, index 4 stands in, the same step on which FillLists opens a
  // size outside the list.
  const int size = m_size.m_hWnd && m_size.GetCurSel() >= 0 ? m_size.GetCurSel() : 4;
  return CaptionFontHeight(height, size);
}

// The label and group vectors get their full length here, before windows are bound to their
// elements; growing them later could move controls that are already bound.
CCaptionPropertyDialog::CCaptionPropertyDialog(const CaptionDialogIds& ids, CClipBase* clip, int fromTimeline,
                                               AppContext* context)
    : CPropertyDialog(ids.templateId, clip, fromTimeline, ids.buttons, false, context),
      m_labels(static_cast<std::size_t>(ids.labelCount)),
      m_groups(static_cast<std::size_t>(ids.groupCount)),
      ids_(ids) {}

const vs::MessageMap<CCaptionPropertyDialog>& CCaptionPropertyDialog::Map() {
  static const vs::MessageMap<CCaptionPropertyDialog> map{{
      vs::OnMessage<&CCaptionPropertyDialog::OnControlCommand>(WM_COMMAND),
      vs::OnMessage<&CCaptionPropertyDialog::OnSliderMoving>(WM_SLIDER_POS_CHANGING),
  }, &CPropertyDialog::Map()};
  return map;
}

void CCaptionPropertyDialog::CreateControls() {
  Bind(m_effect, ids_.effect, this);
  Bind(m_font, ids_.font, this);
  Bind(m_size, ids_.size, this);
  Bind(m_text, ids_.text, this);
  // Must follow the Bind above, as LimitLine notes the field's id only when it has a window.
  LimitLine(m_text);
  Bind(m_bold, ids_.bold, this);
  Bind(m_italic, ids_.italic, this);
  Bind(m_underline, ids_.underline, this);
  Bind(m_fontColour, ids_.fontColour, this);
  Bind(m_shadowColour, ids_.shadowColour, this);
  Bind(m_fillColour, ids_.fillColour, this);
  // Labels and groups have consecutive ids: with firstLabel 1200 and three labels, 1200 to 1202
  // are bound.
  for (std::size_t i = 0; i < m_labels.size(); ++i) Bind(m_labels[i], ids_.firstLabel + static_cast<UINT>(i), this);
  for (std::size_t i = 0; i < m_groups.size(); ++i) Bind(m_groups[i], ids_.firstGroup + static_cast<UINT>(i), this);
  if (ids_.place == CaptionDialogIds::kLocation)
    for (std::size_t i = 0; i < m_location.size(); ++i) {
      Bind(m_location[i], ids_.location[i], this);
      m_locationGroup.Add(&m_location[i]);
    }

  const CClipBase& copy = *m_pDataClip;
  CreateTimeField(m_duration, ids_.duration, ids_.durationAt, FALSE, copy.GetPlayLength().m_nTime);
  // The start can be edited only where the table allows it and m_bFromTimeline is exactly 1. Save
  // reads the field back under the same condition, so the two tests must stay alike.
  const BOOL trackFixed = ids_.trackTimeEditable && m_bFromTimeline == 1 ? FALSE : TRUE;
  CreateTimeField(m_trackTime, ids_.trackTime, ids_.trackTimeAt, trackFixed, TrackTime());
  // Only the low 16 bits of m_nOpacity belong to the slider: 0x00030080 opens it at 128. Save
  // keeps the upper bits.
  CreateSlider(m_slider, ids_.slider, ids_.sliderRect, 0, ids_.sliderMax, copy.m_nOpacity & 0xFFFF);
}

void CCaptionPropertyDialog::FillLists() {
  const CClipBase& copy = *m_pDataClip;
  if (m_font.m_hWnd) {
    FillCaptionFontList(m_font);
    // A face the machine lacks stays the clip's face, listed under its name.
    if (!copy.GetFontName().empty()) SelectCaptionFace(m_font, copy.GetFontName());
  }
  if (m_effect.m_hWnd) {
    m_effect.ResetContent();
    const CDefineEffect* library = Context().EffectLibrary();
    // Without a library the list stays empty with nothing selected, and Save then leaves the
    // effect index alone.
    const int count = library ? library->Count(ids_.category) : 0;
    for (int i = 0; i < count; ++i) m_effect.AddString(library->GetName(ids_.category, i));
    // An effect no longer installed opens on the first one.
    if (count > 0) m_effect.SetCurSel(copy.m_nEffectIndex >= 0 && copy.m_nEffectIndex < count ? copy.m_nEffectIndex : 0);
  }
  if (m_size.m_hWnd) {
    m_size.ResetContent();
    for (int i = 1; i <= kCaptionSizeSteps; ++i) m_size.AddString(std::to_string(i * 10) + "%");
    // The clip stores the index of the step, not a height: 6 opens on "70%".
    const int size = copy.GetFontSize();
    // A size outside the steps (the class default is one) opens on "50%".
    m_size.SetCurSel(size >= 0 && size < kCaptionSizeSteps ? size : 4);
  }
  if (m_bold.m_hWnd) m_bold.Checked = copy.IsBold() != 0;
  if (m_italic.m_hWnd) m_italic.Checked = copy.IsItalic() != 0;
  if (m_underline.m_hWnd) m_underline.Checked = copy.IsUnderline() != 0;
  if (m_fontColour.m_hWnd) m_fontColour.SetColor(copy.GetFontColor(), FALSE);
  // The second argument says whether "no colour" may be chosen: a shadow may be missing, the font
  // colour above may not.
  if (m_shadowColour.m_hWnd) m_shadowColour.SetColor(copy.GetShadowColor(), TRUE);
  if (m_fillColour.m_hWnd) m_fillColour.SetColor(copy.GetFillColor(), ids_.fillNoneAllowed ? TRUE : FALSE);
  if (m_text.m_hWnd) m_text.SetWindowText(ValidCaptionText(copy.GetText(0)));
  if (ids_.place == CaptionDialogIds::kLocation) {
    const int align = copy.GetVertAlign();
    // The alignment is the button's index; a value outside 0 to 2 leaves all three unchecked.
    for (int i = 0; i < 3; ++i) m_location[i].SetState(i == align ? CZRHoverButton::kChecked : CZRHoverButton::kNormal);
  }
  // The preview comes after the lists, since it takes its font, colours and text from the controls
  // filled above.
  if (ids_.place == CaptionDialogIds::kAnchor || ids_.place == CaptionDialogIds::kTitleAnchor) CreatePreview();
  // Taken last, so that it holds the fallbacks too. If effect 12 of 8 opens on 0, opened_ holds 0,
  // and an untouched list is later known to mean the clip's own 12.
  opened_ = ShownNow();
}

void CCaptionPropertyDialog::CreatePreview() {
  // Made after the skin layout, which must not move it.
  if (!m_preview.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, kPreviewRect, this)) return;
  if (ids_.place == CaptionDialogIds::kTitleAnchor) m_preview.m_nFrameMode = 0;
  m_preview.SetCursorImage(Context().SkinFolder("img") + "cmm_img_text_position_cursor.KUB");
  if (m_bFromTimeline) PutFrameBehind(m_preview);
  RECT client;
  m_preview.GetClientRect(&client);
  const ClipRect place = m_pDataClip->GetPositionRect();
  // Only left and top of the position are used, as the caption's centre: 5000 of 10000 is the
  // middle of the preview.
  m_preview.m_ptCenter = POINT{position_units::ToPixels(place.left, Width(client)),
                               position_units::ToPixels(place.top, Height(client))};
  // Kept in pixels, so that Save can tell a real move from the rounding between units and pixels.
  opened_anchor_ = m_preview.m_ptCenter;
  // Set here for dialogs without live opacity too; their band then keeps this value while the
  // slider moves.
  m_preview.m_nBoxTrans = m_pDataClip->m_nOpacity & 0xFFFF;
  ShowInPreview();
}

void CCaptionPropertyDialog::ShowInPreview() {
  if (!HasPreview()) return;
  RECT client;
  m_preview.GetClientRect(&client);
  // The height follows the preview's own height, so the caption takes the same share of it as of
  // the real frame: a client 270 high at index 4 gives 31. No selected font gives an empty face
  // name.
  m_preview.m_font = CaptionFont{m_font.GetCurSel() >= 0 ? m_font.GetLBText(m_font.GetCurSel()) : std::string(),
                                 PreviewFontHeight(Height(client)), m_bold.Checked != 0, m_italic.Checked != 0,
                                 m_underline.Checked != 0};
  m_preview.m_strText = ValidCaptionText(m_text.GetWindowText());
  m_preview.m_clrText = m_fontColour.m_color;
  m_preview.m_clrShadow = m_shadowColour.m_color;
  m_preview.m_clrBox = m_fillColour.m_color;
  if (ids_.liveOpacity && m_slider.m_hWnd) m_preview.m_nBoxTrans = m_slider.GetPos();
  m_preview.Invalidate(FALSE);
}

void CCaptionPropertyDialog::LimitLine(CEdit& edit) {
  LimitCaptionLine(edit);
  // OnControlCommand looks the id up here to know which fields answer EN_MAXTEXT with the limit
  // message.
  if (edit.m_hWnd) line_ids_.push_back(static_cast<UINT>(edit.GetDlgCtrlID()));
}

bool CCaptionPropertyDialog::OnControlCommand(WPARAM w, LPARAM) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  // Id 0 stands for an absent control in the table, so it must be turned away before the
  // comparisons below, where it would match.
  if (!id) return false;
  if (code == EN_MAXTEXT && std::find(line_ids_.begin(), line_ids_.end(), id) != line_ids_.end()) {
    CCommDefDlg(CaptionLineLimitText(Context()), CCommDefDlg::kOkOnly, this).DoModal();
    return true;
  }
  // Code and id are tested together, because one control sends several kinds of notification and
  // only these change what the preview shows.
  if ((code == CBN_SELCHANGE && (id == ids_.font || id == ids_.size)) || (code == EN_CHANGE && id == ids_.text) ||
      (code == BN_CLICKED && (id == ids_.bold || id == ids_.italic || id == ids_.underline))) {
    ShowInPreview();
    return true;
  }
  // The two arrays are paired by index and must keep the same order.
  CColorBtn* colours[] = {&m_fontColour, &m_shadowColour, &m_fillColour};
  const UINT colourIds[] = {ids_.fontColour, ids_.shadowColour, ids_.fillColour};
  for (int i = 0; i < 3; ++i)
    if (code == BN_CLICKED && id == colourIds[i]) {
      // The click counts as handled even when the colour stays the same; only the refresh is
      // spared.
      if (ChooseColour(*colours[i])) ShowInPreview();
      return true;
    }
  return false;
}

bool CCaptionPropertyDialog::OnSliderMoving(WPARAM id, LPARAM value) {
  if (ids_.liveOpacity && static_cast<UINT>(id) == ids_.slider && HasPreview()) {
    // The new position is taken from the message, because the thumb has not moved yet and GetPos
    // would still give the old one.
    m_preview.m_nBoxTrans = static_cast<int>(value);
    m_preview.Invalidate(FALSE);
  }
  return false;  // the frame moves the thumb
}

// Returns true only when the button ends up with a different colour. A missing chooser, a
// cancelled choice or a "no colour" where none is allowed leaves the button as it was.
bool CCaptionPropertyDialog::ChooseColour(CColorBtn& button) {
  if (!g_choosers || !button.m_hWnd) return false;
  RECT r;
  button.GetWindowRect(&r);
  COLORREF chosen = button.m_color;
  // The chooser opens 2 pixels to the right of the button, level with its top, in screen
  // coordinates.
  if (!g_choosers->ChooseColour(button.m_color, button.m_noneAllowed, POINT{r.right + 2, r.top}, &chosen)) return false;
  if (chosen == kNoCaptionColour && !button.m_noneAllowed) return false;
  const bool changed = chosen != button.m_color;
  button.SetColor(chosen, button.m_noneAllowed);
  button.Invalidate(FALSE);
  return changed;
}

// Writes into the working copy and uses OrgClip as the state to compare with. The times are
// checked after the simple fields, so a refused save leaves the copy with those fields already
// written; a further Save writes them again from the controls.
CPropertyDialog::SaveResult CCaptionPropertyDialog::Save() {
  CClipBase& copy = *m_pDataClip;
  if (m_effect.m_hWnd && m_effect.GetCurSel() >= 0) copy.m_nEffectIndex = m_effect.GetCurSel();
  if (m_font.m_hWnd && m_font.GetCurSel() >= 0) copy.SetFontName(m_font.GetLBText(m_font.GetCurSel()));
  if (m_bold.m_hWnd) copy.SetBold(m_bold.Checked != 0);
  if (m_italic.m_hWnd) copy.SetItalic(m_italic.Checked != 0);
  if (m_underline.m_hWnd) copy.SetUnderline(m_underline.Checked != 0);
  if (m_fontColour.m_hWnd) copy.SetFontColor(m_fontColour.m_color);
  if (m_shadowColour.m_hWnd) copy.SetShadowColor(m_shadowColour.m_color);
  if (m_fillColour.m_hWnd) copy.SetFillColor(m_fillColour.m_color);
  if (m_size.m_hWnd && m_size.GetCurSel() >= 0) copy.SetFontSize(m_size.GetCurSel());
  if (m_slider.m_hWnd)
    copy.m_nOpacity = static_cast<std::int32_t>((static_cast<std::uint32_t>(copy.m_nOpacity) & 0xFFFF0000u) |
                                                static_cast<std::uint32_t>(std::clamp(m_slider.GetPos(), 0, ids_.sliderMax)));
  // Text from a damaged project is stored mended, never passed on broken.
  if (m_text.m_hWnd) copy.SetText(0, ValidCaptionText(m_text.GetWindowText()));

  bool startChanged = false;
  if (ids_.trackTimeEditable && m_bFromTimeline == 1) {
    long long start = 0;
    if (!ReadTime(m_trackTime, OrgClip->m_tmStart.m_nTime, &start, "field_track_time")) return SaveResult::kRefused;
    // A start before zero is stored as zero, and the comparison below uses this stored value.
    copy.m_tmStart = static_cast<std::int32_t>(std::max(0LL, start));
    startChanged = copy.m_tmStart.m_nTime != OrgClip->m_tmStart.m_nTime;
  }
  long long length = 0;
  const long long old = OrgClip->GetPlayLength().m_nTime;
  if (!ReadTime(m_duration, old, &length, "field_duration")) return SaveResult::kRefused;
  const ClipDurationTable& durations = CurrentClipDurations();
  // A length out of the type's bounds is ignored: the clip keeps its own.
  if (length != old && length >= durations.MinOf(ids_.clipType) && length <= durations.MaxOf(ids_.clipType)) {
    // A title lies on the main track: its new length must leave room for
    // the transitions beside it.
    if (ids_.clipType == CLIP_TYPE_TITLE && m_bFromTimeline == 1 && !MainLengthFits(length)) {
      Refuse("no_room_for_transitions");
      return SaveResult::kRefused;
    }
    // The new length is stored as a range from zero: 5000 gives in 0 and out 5000.
    copy.m_tmIn = 0;
    copy.m_tmOut = static_cast<std::int32_t>(length);
  }

  // The position is converted back only after a real move. In a preview 400 wide one pixel is 25
  // units, so converting an untouched centre could shift the clip. Only left and top are replaced.
  if (HasPreview() && (m_preview.m_ptCenter.x != opened_anchor_.x || m_preview.m_ptCenter.y != opened_anchor_.y)) {
    RECT client;
    m_preview.GetClientRect(&client);
    ClipRect place = copy.GetPositionRect();
    place.left = position_units::ToUnits(m_preview.m_ptCenter.x, Width(client));
    place.top = position_units::ToUnits(m_preview.m_ptCenter.y, Height(client));
    copy.SetPositionRect(place);
  }
  if (ids_.place == CaptionDialogIds::kLocation) copy.SetVertAlign(m_locationGroup.GetCheckedIndex());
  ReadMore();
  return OnlyShownValuesDiffer(startChanged) ? SaveResult::kUnchanged : SaveResult::kChanged;
}

// Makes the comparison on a clone, so that the working copy keeps the shown values. A clip with
// size 12 opens on index 4 and Save stores 4; in the clone KeepUntouched puts 12 back, and no
// change is found if nothing else was edited.
bool CCaptionPropertyDialog::OnlyShownValuesDiffer(bool startChanged) const {
  // A save that changes something stores every value as shown (in range);
  // one that changes nothing leaves the clip as it was.
  const std::unique_ptr<CClipBase> untouched(m_pDataClip->Clone(false, false));
  // Without a clone the shown values themselves are compared, so a fallback such as size 4 for 12
  // counts as a change.
  if (!untouched) return Unchanged(*m_pDataClip, startChanged);
  KeepUntouched(*untouched);
  return Unchanged(*untouched, startChanged);
}

// Records list selections rather than the values behind them, so that the state at opening and at
// saving can be compared directly. The colours are read without a window test, but KeepUntouched
// looks at them only where the button exists.
CCaptionPropertyDialog::Shown CCaptionPropertyDialog::ShownNow() const {
  Shown s;
  if (m_effect.m_hWnd) s.effect = m_effect.GetCurSel();
  if (m_font.m_hWnd) s.font = m_font.GetCurSel();
  if (m_size.m_hWnd) s.size = m_size.GetCurSel();
  if (m_slider.m_hWnd) s.opacity = m_slider.GetPos();
  if (ids_.place == CaptionDialogIds::kLocation) s.location = m_locationGroup.GetCheckedIndex();
  s.bold = m_bold.m_hWnd ? m_bold.Checked : 0;
  s.italic = m_italic.m_hWnd ? m_italic.Checked : 0;
  s.underline = m_underline.m_hWnd ? m_underline.Checked : 0;
  s.fontColour = m_fontColour.m_color;
  s.shadowColour = m_shadowColour.m_color;
  s.fillColour = m_fillColour.m_color;
  return s;
}

// Gives each field whose control still shows its opening state the original clip's value again.
// The text is not among them, so a text that ValidCaptionText had to mend counts as a change.
void CCaptionPropertyDialog::KeepUntouched(CClipBase& copy) const {
  // A field without its control here is the dialog's own business (news
  // keeps line 2's style in the shadow colour).
  const CClipBase& own = *OrgClip;
  const Shown now = ShownNow();
  if (m_effect.m_hWnd && now.effect == opened_.effect) copy.m_nEffectIndex = own.m_nEffectIndex;
  if (m_font.m_hWnd && now.font == opened_.font) copy.SetFontName(own.GetFontName());
  if (m_size.m_hWnd && now.size == opened_.size) copy.SetFontSize(own.GetFontSize());
  // Restores the whole value, upper bits included.
  if (m_slider.m_hWnd && now.opacity == opened_.opacity) copy.m_nOpacity = own.m_nOpacity;
  if (ids_.place == CaptionDialogIds::kLocation && now.location == opened_.location)
    copy.SetVertAlign(own.GetVertAlign());
  if (m_bold.m_hWnd && now.bold == opened_.bold) copy.SetBold(own.IsBold() != 0);
  if (m_italic.m_hWnd && now.italic == opened_.italic) copy.SetItalic(own.IsItalic() != 0);
  if (m_underline.m_hWnd && now.underline == opened_.underline) copy.SetUnderline(own.IsUnderline() != 0);
  if (m_fontColour.m_hWnd && now.fontColour == opened_.fontColour) copy.SetFontColor(own.GetFontColor());
  if (m_shadowColour.m_hWnd && now.shadowColour == opened_.shadowColour) copy.SetShadowColor(own.GetShadowColor());
  if (m_fillColour.m_hWnd && now.fillColour == opened_.fillColour) copy.SetFillColor(own.GetFillColor());
}

// The start time is not compared here, which is why Save passes startChanged in. Only the low half
// of the opacity counts, being the part the slider edits. MoreUnchanged is asked last, and only if
// all the common fields agree.
bool CCaptionPropertyDialog::Unchanged(const CClipBase& a, bool startChanged) const {
  const CClipBase& b = *OrgClip;
  return !startChanged && a.m_nEffectIndex == b.m_nEffectIndex && a.GetFontName() == b.GetFontName() &&
         a.GetFontSize() == b.GetFontSize() && a.IsBold() == b.IsBold() && a.IsItalic() == b.IsItalic() &&
         a.IsUnderline() == b.IsUnderline() && a.GetFontColor() == b.GetFontColor() &&
         a.GetShadowColor() == b.GetShadowColor() && a.GetFillColor() == b.GetFillColor() &&
         (a.m_nOpacity & 0xFFFF) == (b.m_nOpacity & 0xFFFF) && a.GetText(0) == b.GetText(0) &&
         a.GetPositionRect() == b.GetPositionRect() &&
         a.m_tmOut.m_nTime == b.m_tmOut.m_nTime && a.GetVertAlign() == b.GetVertAlign() && MoreUnchanged();
}

// Brings name and id into line with the effect index in OrgClip, so the saved values must already
// have been copied there.
void CCaptionPropertyDialog::AfterCopyBack() {
  const CDefineEffect* library = Context().EffectLibrary();
  if (!library) return;
  const int index = OrgClip->m_nEffectIndex;
  // An index the library does not have leaves both names as they were, so a clip whose effect is
  // not installed keeps its name.
  if (library->HasEntry(ids_.category, index)) OrgClip->m_strName = OrgClip->m_strName2 = library->GetName(ids_.category, index);
  OrgClip->m_llEffectId = library->GetId(ids_.category, index);
}
