/*
 * Builds and runs the editor's main dialog: OnInitDialog registers the window, creates the
 * preview, list groups and edit tab at the places the layout gives, then attaches the skinned
 * buttons and the loader. From then on the message map drives everything, sending button commands
 * and child-view messages to the handlers. One static table decides which effect tabs exist, both
 * at start and when an effect is installed later. The handlers share the configuration, clip
 * manager and focus word through the context, each pointer checked for null before use. OnDestroy
 * takes back what start-up registered, so no callback or global outlives the window.
 */
#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <string_view>

#include "ui/shell/vistrel_dlg.h"

#include "base/log.h"
#include "base/open_url.h"
#include "win/dialog_service.h"
#include "clips/general_manager.h"
#include "config/app_config.h"
#include "effects/define_effect.h"
#include "files/project_file.h"
#include "ui/dialogs/caption_property_dialog.h"
#include "ui/dialogs/pop_eft_file_declare.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/shell/hot_keys.h"
#include "ui/shell/main_messages.h"
#include "ui/shell/option_main_dlg.h"
#include "ui/shell/pop_eft_link.h"
#include "ui/toolkit/dialog_templates.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/toolkit/focus_word_hold.h"

namespace {

// Set in OnInitDialog and not in the constructor, so Instance() gives null until the dialog is
// being initialised. OnDestroy and the destructor clear it only while it still names their own
// window.
CVistrelDlg* g_mainWnd = nullptr;

// The window's section of the skin-control file: its background and outline,
// its top row's buttons and the places of the panels made in code.
constexpr char kLayout[] = "//IDD_VISTREL_DIALOG";

// The top row's buttons and the tab-group buttons, in the order of their
// groups (file, text, image, transition, title); their places, pictures and
// tool tips are the layout's.
constexpr UINT kTopButtons[] = {CVistrelDlg::kSave,     CVistrelDlg::kOption,   CVistrelDlg::kLoad,
                                CVistrelDlg::kShopLink, CVistrelDlg::kInstall,  CVistrelDlg::kHelp,
                                CVistrelDlg::kMinimize, CVistrelDlg::kClose};
// The index is the TabGroup value: SetupSkin attaches GroupButton(group) to kGroupButtons[group].
// Keep this list, kGroupIds and the array in GroupButton in the same order.
constexpr UINT kGroupButtons[] = {CVistrelDlg::kFile, CVistrelDlg::kText, CVistrelDlg::kImage, CVistrelDlg::kTrans,
                                  CVistrelDlg::kTitle};
// The list groups' control ids, in the order of the groups.
constexpr UINT kGroupIds[] = {CVistrelDlg::kFileGroup, CVistrelDlg::kTextGroup, CVistrelDlg::kImageGroup,
                              CVistrelDlg::kTransGroup, CVistrelDlg::kTitleGroup};
// The list groups' tabs in tab order: the group, the id of the tab's page
// (its picture is the layout's entry of that id) and the effect category
// the page lists (a tab of a category without installed effects is left
// out); the media tabs and the single-category groups are always there (an
// empty single-category page shows an empty list).
constexpr int kAlways = -1;
// One row of the tab table. CreateListTabs walks all rows once for each group; AddCategoryTab
// looks up a single row by its category.
struct ListTab {
  int group;
  UINT page;
  int category;
  // Set for a category page that gets its tab even with no effects installed. Rows that leave it
  // false depend on the library's count, unless their category is kAlways.
  bool always = false;
};
// Row order is tab order within a group, and AddCategoryTab counts on it to place a late tab. The
// three file rows must also stay in the order of the media array in CreateListTabs, because they
// are paired by position and not by page id.
constexpr ListTab kListTabs[] = {
    {CVistrelDlg::kGroupFile, 131, kAlways},
    {CVistrelDlg::kGroupFile, 129, kAlways},
    {CVistrelDlg::kGroupFile, 130, kAlways},
    {CVistrelDlg::kGroupText, 132, TEXT_BASE},
    {CVistrelDlg::kGroupText, 133, TEXT_TITLE},
    {CVistrelDlg::kGroupText, 134, TEXT_NEWS},
    {CVistrelDlg::kGroupText, 543, TEXT_BALLOON},
    {CVistrelDlg::kGroupText, 544, TEXT_ACTION},
    {CVistrelDlg::kGroupImage, 135, IMAGE_BASE},
    {CVistrelDlg::kGroupImage, 136, IMAGE_FRAME},
    {CVistrelDlg::kGroupImage, 137, IMAGE_ANI},
    {CVistrelDlg::kGroupImage, 163, IMAGE_SHAPE},
    {CVistrelDlg::kGroupTrans, 141, TRANS_BASE, true},
    {CVistrelDlg::kGroupTitle, 139, TITLE_OPENING, true},
    {CVistrelDlg::kGroupTitle, 140, TITLE_ENDING, true},
};
// The edit tab's command buttons: pictures, places in its tab row and tool
// tips; each one's id is the message its click posts to the main window.
constexpr char kEditTabLayout[] = "//IDD_EDIT_TAB";
// The drop strip's arrow buttons and item area.
constexpr char kDropStripLayout[] = "//IDD_DROP_STRIP";

// The face the layout gives the tab of a page; none, with one log line
// when the layout has other tabs, when it names none: the tab is then left
// out, as one whose picture cannot be read.
CKubTabCtrl::PageMaker PickPageMaker(CEffectPickPage* pick) {
  // The returned maker keeps the page pointer by value, so the page must outlive it; the pages
  // here are members of the window. The page becomes a child of the bar, and the move asks for no
  // repaint. False tells the tab bar that the page could not be made.
  return [pick](CWnd& bar, const RECT& r) {
    if (!pick->CreatePage(&bar)) return false;
    pick->MoveWindow(r, FALSE);
    return true;
  };
}

// Returns a reference into the caller's map, so the map must stay alive as long as the face is
// used; callers keep it in a local for that reason.
const SkinTabFace& TabFace(const std::map<int, SkinTabFace>& faces, UINT page) {
  // Static, so that the reference to the empty face is still valid after the return. Its empty
  // picture is what CreateListTabs and AddCategoryTab test to leave a tab out.
  static const SkinTabFace none;
  const auto at = faces.find(static_cast<int>(page));
  if (at != faces.end()) return at->second;
  if (!faces.empty()) vs::LogWarning("skin", "the skin-control file names no tab for page %u; the tab is left out", page);
  return none;
}

}  // namespace

