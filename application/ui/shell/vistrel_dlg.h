// The editor's main window: a skinned, caption-less window of 964 x 700
// pixels shaped by its outline. The top row holds the command buttons and
// the five buttons that switch the pick-list groups; the preview player sits
// on the left, the pick lists and the drop strip on the right, the edit tab
// (detailed timeline and storyboard) along the bottom. The window installs
// the keyboard hook (hot_keys.h) and takes the child views' messages
// (vistrel_dlg_routing.cpp).
//
// The five list groups (501 to 505) are skinned tab bars; the media group
// holds the movie, photo and music lists; the other groups hold the effect
// pick lists. The tabs' pictures are the layout's, by their pages' ids.
// The edit tab (1111111) is a tab bar too: the detailed timeline and the
// storyboard, and four command buttons in its row. The drop strip (522,
// hidden with the file group) is a spin list of copies of effect items,
// whose clicks, double clicks and menu reach this window. The install
// button opens the effect package install dialog; an installed effect is
// appended to its pick list and that list is shown.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>

#include "ui/controls/hover_button.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/kub_tab_ctrl.h"
#include "ui/controls/list_spin.h"
#include "ui/panels/lists/list_ctrl_file_bgm.h"
#include "ui/panels/lists/list_ctrl_file_movie.h"
#include "ui/panels/lists/list_ctrl_file_photo.h"
#include "ui/panels/picklists/list_ctrl_image_ani.h"
#include "ui/panels/picklists/list_ctrl_image_base.h"
#include "ui/panels/picklists/list_ctrl_image_frame.h"
#include "ui/panels/picklists/list_ctrl_image_shape.h"
#include "ui/panels/picklists/list_ctrl_text_action.h"
#include "ui/panels/picklists/list_ctrl_text_balloon.h"
#include "ui/panels/picklists/list_ctrl_text_base.h"
#include "ui/panels/picklists/list_ctrl_text_news.h"
#include "ui/panels/picklists/list_ctrl_text_title.h"
#include "ui/panels/picklists/list_ctrl_title_ending.h"
#include "ui/panels/picklists/list_ctrl_title_opening.h"
#include "ui/panels/picklists/list_ctrl_trans.h"
#include "ui/panels/timeline/edit_detail_wnd.h"
#include "ui/panels/storyboard/edit_base_wnd.h"
#include "ui/shell/file_load_thread.h"
#include "ui/shell/loading_wait_dlg.h"
#include "ui/shell/main_panels.h"
#include "ui/shell/media_view.h"
#include "ui/shell/pick_list_popups.h"
#include "ui/toolkit/base_dialog.h"

class CVistrelDlg : public CBaseDialog, public FileLoadTarget {
 public:
  static constexpr UINT kTemplateId = 102;
  static constexpr int kWidth = 964, kHeight = 700;
  enum : UINT {
    kSave = 1000, kOption = 1001, kLoad = 1002, kFile = 1003, kText = 1004, kImage = 1005, kTrans = 1006,
    kTitle = 1007, kClose = 1008, kMinimize = 1009, kHelp = 1010, kInstall = 1011, kShopLink = 1012,
    kFileGroup = 501, kTextGroup = 502, kImageGroup = 503, kTransGroup = 504, kTitleGroup = 505,
    kDropStrip = 522, kPreview = 145, kEditTab = 1111111,
  };
  enum TabGroup { kGroupFile = 0, kGroupText = 1, kGroupImage = 2, kGroupTrans = 3, kGroupTitle = 4 };

