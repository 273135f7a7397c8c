// The frame of every effect pick list. A page is a child dialog under a tab
// of the main window's caption, image, transition or title group; it lists
// the installed effects of one category of the effect library, one template
// clip per entry (the list's items own them), and stamps the page's
// settings onto a template when the user picks it: a click released on an
// item, or Enter. The list posts that pick before the drop of the same
// gesture, so the view under the pointer always copies a freshly stamped
// template. A double click (or Enter) asks the main window to preview the
// template alone; the main window takes one such request a second.
//
// How a page plugs in:
//  - derive from CEffectGridPage (a scrolled grid: the image and transition
//    pages) or CEffectSpinPage (a strip of five: caption, title and shape
//    pages; the caption pages through CCaptionPickPage);
//  - hand the constructor its PickPageInfo: dialog template, effect
//    category, the sub-kind its templates carry, list control id, skin
//    layout key ("" for none);
//  - NewTemplate: a new clip of the page's class with the class defaults
//    (the frame names it and sets sub-kind, effect index and id);
//  - SetupControls: the page's own controls, made after the list was filled
//    and before the skin layout is applied (BeforeList runs before the list
//    is made, for controls the list does not depend on);
//  - Stamp: what a pick writes onto the selected template from the page's
//    controls; BeforeActivation: what a double click writes before the
//    preview request;
//  - its own messages: a message map chained to its base's.
// An empty category gives an empty list and nothing to stamp; an entry
// without a usable thumbnail is shown on a plain face rather than left out,
// so the page's item indexes stay the library's effect indexes.
#pragma once
#include <string>

#include "clips/clip_base.h"
#include "gfx/bitmap.h"
#include "ui/controls/list_wnd_base.h"
#include "win/dialog.h"

class AppContext;
class CDefineEffect;

struct PickPageInfo {
  UINT template_id;
  int category;            // the effect library's category code
  int sub_kind;            // what the page's templates carry
  UINT list_id;
  const char* layout_key;  // skin-control section; "" for none
};

class CEffectPickPage : public CDialog {
 public:
  explicit CEffectPickPage(const PickPageInfo& info);
  ~CEffectPickPage() override;

  // A hidden page inside parent (its tab group) at parent's top-left; FALSE
  // when the template is missing or the window cannot be made.
  BOOL CreatePage(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  const PickPageInfo& Info() const { return info_; }
  // Lists every entry of the category (unselected); 1.
  int FillEffectList();
  // Makes the template of entry index and appends it; select 1 selects it
  // and shows it without stamping. 1 when listed, 0 when not (no list, no
  // template, or the index names no entry).
  int AddEffectItem(int index, CEffectPickPage* page, BOOL select);
  // The install command's adder: the category's last entry, selected.
  int AddLastEffectItem() { return AddEffectItem(CategoryCount() - 1, this, TRUE); }

  // The list control (null while the page has none).
  virtual CListWndBase* List() = 0;
  virtual int ItemCount() const = 0;
  virtual int SelectedIndex() const = 0;
  // The template of an item, or null.
  virtual CClipBase* TemplateAt(int index) const = 0;
  virtual bool SelectItem(int index) = 0;
  CClipBase* SelectedTemplate() const { return TemplateAt(SelectedIndex()); }
  // The pick: stamps the selected template (nothing when none is).
  void StampSelected();
  // A page whose position editor lies over the whole project's frame copies
  // the frame the preview shows now; the other pages have nothing to copy.
  virtual void CaptureBackground() {}

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CEffectPickPage>& Map();

 protected:
  AppContext& Context() const;
  // The effect library of the context, or null.
  const CDefineEffect* Library() const;
  int CategoryCount() const;

  // Makes and dresses the list; false leaves the page empty (no controls,
  // no layout).
  virtual bool CreateList() = 0;
  // Appends an item (the list owns the clip from now on, also on refusal).
  virtual BOOL AppendItem(CClipBase* clip, const std::string& name, const vs::Bitmap& picture, BOOL select) = 0;
  // After the fill: scroll range or spin buttons.
  virtual void AfterFill() {}
  virtual CClipBase* NewTemplate() const = 0;
  virtual void BeforeList() {}
  virtual void SetupControls() {}
  virtual void Stamp(CClipBase& clip) = 0;
  virtual void BeforeActivation(CClipBase&) {}

  // The picture an item shows: the entry's thumbnail, or a plain face of
  // the item size when the entry has none or it is damaged.
  vs::Bitmap ItemPicture(int index) const;
  vs::Bitmap FittedToItem(const vs::Bitmap& picture) const;
  virtual SIZE ItemSize() const { return SIZE{85, 63}; }

 private:
  void SetupPage();
  BOOL OnErase(CDC*) { return TRUE; }
  LRESULT OnListItemSelected(WPARAM, LPARAM);
  LRESULT OnListItemActivated(WPARAM record, LPARAM);
  LRESULT OnShowWindow(WPARAM show, LPARAM status);

  PickPageInfo info_;
};