// Null-tolerant test shared by the close and save paths: without a clip manager the answer is
// false, the same as for an empty main track.
bool HasMainTrackClips(const AppContext& context) {
  const CClipGeneralManager* clips = context.Clips();
  return clips && clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN) > 0;
}

CVistrelDlg::CVistrelDlg(AppContext* context) : CBaseDialog(kTemplateId, nullptr, context) {
  // The window itself is not made here. A null context is replaced by the one ContextOf(nullptr)
  // gives, since the template check needs a reference.
  RequireDialogTemplate(kTemplateId, context ? *context : ContextOf(nullptr));
  m_width = kWidth;
  m_height = kHeight;
}

CVistrelDlg::~CVistrelDlg() {
  // The window has to go while this is still a CVistrelDlg: once the base destructor runs, virtual
  // calls no longer reach this class, so its message map and OnDestroy would be passed over, and
  // the member controls would already be gone.
  if (m_hWnd) DestroyWindow();
  if (g_mainWnd == this) g_mainWnd = nullptr;
}

CVistrelDlg* CVistrelDlg::Instance() { return g_mainWnd; }

// The table is built on the first call and shared by all instances; the rows name member
// functions, and the window is supplied at dispatch. The base dialog's map is chained behind it
// for messages that have no row here.
const vs::MessageMap<CVistrelDlg>& CVistrelDlg::Map() {
  static const vs::MessageMap<CVistrelDlg> map{{
      vs::OnCommand<&CVistrelDlg::OnSaveButton>(kSave),
      vs::OnCommand<&CVistrelDlg::OnOptionButton>(kOption),
      // Any notify code: other windows ask for a kind of load with it.
      vs::MessageRow{WM_COMMAND, kLoad, kLoad, vs::MessageRow::kAnyCode,
                     [](CWnd& s, UINT, WPARAM w, LPARAM, LRESULT* r) {
                       // The high word of wParam is the kind of load. A plain button click carries
                       // BN_CLICKED, which is 0, while OnEditTabProjectLoad posts
                       // MAKEWPARAM(kLoad, 4), so OnLoadButton gets 4.
                       static_cast<CVistrelDlg&>(s).OnLoadButton(HIWORD(w));
                       *r = 0;
                       return true;
                     }},
      vs::OnMessage<&CVistrelDlg::OnFileLoadBegin>(WM_FILE_LOAD_BEGIN),
      vs::OnMessage<&CVistrelDlg::OnFileLoadEnd>(WM_FILE_LOAD_END),
      vs::OnMessage<&CVistrelDlg::OnDropFilesMessage>(WM_DROPFILES),
      vs::OnCommand<&CVistrelDlg::OnHelpButton>(kHelp),
      vs::OnCommand<&CVistrelDlg::OnMinimizeButton>(kMinimize),
      vs::OnCommand<&CVistrelDlg::OnCloseButton>(kClose),
      vs::OnCommand<&CVistrelDlg::OnEffectInstallButton>(kInstall),
      vs::OnCommand<&CVistrelDlg::OnEffectLinkButton>(kShopLink),
      vs::OnCommand<&CVistrelDlg::OnTabFile>(kFile),
      vs::OnCommand<&CVistrelDlg::OnTabText>(kText),
      vs::OnCommand<&CVistrelDlg::OnTabImage>(kImage),
      vs::OnCommand<&CVistrelDlg::OnTabTrans>(kTrans),
      vs::OnCommand<&CVistrelDlg::OnTabTitle>(kTitle),
      vs::OnSignal<&CVistrelDlg::OnDestroy>(WM_DESTROY),
      vs::OnMessage<&CVistrelDlg::OnEditFocused>(WM_EDIT_FOCUSED),
      vs::OnMessage<&CVistrelDlg::OnEditUnfocused>(WM_EDIT_UNFOCUSED),
      vs::OnMessage<&CVistrelDlg::OnListFocused>(WM_LIST_FOCUSED),
      vs::OnMessage<&CVistrelDlg::OnListUnfocused>(WM_LIST_UNFOCUSED),
      vs::OnMessage<&CVistrelDlg::OnEditTabProjectLoad>(WM_EDIT_TAB_PROJECT_LOAD),
      vs::OnMessage<&CVistrelDlg::OnEditTabProjectSave>(WM_EDIT_TAB_PROJECT_SAVE),
      vs::OnMessage<&CVistrelDlg::OnEditTabZoomIn>(WM_EDIT_TAB_ZOOM_IN),
      vs::OnMessage<&CVistrelDlg::OnEditTabZoomOut>(WM_EDIT_TAB_ZOOM_OUT),
      vs::OnMessage<&CVistrelDlg::OnListItemActivated>(WM_LIST_ITEM_ACTIVATED),
      vs::OnMessage<&CVistrelDlg::OnListItemMenu>(WM_LIST_ITEM_MENU),
      vs::OnMessage<&CVistrelDlg::OnMediaClipDeleted>(WM_MEDIA_CLIP_DELETED),
      vs::OnMessage<&CVistrelDlg::OnMediaClipsCleared>(WM_MEDIA_CLIPS_CLEARED),
      vs::OnMessage<&CVistrelDlg::OnCutClipCreated>(WM_CUT_CLIP_CREATED),
      vs::OnMessage<&CVistrelDlg::OnPlayPosition>(WM_PLAY_POSITION),
      vs::OnMessage<&CVistrelDlg::OnPreviewFrameChanged>(WM_PREVIEW_FRAME_CHANGED),
      vs::OnMessage<&CVistrelDlg::OnTimelineChanged>(WM_TIMELINE_CHANGED),
      vs::OnMessage<&CVistrelDlg::OnTimelineCursorMoved>(WM_TIMELINE_CURSOR_MOVED),
      vs::OnMessage<&CVistrelDlg::OnTimelineSelectionChanged>(WM_TIMELINE_SELECTION_CHANGED),
      vs::OnCommand<&CVistrelDlg::OnListProperty>(ID_LIST_CTRL_PROPERTY),
      vs::OnCommand<&CVistrelDlg::OnListDeleteClip>(ID_LIST_CTRL_DELETE_CLIP),
      vs::OnCommand<&CVistrelDlg::OnListDeleteAll>(ID_LIST_CTRL_DELETE_ALL),
  }, &CBaseDialog::Map()};
  return map;
}