  explicit CVistrelDlg(AppContext* context = nullptr);
  ~CVistrelDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter does nothing
  void OnCancel() override;
  void OnDrawExtra(CDC* mem_dc) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Commands (also reached by the hot keys).
  void OnSaveButton();
  // The upload wizard of the upload hot key.
  void OpenUploadPopup();
  void OnOptionButton();
  // The load command; code is the notify code of WM_COMMAND 1002 (a
  // LoadKind; 0 for the button and the hot key).
  void OnLoadButton(int code = 0);
  // Files dropped on the window at a point of its client area.
  void OnDropFiles(const std::vector<std::string>& paths, POINT client);
  // WM_DROPFILES: the names of the drop handle, at the pointer; the handle
  // is finished here whatever becomes of the files.
  LRESULT OnDropFilesMessage(WPARAM drop, LPARAM);
  void OnHelpButton();
  void OnMinimizeButton();
  void OnCloseButton() { OnCancel(); }
  void OnEffectInstallButton();
  // After a package of the category was installed: its page lists the
  // library's last entry of the category (selected, except on the shape
  // page, whose new entry waits unselected) and the page's tab is shown;
  // a category without effects at start gets its tab and page then.
  // 1 when listed, 0 when the category has no page here or the entry could
  // not be listed.
  int AppendInstalledEffect(int category);
  void OnEffectLinkButton();
  void OnTabFile() { ShowTabGroup(kGroupFile); }
  void OnTabText() { ShowTabGroup(kGroupText); }
  void OnTabImage() { ShowTabGroup(kGroupImage); }
  void OnTabTrans() { ShowTabGroup(kGroupTrans); }
  void OnTabTitle() { ShowTabGroup(kGroupTitle); }
  // Shows the group and checks its button, as the group hot keys do.
  void ShowTabGroupChecked(int group);
  // Shows the group and the tab that hold the page; false when none does.
  bool ShowListPage(const CWnd& page);
  // Opens the help page through the desktop; false when it could not.
  bool OpenHelpFile();
  // 1 when the project was saved, 0 when the user cancelled or the save failed.
  int SaveProjectAs();
  // Shows edit page 0 (detailed timeline) or 1 (storyboard).
  void ShowEditPage(int page);

  // State read by the hot keys, the routing and tests.
  int CurrentTabGroup() const { return m_nCurrentTabGroup; }
  int CurrentEditPage() const { return m_editTab.CurrentTab(); }
  CKubTabCtrl* TabGroup(int group) { return group >= 0 && group < 5 ? &m_tabGroups[group] : nullptr; }
  CZRHoverButton* GroupButton(int group);
  CListSpin& DropStrip() { return m_dropStrip; }
  CMediaView& Preview() { return m_preview; }
  CKubTabCtrl& EditTab() { return m_editTab; }
  CWnd& EditPage(int page) { return page == 0 ? static_cast<CWnd&>(m_editDetail) : m_editBase; }
  // The view of an edit page that hears the edit commands: the timeline
  // itself on the detailed page.
  CWnd& EditView(int page) { return page == 0 ? static_cast<CWnd&>(m_editDetail.Timeline()) : m_editBase; }
  CEditDetailWnd& DetailPage() { return m_editDetail; }
  // The panels the main window passes news on to: the preview and the
  // detailed timeline default to their places (which answer "not done"),
  // the file lists to the media lists' rows. The panels, once built,
  // install themselves.
  IPreviewPanel* PreviewPanel() { return m_previewPanel; }
  void SetPreviewPanel(IPreviewPanel* panel) { m_previewPanel = panel ? panel : &m_preview; }
  void SetTimelinePanel(ITimelinePanel* panel) { m_timelinePanel = panel ? panel : &m_detailPanel; }
  void SetFileListPanel(IFileListPanel* panel) { m_fileLists = panel ? panel : &m_listRows; }
  // The loading indicator while files load (null otherwise).
  CLoadingWaitDlg* LoadingPopup() { return m_loadingPopup.get(); }

