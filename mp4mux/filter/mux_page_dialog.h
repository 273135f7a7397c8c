// What the MP4 writer's property page shows: its dialog, title and logo,
// carried by the module itself.
#pragma once
#include <string>

#include "win/dialog_template.h"

namespace boxwright {

constexpr UINT kPageDialogId = 201;
// The dialog's controls.
constexpr UINT kPageLogoControl = 1000;
constexpr UINT kPageTextControl = 1001;

// The page's dialog in pixels: a child template laid out in dialog units of
// its font.
vs::DialogTemplate MuxPageDialog();
std::string MuxPageTitle();
// The logo beside the page's text, drawn here.
vs::Bitmap MuxPageLogo();

}  // namespace boxwright
