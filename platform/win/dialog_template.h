// Dialog templates in the program's own form: the dialog's size, font and
// controls in pixels, registered under the resource number the dialogs are
// created with.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/font.h"
#include "win/messages.h"

namespace vs {

struct DialogItemTemplate {
  UINT id = 0;
  std::string class_name;  // "BUTTON", "STATIC", or any registered class
  DWORD style = WS_CHILD | WS_VISIBLE;
  RECT rect{};             // pixels, dialog client coordinates
  std::string text;
  DWORD ex_style = 0;
  // The picture of an SS_BITMAP static, handed to it with STM_SETIMAGE.
  Bitmap image{};
};

struct DialogTemplate {
  SIZE size{};
  DWORD style = WS_POPUP;
  DWORD ex_style = 0;
  std::string title;
  LogFont font;
  std::vector<DialogItemTemplate> items;
  // A registered class gives the dialog its class style (CS_DBLCLKS for
  // double clicks on the dialog itself).
  std::string class_name = "#32770";
};

void RegisterDialogTemplate(UINT id, DialogTemplate dialog_template);
std::optional<DialogTemplate> FindDialogTemplate(UINT id);

}  // namespace vs