  // The drop strip: a clone of the record's clip, captioned with its name
  // and play length, appended and selected.
  void AddDroppedClip(const ListItemNotify& record);
  // "name [hh:mm:ss.cc]".
  static std::string DropStripCaption(const std::string& name, std::int64_t length_ms);
  CEditBaseWnd& Storyboard() { return m_editBase; }
  PreviewCommands& Player() { return m_preview.Commands(); }
  // Media loading (vistrel_dlg_loading.cpp).
  bool LoadRunning() const { return m_pLoader && m_pLoader->Running(); }
  CFileLoadThread* Loader() { return m_pLoader.get(); }
  // The movie (1), photo (2) and music (3) list pages of the media group.
  CMediaListPage* MediaList(int kind);
  // The kind of the media page the media group shows (0 when none), and the
  // media group's tab of a kind's page (-1 when the page has no tab).
  int ShownMediaKind();
  int MediaTab(int kind);
  CListCtrlFileMovie& MoviePage() { return m_pageMovie; }
  CListCtrlFilePhoto& PhotoPage() { return m_pagePhoto; }
  // The pick-list page of an effect category, or null while it has none.
  CEffectPickPage* PickListPage(int category);
  CListCtrlFileBgm& MusicPage() { return m_pageBgm; }
  // Asks the engine about files: the program's engine (the default) or a
  // test's.
  void SetMediaProbeFactory(MediaProbeFactory probes) { m_probes = std::move(probes); }
  CKubSkinBtn* ZoomInButton() { return m_pBtnZoomIn; }
  CKubSkinBtn* ZoomOutButton() { return m_pBtnZoomOut; }
  CKubSkinBtn* TopButton(UINT id);
  // The place the layout gives a panel made in code (the preview, the list
  // groups, the drop strip, the edit tab); empty when it gives none.
  RECT PanelPlace(UINT id) const;

  // The main window of the program (null when none is up).
  static CVistrelDlg* Instance();

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CVistrelDlg>& Map();

 private:
  void SetupSkin();
  void CreateListTabs();
  // Adds the tab of a category that had no effects at start, at its place
  // among its group's tabs; false when it has none to add.
  bool AddCategoryTab(int category);
  void CreateEditTabs();
  void CreateDropStrip();
  void ShowTabGroup(int group);
  void OnDestroy();
  // The project's frame without the clip: where the preview stands while it
  // shows the project within the clip's time, else at the clip's start (a
  // project just opened stands at its beginning, often before the clip).
  vs::Bitmap ProjectFrameWithout(const CClipBase& clip, SIZE size);
  void PausePlayingPreview();
  // What a closed wizard asked for: close the program, or switch off.
  void FollowFinishRequest(int finish);
  int Zoom() const;
  void SetZoom(int zoom);
  // Messages of the child views.
  LRESULT OnEditFocused(WPARAM, LPARAM);
  LRESULT OnEditUnfocused(WPARAM, LPARAM);
  LRESULT OnListFocused(WPARAM, LPARAM);
  LRESULT OnListUnfocused(WPARAM, LPARAM);
  LRESULT OnEditTabProjectLoad(WPARAM, LPARAM);
  LRESULT OnEditTabProjectSave(WPARAM, LPARAM);
  LRESULT OnEditTabZoomIn(WPARAM, LPARAM);
  LRESULT OnEditTabZoomOut(WPARAM, LPARAM);
  void CreateLoader();
  void StartLoad(int kind, std::vector<std::string> paths);
  LRESULT OnFileLoadBegin(WPARAM, LPARAM);
  LRESULT OnFileLoadEnd(WPARAM, LPARAM);
  // Results of the loading thread.
  void OnLoadedClip(int kind, std::unique_ptr<CClipBase> clip) override;
  void OnLoadedProject(std::unique_ptr<CProjectHandler> handler) override;
  void OnProjectLoadFailed(ProjectFileError error) override;
  void OnLoadReport(const MediaLoadReport& report) override;
  void OnLoadFinished() override {}
  // A message box of file paths, one a line, then a language text.
  void ShowFileReport(const std::vector<std::string>& paths, const char* key);
  LRESULT OnListItemActivated(WPARAM, LPARAM);
  LRESULT OnListItemMenu(WPARAM, LPARAM);
  LRESULT OnMediaClipDeleted(WPARAM, LPARAM);
  LRESULT OnMediaClipsCleared(WPARAM, LPARAM);
  LRESULT OnCutClipCreated(WPARAM, LPARAM);
  LRESULT OnPlayPosition(WPARAM, LPARAM);
  LRESULT OnPreviewFrameChanged(WPARAM, LPARAM);
  LRESULT OnTimelineChanged(WPARAM, LPARAM);
  LRESULT OnTimelineCursorMoved(WPARAM, LPARAM);
  LRESULT OnTimelineSelectionChanged(WPARAM, LPARAM);
  void OnListProperty();
  void OnListDeleteClip();
  void OnListDeleteAll();
  int PreviewKind() const;

