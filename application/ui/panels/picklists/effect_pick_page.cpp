/*
 * Fills a list with one template clip per library entry and turns the list's notices into stamps
 * and preview requests. Initialising the dialog makes the list through the derived page's
 * virtuals, adds the entries, then builds the controls and applies the skin. Afterwards a
 * selection notice stamps the selected template, while an activation is passed on to the main
 * window. The entry index ties a clip to its name, id and thumbnail.
 */
#include "ui/panels/picklists/effect_pick_page.h"

#include "effects/define_effect.h"
#include "gfx/dc.h"
#include "ui/controls/list_messages.h"
#include "ui/panels/clips/clip_drawing.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/dialog_templates.h"
#include "ui/toolkit/skin_layout.h"

namespace {
// The face of an item whose effect has no usable thumbnail.
constexpr COLORREF kPlainFace = RGB(0x3A, 0x3F, 0x48);
}  // namespace

const vs::MessageMap<CEffectPickPage>& CEffectPickPage::Map() {
  static const vs::MessageMap<CEffectPickPage> map{{
      vs::OnEraseBkgnd<&CEffectPickPage::OnErase>(),
      vs::OnMessage<&CEffectPickPage::OnListItemSelected>(WM_LIST_ITEM_SELECTED),
      vs::OnMessage<&CEffectPickPage::OnListItemActivated>(WM_LIST_ITEM_ACTIVATED),
      vs::OnMessage<&CEffectPickPage::OnShowWindow>(WM_SHOWWINDOW),
  }, &CDialog::Map()};
  return map;
}

CEffectPickPage::CEffectPickPage(const PickPageInfo& info) : CDialog(info.template_id, nullptr), info_(info) {}

CEffectPickPage::~CEffectPickPage() = default;

BOOL CEffectPickPage::CreatePage(CWnd* parent) {
  if (!parent || !RequireDialogTemplate(info_.template_id, ContextOf(parent))) return FALSE;
  return Create(info_.template_id, parent);
}

BOOL CEffectPickPage::OnInitDialog() {
  CDialog::OnInitDialog();
  SetupPage();
  return TRUE;
}

AppContext& CEffectPickPage::Context() const { return ContextOf(this); }

const CDefineEffect* CEffectPickPage::Library() const { return Context().EffectLibrary(); }

int CEffectPickPage::CategoryCount() const {
  const CDefineEffect* library = Library();
  return library ? library->Count(info_.category) : 0;
}

void CEffectPickPage::SetupPage() {
  BeforeList();
  // Without a list the page stops here, but what BeforeList made stays, so those controls must not
  // count on a list being there.
  if (!CreateList()) return;
  FillEffectList();
  AfterFill();
  SetupControls();
  if (*info_.layout_key) LoadSkinControls(this, info_.layout_key);
}

int CEffectPickPage::FillEffectList() {
  const int count = CategoryCount();
  for (int i = 0; i < count; ++i) AddEffectItem(i, this, FALSE);
  return 1;
}

int CEffectPickPage::AddEffectItem(int index, CEffectPickPage* page, BOOL select) {
  if (!page) return 0;
  // A call meant for another page is handed over with that page as its own target, so the second
  // call passes this test and the recursion ends after one step.
  if (page != this) return page->AddEffectItem(index, page, select);
  const CDefineEffect* library = Library();
  // An empty category (or an install that added nothing) lists nothing.
  if (!library || !library->HasEntry(info_.category, index) || !List()) return 0;
  // The clip is made only once the list and the entry are known to exist, so the returns above
  // have nothing to free; from AppendItem on the list owns it.
  CClipBase* clip = NewTemplate();
  if (!clip) return 0;
  const std::string name = library->GetName(info_.category, index);
  clip->m_strName = clip->m_strName2 = name;
  clip->m_nSubKind = info_.sub_kind;
  clip->m_nEffectIndex = index;
  clip->m_llEffectId = library->GetId(info_.category, index);
  return AppendItem(clip, name, ItemPicture(index), select) ? 1 : 0;
}

vs::Bitmap CEffectPickPage::FittedToItem(const vs::Bitmap& picture) const {
  // The list draws an item at its size: a larger picture is kept shrunk to
  // it, whole, not held large to show a corner of it.
  const SIZE size = ItemSize();
  // With the default item size of 85 x 63, a 170 x 126 picture is redrawn at half size, while an
  // 80 x 60 one is returned as it is.
  if (picture.Width() <= size.cx && picture.Height() <= size.cy) return picture;
  vs::Bitmap fitted = vs::Bitmap::Create(size.cx, size.cy);
  vs::DC to(fitted);
  const vs::DC from(picture);
  to.StretchBlt(0, 0, size.cx, size.cy, from, 0, 0, picture.Width(), picture.Height());
  return fitted;
}

vs::Bitmap CEffectPickPage::ItemPicture(int index) const {
  const CDefineEffect* library = Library();
  const ClipBitmap* thumbnail = library ? library->GetThumbnail(info_.category, index) : nullptr;
  vs::Bitmap picture = thumbnail ? BitmapOf(*thumbnail) : vs::Bitmap();
  if (!picture.IsNull()) return FittedToItem(picture);
  const SIZE size = ItemSize();
  picture = vs::Bitmap::Create(size.cx, size.cy);
  vs::DC dc(picture);
  dc.FillSolidRect(RECT{0, 0, size.cx, size.cy}, kPlainFace);
  return picture;
}

void CEffectPickPage::StampSelected() {
  if (CClipBase* clip = SelectedTemplate()) Stamp(*clip);
}

LRESULT CEffectPickPage::OnListItemSelected(WPARAM, LPARAM) {
  StampSelected();
  return 0;
}

LRESULT CEffectPickPage::OnListItemActivated(WPARAM record, LPARAM) {
  const auto* notify = reinterpret_cast<const ListItemNotify*>(record);
  if (!notify || !notify->item_data) return 0;
  BeforeActivation(*notify->item_data);
  // Posted rather than sent, so the main window handles it after this handler returns; the record
  // pointer travels along and must stay valid until then.
  if (CWnd* main = Context().MainWindow()) main->PostMessage(WM_LIST_ITEM_ACTIVATED, record, 0);
  return 0;
}

LRESULT CEffectPickPage::OnShowWindow(WPARAM show, LPARAM status) {
  // A status of 0 below means the page was shown by a ShowWindow call, not by a change of its
  // parent's state.
  Default();
  // Where the list really is, also on pages that place it off the origin.
  if (CListWndBase* list = List(); show && status == 0 && list) list->FocusIfUnderPointer();
  return 0;
}