// The order of the steps matters. The window is registered before the panels are made,
// m_panelPlaces is filled before anything asks PanelPlace, and the skin is applied once the panels
// exist. The splash goes away only when all of that is done.
BOOL CVistrelDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  SetWindowText(Context().ApplicationName());
  g_mainWnd = this;
  AfxSetMainWnd(this);
  Context().SetMainWindow(this);
  // The callback captures this, so it must not stay in the context after the window; OnDestroy
  // replaces it with null.
  Context().SetProjectFrame([this](const CClipBase& clip, SIZE size) { return ProjectFrameWithout(clip, size); });
  InstallHotKeyHook(this);
  // The panels first, where the layout places them; then the layout, which
  // also names each of them.
  m_panelPlaces = GetSkinControlPlaces(Context(), kLayout);
  if (m_preview.CreatePanel(this, kPreview, PanelPlace(kPreview))) m_preview.UpdateWindow();
  CreateListTabs();
  CreateEditTabs();
  SetupSkin();
  CreateLoader();
  if (CAppConfig* config = Context().Config()) config->HideSplash();
  // Up and showing: the hot keys are this window's from now on.
  EndFocusHold();
  return TRUE;
}

// Needs a case for each id in kTopButtons, because SetupSkin dereferences the result without a
// check.
CKubSkinBtn* CVistrelDlg::TopButton(UINT id) {
  switch (id) {
    case kSave: return &m_btnSave;
    case kOption: return &m_btnOption;
    case kLoad: return &m_btnLoad;
    case kShopLink: return &m_btnShopLink;
    case kInstall: return &m_btnInstall;
    case kHelp: return &m_btnHelp;
    case kMinimize: return &m_btnMinimize;
    case kClose: return &m_btnClose;
    default: return nullptr;
  }
}