  CKubSkinBtn m_btnHelp, m_btnMinimize, m_btnClose, m_btnSave, m_btnOption, m_btnLoad, m_btnInstall, m_btnShopLink;
  CZRGroupHoverButton m_groupHover;
  CZRHoverButton m_btnFile, m_btnText, m_btnImage, m_btnTrans, m_btnTitle;
  int m_nCurrentTabGroup = 0;
  CMediaView m_preview;
  std::array<CKubTabCtrl, 5> m_tabGroups;
  // The effect pick lists.
  CListCtrlTextBase m_pageTextBase;
  CListCtrlTextTitle m_pageTextTitle;
  CListCtrlTextNews m_pageTextNews;
  CListCtrlTextBalloon m_pageTextBalloon;
  CListCtrlTextAction m_pageTextAction;
  CListCtrlImageBase m_pageImageBase;
  CListCtrlImageFrame m_pageImageFrame;
  CListCtrlImageAni m_pageImageAni;
  CListCtrlImageShape m_pageImageShape;
  CListCtrlTrans m_pageTrans;
  CListCtrlTitleOpening m_pageTitleOpening;
  CListCtrlTitleEnding m_pageTitleEnding;
  PickListPopups m_pickListPopups{this, nullptr};
  CListSpin m_dropStrip;
  CKubTabCtrl m_editTab;
  CEditBaseWnd m_editBase;
  CEditDetailWnd m_editDetail;
  // The detailed timeline as the panel the main window passes news on to.
  struct DetailTimelinePanel : ITimelinePanel {
    explicit DetailTimelinePanel(CEditDetailWnd& page) : page(page) {}
    bool AutoScrollToPlayPosition(int position, int length) override {
      if (!page.m_hWnd) return false;
      page.Timeline().AutoScrollToPlayPosition(position, length);
      return true;
    }
    bool Rescale() override {
      if (!page.m_hWnd) return false;
      page.Timeline().Rescale();
      return true;
    }
    CEditDetailWnd& page;
  } m_detailPanel{m_editDetail};
  IPreviewPanel* m_previewPanel = &m_preview;
  ITimelinePanel* m_timelinePanel = &m_detailPanel;
  IFileListPanel* m_fileLists = &m_listRows;
  std::unique_ptr<CLoadingWaitDlg> m_loadingPopup;
  // The zoom buttons of the edit tab's row (the tab bar owns them).
  CKubSkinBtn* m_pBtnZoomIn = nullptr;
  CKubSkinBtn* m_pBtnZoomOut = nullptr;
  int m_zoom = 5;  // without a configuration
  std::map<int, RECT> m_panelPlaces;
  CListCtrlFileMovie m_pageMovie;
  CListCtrlFilePhoto m_pagePhoto;
  CListCtrlFileBgm m_pageBgm;
  // The movie and music pages take cut clips under their file row; they
  // take (list or delete) every cut handed to them.
  struct MediaListRows : IFileListPanel {
    MediaListRows(CListCtrlFileMovie& movies, CListCtrlFileBgm& music) : movies(movies), music(music) {}
    bool AddCutClip(int type, CClipBase* clip, CClipBase* source) override {
      (type == CLIP_TYPE_BGM ? static_cast<CMediaTreePage&>(music) : movies).AddCutClip(clip, source);
      return true;
    }
    CListCtrlFileMovie& movies;
    CListCtrlFileBgm& music;
  } m_listRows{m_pageMovie, m_pageBgm};
  MediaProbeFactory m_probes;
  std::unique_ptr<CFileLoadThread> m_pLoader;
};

// Whether the open project's main track holds a clip.
bool HasMainTrackClips(const AppContext& context);
