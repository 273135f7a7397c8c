// A tab bar of skinned buttons: each tab button shows its own child dialog
// page below the row; extra buttons in the same row are not tabs, and a
// click on one posts a message to the owner whose number is the button's
// control id (the edit tab's project and zoom commands). A frame in the
// line colour runs round the pages, open under the tab buttons.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/kub_skin_btn.h"
#include "win/dialog.h"
#include "win/message_map.h"

// One tab: its button (control id 1000 + the number of tabs before it was
// added) and the page it shows.
class CTabElement {
 public:
  CTabElement() = default;
  CTabElement(const CTabElement&) = delete;
  CTabElement& operator=(const CTabElement&) = delete;
  // An owned page is deleted, then the button's window destroyed.
  ~CTabElement();
  CKubSkinBtn button;
  CWnd* page = nullptr;  // null for a tab without a page
  std::unique_ptr<CWnd> owned_page;  // the page when the bar owns it
};

class CKubTabCtrl : public CWnd {
 public:
  static constexpr UINT kFirstTabId = 1000;
  static constexpr COLORREF kLineColour = 0x646464;

  // A hidden child of class "KubTabCtrl" of the owner, which also receives
  // the extra buttons' messages. Non-zero on success.
  BOOL Create(const RECT& rect, CWnd* owner, UINT id);
  // Adds a tab button from the image list (looks: normal 0, hover 1,
  // pressed 2, disabled 0), right of the previous one, and makes `page` from
  // its dialog template as a child below the row. The bar owns the page in
  // every case; a page that cannot be made is dropped and the tab has none.
  // 1, or 0 (nothing added) when the button or its images cannot be made.
  int AddTab(const std::string& image_path, std::unique_ptr<CDialog> page, UINT page_template_id,
             const std::string* tool_tip = nullptr);
  // Makes a page window as a child of the bar at rect; false when it could not.
  using PageMaker = std::function<bool(CWnd& bar, const RECT& rect)>;
  // Adds a tab as above whose page is a window of the caller's, made by
  // `make` below the row; the page stays the caller's and must outlive the
  // bar's use of it. A page that cannot be made leaves the tab without one.
  int AddTab(const std::string& image_path, CWnd& page, const PageMaker& make,
             const std::string* tool_tip = nullptr);
  // The same tab put at `index` (0 .. TabCount()) instead of at the end: the
  // buttons after it move right, the current tab stays current.
  int InsertTab(int index, const std::string& image_path, CWnd& page, const PageMaker& make,
                const std::string* tool_tip = nullptr);
  // An extra button at (x, 0) whose click posts `message` to the owner; null
  // when its images cannot be loaded.
  CKubSkinBtn* AddButton(const std::string& image_path, const std::string& name, int x, UINT message,
                         const std::string* tool_tip = nullptr);

  // Presses the tab with this control id (and releases the others); when one
  // matched it becomes the current tab and its page is shown.
  void PressTab(UINT command_id);
  // Hides every other tab's page and shows this one's.
  void ShowPage(int index);
  // Makes the tab current, shows its page and presses it; an index that
  // names no tab is ignored.
  void SelectTab(int index);
  // The next tab, after the last the first; nothing with fewer than two.
  void SelectNextTab();
  // Tab 0 pressed and current; the pages are left as they are.
  void ResetTabs();

  int TabCount() const { return static_cast<int>(tabs_.size()); }
  int CurrentTab() const { return current_; }
  int RowHeight() const { return row_height_; }
  CKubSkinBtn* TabButton(int index) const;
  CWnd* Page(int index) const;
  const std::vector<std::unique_ptr<CKubSkinBtn>>& ExtraButtons() const { return buttons_; }

  COLORREF m_lineColor = kLineColour;
  COLORREF m_bkColor = 0x000000;  // set by the owner

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CKubTabCtrl>& Map();

 private:
  bool OnCommand(WPARAM wparam, LPARAM lparam);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnShowWindow(WPARAM show, LPARAM status);
  void OnPaint(CDC& dc);
  // Makes a visible child button with its images, or false.
  bool MakeButton(CKubSkinBtn& button, const std::string& text, UINT id, const std::string& image_path);
  // A new tab's button; null (nothing added) when it or its images cannot
  // be made.
  std::unique_ptr<CTabElement> MakeTab(const std::string& image_path, const std::string* tool_tip);
  // The buttons side by side in tab order.
  void LayOutButtons();
  UINT TabId(int index) const;
  // The page's place below the row.
  RECT PageRect() const;

  CWnd* owner_ = nullptr;
  std::vector<std::unique_ptr<CTabElement>> tabs_;
  std::vector<std::unique_ptr<CKubSkinBtn>> buttons_;
  int current_ = 0;
  int row_height_ = 0;
};