// A missing entry gives an all-zero rectangle, not an error, so a panel the layout does not
// mention is still created, with no size.
RECT CVistrelDlg::PanelPlace(UINT id) const {
  const auto at = m_panelPlaces.find(static_cast<int>(id));
  return at == m_panelPlaces.end() ? RECT{} : at->second;
}

CZRHoverButton* CVistrelDlg::GroupButton(int group) {
  // The order is that of the TabGroup enum, from kGroupFile at 0 to kGroupTitle at 4. Any other
  // index gives null.
  CZRHoverButton* buttons[] = {&m_btnFile, &m_btnText, &m_btnImage, &m_btnTrans, &m_btnTitle};
  return group >= 0 && group < 5 ? buttons[group] : nullptr;
}

// Attaches the button members to the dialog's controls first and loads the layout afterwards, so
// that the skin is applied to controls that already have their objects.
void CVistrelDlg::SetupSkin() {
  for (UINT id : kTopButtons) TopButton(id)->SubclassDlgItem(id, this);
  for (int group = 0; group < 5; ++group) {
    GroupButton(group)->SubclassDlgItem(kGroupButtons[group], this);
    m_groupHover.Add(GroupButton(group));
  }
  LoadSkinControls(this, kLayout);
  // Matches m_nCurrentTabGroup, which starts at 0, and the file group that CreateListTabs has
  // already shown.
  m_btnFile.SetState(CZRHoverButton::kChecked);
}

// Makes the five tab bars and fills each from kListTabs. The popups are handed to the pages before
// any page is added to a bar. A bar that cannot be created is skipped and the other groups are
// still built.
void CVistrelDlg::CreateListTabs() {
  // The casts give the braced list one element type; the range-for could not deduce a list from
  // pointers to different classes.
  for (CCaptionPickPage* caption : {static_cast<CCaptionPickPage*>(&m_pageTextBase),
                                    static_cast<CCaptionPickPage*>(&m_pageTextTitle),
                                    static_cast<CCaptionPickPage*>(&m_pageTextNews),
                                    static_cast<CCaptionPickPage*>(&m_pageTextBalloon),
                                    static_cast<CCaptionPickPage*>(&m_pageTextAction),
                                    static_cast<CCaptionPickPage*>(&m_pageTitleOpening),
                                    static_cast<CCaptionPickPage*>(&m_pageTitleEnding)})
    caption->SetChoosers(&m_pickListPopups);
  m_pageImageShape.SetChoosers(&m_pickListPopups);
  // This pointer is held by the class, not by one dialog, and it points at a member of this
  // window. OnDestroy must therefore reset it to null.
  CCaptionPropertyDialog::SetChoosers(&m_pickListPopups);
  const std::map<int, SkinTabFace> faces = GetSkinControlTabs(Context(), kLayout);
  const CDefineEffect* library = Context().EffectLibrary();
  CMediaListPage* media[] = {&m_pageMovie, &m_pagePhoto, &m_pageBgm};
  for (int group = 0; group < 5; ++group) {
    CKubTabCtrl& tabs = m_tabGroups[group];
    if (!tabs.Create(PanelPlace(kGroupIds[group]), this, kGroupIds[group])) continue;
    int media_page = 0;
    for (const ListTab& tab : kListTabs) {
      if (tab.group != group) continue;
      // A null library counts as having no effects: only the media rows and those marked always
      // pass. A category left out here can still get its tab later through AddCategoryTab.
      if (!tab.always && tab.category != kAlways && !(library && library->Count(tab.category) > 0)) continue;
      // The counter advances before the picture test below. If the photo tab has no picture, the
      // music row still takes media[2] and not the photo page.
      CMediaListPage* media_list = group == kGroupFile ? media[media_page++] : nullptr;
      const std::string& picture = TabFace(faces, tab.page).picture;
      if (picture.empty()) continue;
      if (media_list) {
        CMediaListPage& page = *media_list;
        tabs.AddTab(picture, page, [&page](CWnd& bar, const RECT& r) { return page.Create(r, &bar) != FALSE; });
        continue;
      }
      // Dereferenced without a check, so each category in kListTabs needs its case in
      // PickListPage.
      CEffectPickPage* pick = PickListPage(tab.category);
      tabs.AddTab(picture, *pick, PickPageMaker(pick));
    }
    // The first tab pressed; every page hidden until its bar is shown,
    // which shows the current tab's page.
    tabs.ResetTabs();
    tabs.ShowPage(-1);
  }
  // Shown directly because ShowTabGroup returns early for the group that is already current, and
  // the file group is current from the start.
  m_tabGroups[kGroupFile].ShowWindow(SW_SHOW);
  m_tabGroups[kGroupFile].UpdateWindow();
  CreateDropStrip();
}

