// The main window's pop-ups as the caption pick lists open them: the colour
// palette (and behind its "other colour" the desktop's colour chooser), and
// the balloon tail chooser.
#pragma once
#include "ui/panels/picklists/pick_list_choosers.h"

class AppContext;

class PickListPopups : public PickListChoosers {
 public:
  PickListPopups(CWnd* owner, AppContext* context) : owner_(owner), context_(context) {}
  bool ChooseColour(COLORREF current, BOOL none_allowed, POINT at, COLORREF* colour) override;
  bool ChooseTail(int current, POINT at, int* tail) override;
  void Tell(const std::string& text) override;

 private:
  CWnd* owner_;
  AppContext* context_;
};