// Ties an effect category to the member page that lists it. The page object exists even while its
// window does not; AddCategoryTab and AppendInstalledEffect read m_hWnd to tell the two apart.
CEffectPickPage* CVistrelDlg::PickListPage(int category) {
  switch (category) {
    case TEXT_BASE: return &m_pageTextBase;
    case TEXT_TITLE: return &m_pageTextTitle;
    case TEXT_NEWS: return &m_pageTextNews;
    case TEXT_BALLOON: return &m_pageTextBalloon;
    case TEXT_ACTION: return &m_pageTextAction;
    case IMAGE_BASE: return &m_pageImageBase;
    case IMAGE_FRAME: return &m_pageImageFrame;
    case IMAGE_ANI: return &m_pageImageAni;
    case IMAGE_SHAPE: return &m_pageImageShape;
    case TRANS_BASE: return &m_pageTrans;
    case TITLE_OPENING: return &m_pageTitleOpening;
    case TITLE_ENDING: return &m_pageTitleEnding;
    default: return nullptr;
  }
}

void CVistrelDlg::CreateDropStrip() {
  // Created without WS_VISIBLE, since the file group is up at start and the strip belongs to the
  // other groups; ShowTabGroup brings it up on the first switch.
  if (!m_dropStrip.Create(WS_CHILD, PanelPlace(kDropStrip), this, kDropStrip)) return;
  m_dropStrip.LoadLayout(kDropStripLayout);
  m_dropStrip.m_background = 0x111111;
  m_dropStrip.m_frameFocused = m_dropStrip.m_frameUnfocused = 0x045CFB;
  const SIZE slot = CListSpin::kSlot;
  // Dragging is switched on only if the image list for the drag picture, one slot in size, could
  // be created.
  m_dropStrip.m_dragEnabled = m_dropStrip.m_dragImages.Create(slot.cx, slot.cy, ILC_COLORDDB | ILC_MASK, 1, 1);
  m_dropStrip.EnableToolTip();
  m_dropStrip.m_border = TRUE;
  m_dropStrip.m_borderColour = 0x646464;
  m_dropStrip.m_borderThickness = 1;
  m_dropStrip.UpdateSpinButtons();
  m_dropStrip.m_reportFocus = TRUE;
  // Its items show the pick lists' pictures, which the lists keep.
  m_dropStrip.m_ownsPictures = FALSE;
}

CMediaListPage* CVistrelDlg::MediaList(int kind) {
  switch (kind) {
    case LOAD_MOVIE: return &m_pageMovie;
    case LOAD_PHOTO: return &m_pagePhoto;
    case LOAD_MUSIC: return &m_pageBgm;
    default: return nullptr;
  }
}

// Adds the detailed timeline as page 0 and the storyboard as page 1; the zoom handlers and
// EditPage rely on that order. If the bar cannot be created nothing else is made, and both zoom
// button pointers stay null.
void CVistrelDlg::CreateEditTabs() {
  if (!m_editTab.Create(PanelPlace(kEditTab), this, kEditTab)) return;
  AppContext& context = Context();
  const std::map<int, SkinTabFace> faces = GetSkinControlTabs(context, kEditTabLayout);
  const SkinTabFace& detail = TabFace(faces, CEditDetailWnd::kTemplateId);
  const SkinTabFace& base = TabFace(faces, CEditBaseWnd::kId);
  m_editTab.AddTab(detail.picture, m_editDetail, [this](CWnd& bar, const RECT& r) {
    if (!m_editDetail.Create(CEditDetailWnd::kTemplateId, &bar)) return false;
    m_editDetail.MoveWindow(r);
    return true;
  }, detail.tool_tip.empty() ? nullptr : &detail.tool_tip);
  m_editTab.AddTab(base.picture, m_editBase, [this](CWnd& bar, const RECT& r) {
    return m_editBase.Create(r, &bar, CEditBaseWnd::kId) != FALSE;
  }, base.tool_tip.empty() ? nullptr : &base.tool_tip);
  ForEachSkinControlEntry(context, kEditTabLayout, "the edit tab has no buttons",
                          [this](std::string_view type, const SkinAttrs& button) {
                            if (type != "KUB_SKIN_BTN") return;
                            const UINT message = static_cast<UINT>(button.Int("Cid"));
                            const std::string tip = button.Text("ToolTip");
                            // The layout's Cid serves as the message the button posts, so a button
                            // is tied to its handler by the skin file and not by code here.
                            CKubSkinBtn* made = m_editTab.AddButton(button.Path("BasePath"), "",
                                                                    button.Pair("CtrlPoint").x, message,
                                                                    tip.empty() ? nullptr : &tip);
                            // Borrowed pointers to buttons the bar owns. A layout without these
                            // entries leaves them null, which is why each use tests them first.
                            if (message == WM_EDIT_TAB_ZOOM_IN) m_pBtnZoomIn = made;
                            if (message == WM_EDIT_TAB_ZOOM_OUT) m_pBtnZoomOut = made;
                          });
  if (m_pBtnZoomOut) m_pBtnZoomOut->EnableWindow(FALSE);
  // The timeline first; the bar shows its current page when it is shown.
  m_editTab.ResetTabs();
  m_editTab.ShowPage(-1);
  m_editTab.ShowWindow(SW_SHOW);
  m_editTab.UpdateWindow();
}

void CVistrelDlg::ShowEditPage(int page) { m_editTab.SelectTab(page); }

void CVistrelDlg::ShowTabGroup(int group) {
  // Out-of-range groups are ignored, and so is the current one, which saves hiding and showing the
  // same windows again.
  if (group < 0 || group > 4 || group == m_nCurrentTabGroup) return;
  for (int i = 0; i < 5; ++i) m_tabGroups[i].ShowWindow(i == group ? SW_SHOW : SW_HIDE);
  m_dropStrip.ShowWindow(group == kGroupFile ? SW_HIDE : SW_SHOW);
  m_nCurrentTabGroup = group;
}

// For switches that do not come from a click on the group's button. The button is checked even
// when ShowTabGroup had nothing to do; an invalid group changes nothing, as GroupButton then gives
// null.
void CVistrelDlg::ShowTabGroupChecked(int group) {
  ShowTabGroup(group);
  if (CZRHoverButton* button = GroupButton(group)) button->SetState(CZRHoverButton::kChecked);
}

void CVistrelDlg::PausePlayingPreview() {
  PreviewCommands& player = Player();
  // The lock covers both the state query and the pause, so no other holder of it can change the
  // player's state between the two.
  std::lock_guard lock(PreviewCommands::g_csPreview);
  if (player.PlayState() == PLAYER_STATE_PLAYING) player.Write(PLAYER_PAUSE);
}

void CVistrelDlg::OnEffectInstallButton() {
  PausePlayingPreview();
  CPopEftFileDeclare dialog(this);
  if (dialog.DoModal() == IDOK) AppendInstalledEffect(dialog.m_nCategoryCode);
}

// Finds the category's row, works out the tab's position among those now shown, and inserts it. It
// refuses a category without a row or page, and a page that already has a window.
bool CVistrelDlg::AddCategoryTab(int category) {
  const ListTab* wanted = nullptr;
  for (const ListTab& tab : kListTabs)
    if (tab.category == category && tab.category != kAlways) wanted = &tab;
  CEffectPickPage* pick = PickListPage(category);
  if (!wanted || !pick || pick->m_hWnd) return false;
  CKubTabCtrl& tabs = m_tabGroups[wanted->group];
  // After the group's tabs that stand before it in the table and are shown.
  int index = 0;
  // Table rows and tab positions differ when categories are missing, so the shown ones are
  // counted. With TEXT_BASE and TEXT_NEWS shown and TEXT_BALLOON being added, the base row makes
  // the index 1, the title row finds no tab, the news row makes it 2, and the new tab goes in as
  // the third.
  for (const ListTab* tab = kListTabs; tab != wanted; ++tab) {
    if (tab->group != wanted->group || tab->category == kAlways) continue;
    const CWnd* page = PickListPage(tab->category);
    for (int i = 0; i < tabs.TabCount(); ++i)
      if (tabs.Page(i) == page) ++index;
  }
  const std::map<int, SkinTabFace> faces = GetSkinControlTabs(Context(), kLayout);
  const std::string& picture = TabFace(faces, wanted->page).picture;
  return !picture.empty() && tabs.InsertTab(index, picture, *pick, PickPageMaker(pick)) == 1 && pick->m_hWnd;
}

// Relies on the new effect being the last of its category in the library. A page that already has
// a window gets just that entry; otherwise the tab and page are made now. The page is brought to
// the front only when the entry was listed.
int CVistrelDlg::AppendInstalledEffect(int category) {
  CEffectPickPage* page = PickListPage(category);
  const CDefineEffect* library = Context().EffectLibrary();
  if (!page || !library) return 0;
  // With 12 effects in the category, the new one is at index 11, and a page made now must hold
  // last + 1 = 12 items to count as a success.
  const int last = library->Count(category) - 1;
  int added = 0;
  if (!page->m_hWnd) {
    // A page made now lists the library as it is, the new entry included,
    // and opens on its first entry as at a start.
    if (!AddCategoryTab(category) || page->ItemCount() != last + 1) return 0;
    added = 1;
  } else {
    added = page->AddEffectItem(last, page, category == IMAGE_SHAPE ? FALSE : TRUE);
  }
  if (added == 1) ShowListPage(*page);
  return added;
}

// Compares pages by address, because a tab's number depends on which categories are shown. The
// group is switched before the tab is selected.
bool CVistrelDlg::ShowListPage(const CWnd& page) {
  for (int group = 0; group < 5; ++group) {
    CKubTabCtrl& tabs = m_tabGroups[group];
    for (int i = 0; i < tabs.TabCount(); ++i) {
      if (tabs.Page(i) != &page) continue;
      ShowTabGroupChecked(group);
      tabs.SelectTab(i);
      return true;
    }
  }
  return false;
}

void CVistrelDlg::OnOptionButton() {
  PausePlayingPreview();
  // The options are the configuration's: without one there is nothing to edit.
  CAppConfig* config = Context().Config();
  if (!config) return;
  // The flags are cleared before the dialog so that only this run's changes are seen. Both can be
  // set in one run, hence two separate tests, and they are ignored unless the dialog ends with OK.
  config->m_nOptionChanged = 0;
  if (COptionMainDlg(this).DoModal() == IDOK) {
    if (config->m_nOptionChanged & OPTION_CHANGED_GRADUATION) m_timelinePanel->Rescale();
    if (config->m_nOptionChanged & OPTION_CHANGED_LOGO) m_previewPanel->OnTimelineChanged(0, 1);
  }
  config->m_nOptionChanged = 0;
}

void CVistrelDlg::OnEffectLinkButton() { CPopEftLink(this).DoModal(); }

void CVistrelDlg::OnHelpButton() {
  // A negative GetKeyState means the key is down, so the command does nothing while Shift, Ctrl or
  // Alt is held.
  if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return;
  OpenHelpFile();
}

bool CVistrelDlg::OpenHelpFile() {
  // The parts are joined as they are, so the program folder has to end with its own separator.
  return vs::OpenDocument(Context().ProgramFolder() + Context().ApplicationName() + "_Help.html");
}

void CVistrelDlg::OnMinimizeButton() { ShowWindow(SW_SHOWMINIMIZED); }

// The one way out for the close button and the dialog's cancel command. It asks only if the
// project is marked modified and its main track holds a clip; with an empty main track the window
// closes at once.
void CVistrelDlg::OnCancel() {
  const CClipGeneralManager* clips = Context().Clips();
  const bool modified = clips && clips->IsModified() && HasMainTrackClips(Context());
  if (!modified) {
    EndDialog(IDOK);
    return;
  }
  // Only an explicit "Don't save" throws the changes away; Cancel, Escape and
  // the box's close button keep the editor open with the work in it.
  switch (CCommDefDlg(5, CCommDefDlg::kSaveDiscardCancel).DoModal()) {
    case IDOK:
      // Closes only after a real save. Cancelling the file dialog or a failed write returns 0 and
      // leaves the editor open.
      if (SaveProjectAs() == 1) EndDialog(IDOK);
      break;
    case IDNO:
      EndDialog(IDOK);
      break;
    default:
      break;
  }
}

// Asks for a path on each call and writes the project there. A cancelled dialog returns 0
// silently, while a failure shows a box first, so callers need not report it again.
int CVistrelDlg::SaveProjectAs() {
  vs::FileDialogRequest request;
  request.save = true;
  request.overwrite_prompt = true;
  request.file_name = "noname.vpj";
  request.default_extension = "vpj";
  request.filters = {{"vpj file(*.vpj)", {"*.vpj"}}};
  request.owner = m_hWnd;
  vs::FileDialogResult answer = vs::RunFileDialog(request);
  if (!answer.ok || answer.paths.empty()) return 0;
  CClipGeneralManager* clips = Context().Clips();
  CProjectHandler handler(Context().ApplicationName());
  // The null test comes first because the handler takes the manager by reference; a missing
  // manager is reported in the same way as a failed save.
  if (!clips || handler.SaveProject(answer.paths.front(), *clips) != 1) {
    // The user must find the clip to mend it.
    const std::string clip = handler.m_strFailedClip.empty()
                                 ? std::string()
                                 : "\n\n" + Context().LangText("main_msg", "save_failed_clip") + " " + handler.m_strFailedClip;
    CCommDefDlg(clip, 37, CCommDefDlg::kOkOnly, nullptr).DoModal();
    return 0;
  }
  // Reached only after a successful write. Clearing the flag any earlier would let OnCancel close
  // without asking although the work was not saved.
  clips->SetModified(false);
  return 1;
}

void CVistrelDlg::OnDrawExtra(CDC* dc) {
  // A line round the preview.
  const RECT preview = PanelPlace(kPreview);
  // The frame lies one pixel outside the preview, so the preview does not cover it. For a preview
  // of {10, 20, 330, 260} this is {9, 19, 331, 261}; as right and bottom are exclusive, the lower
  // line is drawn at y = 260, the first row below the preview.
  const RECT r{preview.left - 1, preview.top - 1, preview.right + 1, preview.bottom + 1};
  dc->FillSolidRect(r.left, r.top, RectWidth(r), 1, RGB(0x64, 0x64, 0x64));
  dc->FillSolidRect(r.left, r.bottom - 1, RectWidth(r), 1, RGB(0x64, 0x64, 0x64));
  dc->FillSolidRect(r.left, r.top, 1, RectHeight(r), RGB(0x64, 0x64, 0x64));
  dc->FillSolidRect(r.right - 1, r.top, 1, RectHeight(r), RGB(0x64, 0x64, 0x64));
}

// Undoes the registrations of OnInitDialog. The loader goes first because it delivers its results
// to this window.
void CVistrelDlg::OnDestroy() {
  // A running load stops after its current file; what it had not handed
  // over is dropped.
  m_pLoader.reset();
  RemoveHotKeyHook();
  CCaptionPropertyDialog::SetChoosers(nullptr);
  if (g_mainWnd == this) g_mainWnd = nullptr;
  if (AfxGetMainWnd() == this) AfxSetMainWnd(nullptr);
  // Checked so that a window which registered itself in the meantime keeps its place and its frame
  // callback.
  if (Context().MainWindow() == this) {
    Context().SetMainWindow(nullptr);
    Context().SetProjectFrame(nullptr);
  }
  if (CAppConfig* config = Context().Config()) {
    const std::string folder = config->m_strTempFolder;
    // An empty name is skipped, so a deletion is requested only for a folder that was actually
    // set.
    if (!folder.empty()) config->DeleteTempFolder(folder);
  }
  Default();
}

// --- Messages of the child views ---------------------------------------

LRESULT CVistrelDlg::OnEditFocused(WPARAM, LPARAM) {
  Context().HotKeyFocusWord() = 0;
  return 0;
}

LRESULT CVistrelDlg::OnEditUnfocused(WPARAM, LPARAM) {
  // SetFocus delivers its focus messages before it returns. Writing the word afterwards makes this
  // value the one that stays, even if a handler changed the word on the way.
  SetFocus();
  Context().HotKeyFocusWord() = 16;
  return 0;
}

LRESULT CVistrelDlg::OnListFocused(WPARAM, LPARAM) {
  // Sets just the lowest bit and keeps the others, unlike the edit handlers, which replace the
  // whole word.
  Context().HotKeyFocusWord() |= 1;
  return 0;
}

LRESULT CVistrelDlg::OnListUnfocused(WPARAM, LPARAM) {
  SetFocus();
  Context().HotKeyFocusWord() &= 0x11111110;
  return 0;
}

LRESULT CVistrelDlg::OnEditTabProjectLoad(WPARAM, LPARAM) {
  // Posted and not called, so the load starts only after this message has been dealt with. The 4
  // travels in the high word and arrives as the code of OnLoadButton.
  PostMessage(WM_COMMAND, MAKEWPARAM(kLoad, 4), 0);
  return 0;
}

LRESULT CVistrelDlg::OnEditTabProjectSave(WPARAM, LPARAM) {
  if (!HasMainTrackClips(Context())) {
    CCommDefDlg(8, CCommDefDlg::kOkOnly).DoModal();
    return 0;
  }
  PausePlayingPreview();
  // Lives until the function returns, so it spans the file dialog and any failure box that
  // SaveProjectAs opens.
  FocusWordHold hold(Context().HotKeyFocusWord());
  SaveProjectAs();
  return 0;
}

// The configuration's value wins; m_zoom is the fallback. SetZoom writes both, so they agree after
// any change made here.
int CVistrelDlg::Zoom() const {
  const CAppConfig* config = Context().Config();
  return config ? config->m_nZoom : m_zoom;
}

void CVistrelDlg::SetZoom(int zoom) {
  if (CAppConfig* config = Context().Config()) config->m_nZoom = zoom;
  m_zoom = zoom;
}

LRESULT CVistrelDlg::OnEditTabZoomIn(WPARAM, LPARAM) {
  // Zoom belongs to the detailed timeline, page 0; on the storyboard the command has no effect.
  if (CurrentEditPage() != 0) return 0;
  if (m_pBtnZoomOut && !m_pBtnZoomOut->IsWindowEnabled()) m_pBtnZoomOut->EnableWindow(TRUE);
  // Steps of 5 with 20 as the ceiling: 15 gives 20 and disables the zoom-in button, and a stored
  // 18 also ends at 20. The zoom-out button is enabled beforehand, as there is now a step back.
  const int zoom = std::min(Zoom() + 5, 20);
  if (zoom == 20 && m_pBtnZoomIn) m_pBtnZoomIn->EnableWindow(FALSE);
  SetZoom(zoom);
  // Comes after SetZoom because Rescale takes no argument; the new value must already be stored.
  m_timelinePanel->Rescale();
  return 0;
}

LRESULT CVistrelDlg::OnEditTabZoomOut(WPARAM, LPARAM) {
  if (CurrentEditPage() != 0) return 0;
  if (m_pBtnZoomIn && !m_pBtnZoomIn->IsWindowEnabled()) m_pBtnZoomIn->EnableWindow(TRUE);
  // The mirror of zooming in, with 5 as the floor: 10 gives 5 and disables the zoom-out button,
  // and a further call would stay at 5.
  const int zoom = std::max(Zoom() - 5, 5);
  if (zoom == 5 && m_pBtnZoomOut) m_pBtnZoomOut->EnableWindow(FALSE);
  SetZoom(zoom);
  m_timelinePanel->Rescale();
  return 0;
}
